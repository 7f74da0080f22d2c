// Canvas items: inherited visibility, the redraw pass, z-index, 2D
// transforms through canvas-item ancestors, the camera's canvas transform
// and control focus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/handle.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A quarter turn in radians, rounded to float. Rotating by it leaves tiny residues where the exact
// result is 0, hence the tolerances in the checks.
constexpr float kHalfPi = 1.5707964f;

void expect_near(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class CanvasTest : public SceneTest {};

// An item shows only if its own flag, those of the canvas items in an unbroken chain above it, and
// the layer's flag are all on. A plain Node ends the chain, so hiding A does not reach C, but
// hiding the layer still does.
TEST_F(CanvasTest, VisibilityIsInheritedThroughCanvasItemsAndLayers) {
    // Layer > A(Node2D) > B(Node2D) > Plain(Node) > C(Node2D)
    auto* layer = engine::make_object<engine::CanvasLayer>();
    auto* a = make<DrawProbe>("A");
    auto* b = make<DrawProbe>("B");
    auto* plain = make<engine::Node>("Plain");
    auto* c = make<DrawProbe>("C");
    layer->add_child(a);
    a->add_child(b);
    b->add_child(plain);
    plain->add_child(c);
    EXPECT_FALSE(b->is_visible_in_tree()) << "outside the tree nothing is visible";
    root()->add_child(layer);
    EXPECT_TRUE(b->is_visible_in_tree());

    a->hide();
    EXPECT_FALSE(b->is_visible_in_tree());
    EXPECT_TRUE(b->is_visible());
    EXPECT_TRUE(c->is_visible_in_tree()) << "a plain Node breaks the chain";
    a->show();
    layer->hide();
    EXPECT_FALSE(a->is_visible_in_tree());
    EXPECT_FALSE(c->is_visible_in_tree()) << "the layer hides everything on it";
}

// Two requests on A before a frame give one draw. B's request, made while hidden, waits until B is
// shown. A's final count of 2 comes from the first frame and the third.
TEST_F(CanvasTest, RedrawPassDrawsQueuedVisibleItemsOnce) {
    auto* a = make<DrawProbe>("A");
    auto* b = make<DrawProbe>("B");
    root()->add_child(a);
    root()->add_child(b);
    frame();
    EXPECT_THAT(logged("draw:"), ElementsAre("A", "B")) << "entering the tree queues a redraw";

    callback_log().clear();
    frame();
    EXPECT_THAT(logged("draw:"), IsEmpty());

    b->hide();
    a->queue_redraw();
    a->queue_redraw();
    b->queue_redraw();
    frame();
    EXPECT_THAT(logged("draw:"), ElementsAre("A"));
    EXPECT_TRUE(b->is_redraw_queued()) << "a hidden item keeps its request";

    callback_log().clear();
    b->show();
    frame();
    EXPECT_THAT(logged("draw:"), ElementsAre("B"));
    EXPECT_EQ(a->get_draw_count(), 2u);
}

TEST_F(CanvasTest, ZIndexStaysInRangeAndAddsUpWhileRelative) {
    auto* parent = make<engine::Node2D>("Parent");
    auto* child = make<engine::Node2D>("Child");
    parent->add_child(child);
    parent->set_z_index(10);
    child->set_z_index(5);
    EXPECT_EQ(child->get_effective_z_index(), 15);
    child->set_z_as_relative(false);
    EXPECT_EQ(child->get_effective_z_index(), 5);

    // A value outside the range is refused, not clamped: the old 5 stays and one error names the
    // value.
    child->set_z_index(5000);
    EXPECT_EQ(child->get_z_index(), 5);
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("5000"));
    parent->free();
}

TEST_F(CanvasTest, TransformsChainThroughCanvasItemAncestorsOnly) {
    // Outer(at 100,0, turned 90 degrees, scale 2) > Inner(at 10,0) > Plain > Free(at 1,1)
    auto* outer = make<engine::Node2D>("Outer");
    auto* inner = make<engine::Node2D>("Inner");
    auto* plain = make<engine::Node>("Plain");
    auto* free_node = make<engine::Node2D>("Free");
    outer->set_position({100.0f, 0.0f});
    outer->set_rotation(kHalfPi);
    outer->set_scale({2.0f, 2.0f});
    inner->set_position({10.0f, 0.0f});
    free_node->set_position({1.0f, 1.0f});
    outer->add_child(inner);
    inner->add_child(plain);
    plain->add_child(free_node);
    root()->add_child(outer);

    // Inner's local (10, 0) is scaled to (20, 0), turned to (0, 20) and moved by (100, 0), which
    // gives (100, 20).
    expect_near(inner->get_global_position(), {100.0f, 20.0f});
    EXPECT_NEAR(inner->get_global_rotation(), kHalfPi, 1e-5f);
    expect_near(inner->to_local({100.0f, 20.0f}), {0.0f, 0.0f});
    // The way back: (100, 22) less Outer's origin is (0, 22), turned back (22, 0), halved (11, 0),
    // and less Inner's own offset of 10 leaves (1, 0).
    expect_near(inner->to_local({100.0f, 22.0f}), {1.0f, 0.0f});
    expect_near(inner->to_global({1.0f, 0.0f}), {100.0f, 22.0f});
    // The plain Node starts a new chain.
    expect_near(free_node->get_global_position(), {1.0f, 1.0f});

    // Setting a global value solves for the local one: the target lies (0, 40) from Outer's
    // origin, which turned back and halved is (20, 0). For a global rotation of 0 the local one
    // must cancel the parent's 90 degrees, and the position must not change with it.
    inner->set_global_position({100.0f, 40.0f});
    expect_near(inner->get_position(), {20.0f, 0.0f});
    inner->set_global_rotation(0.0f);
    EXPECT_NEAR(inner->get_rotation(), -kHalfPi, 1e-5f);
    expect_near(inner->get_global_position(), {100.0f, 40.0f});
}

TEST_F(CanvasTest, CurrentCameraDrivesTheCanvasTransform) {
    root()->set_size({800.0f, 600.0f});
    auto* holder = make<engine::Node2D>("Holder");
    auto* camera = make<engine::Camera2D>("Camera2D");
    holder->add_child(camera);
    root()->add_child(holder);
    ASSERT_TRUE(camera->is_current());

    camera->set_position({1000.0f, 500.0f});
    frame();
    const engine::Transform2D canvas = root()->get_canvas_transform();
    // The camera's position lands in the middle of the 800 by 600 view. That is a shift by (-600,
    // -200), so the mouse at (500, 300) maps back to (1100, 500). A frame runs between moving the
    // camera and reading the transform.
    expect_near(canvas.xform({1000.0f, 500.0f}), {400.0f, 300.0f});
    // The world's mouse steering: the mouse through the inverse canvas transform.
    root()->warp_mouse({500.0f, 300.0f});
    expect_near(canvas.affine_inverse().xform(root()->get_mouse_position()), {1100.0f, 500.0f});

    camera->set_zoom({2.0f, 2.0f});
    frame();
    // The zoom scales about the camera: a point 100 to its right is drawn 200 to the right of the
    // middle, and 400 + 200 = 600.
    expect_near(root()->get_canvas_transform().xform({1100.0f, 500.0f}), {600.0f, 300.0f});
    // A zero factor would make a transform without an inverse, which the mouse mapping above
    // needs. It is refused and the old zoom stays.
    camera->set_zoom({0.0f, 1.0f});
    EXPECT_EQ(camera->get_zoom(), Vector2(2.0f, 2.0f));

    // A canvas layer is not moved by the camera.
    auto* layer = engine::make_object<engine::CanvasLayer>();
    auto* hud = make<engine::Node2D>("Hud");
    layer->add_child(hud);
    root()->add_child(layer);
    hud->set_position({5.0f, 5.0f});
    // Through the zoomed camera, (5, 5) would land at (-1590, -690).
    expect_near(hud->get_global_transform_with_canvas().origin, {5.0f, 5.0f});

    camera->queue_free();
    frame();
    EXPECT_EQ(root()->get_camera_2d(), nullptr);
    EXPECT_EQ(root()->get_canvas_transform(), engine::Transform2D());
}

// At most one control has the focus: a grab takes it from the previous owner, and hiding, removing
// or freeing the owner clears it. After free() the pointer must not be used, so only the viewport
// is asked.
TEST_F(CanvasTest, FocusFollowsGrabReleaseHidingAndLeaving) {
    auto* first = make<GuiProbe>("First");
    auto* second = make<GuiProbe>("Second");
    first->set_focus_mode(engine::Control::FOCUS_ALL);
    second->set_focus_mode(engine::Control::FOCUS_CLICK);
    root()->add_child(first);
    root()->add_child(second);
    EXPECT_EQ(root()->gui_get_focus_owner(), nullptr);

    first->grab_focus();
    EXPECT_TRUE(first->has_focus());
    second->grab_focus();
    EXPECT_FALSE(first->has_focus());
    EXPECT_EQ(root()->gui_get_focus_owner(), second);
    second->release_focus();
    EXPECT_EQ(root()->gui_get_focus_owner(), nullptr);

    first->grab_focus();
    first->hide();
    EXPECT_EQ(root()->gui_get_focus_owner(), nullptr) << "a hidden control loses the focus";
    first->show();
    first->grab_focus();
    root()->remove_child(first);
    EXPECT_EQ(root()->gui_get_focus_owner(), nullptr) << "so does one leaving the tree";
    root()->add_child(first);

    first->grab_focus();
    first->free();
    EXPECT_EQ(root()->gui_get_focus_owner(), nullptr) << "and a freed one";
    EXPECT_THAT(out->warnings(), IsEmpty());

    auto* unfocusable = make<GuiProbe>("Label");
    root()->add_child(unfocusable);
    unfocusable->grab_focus();
    EXPECT_FALSE(unfocusable->has_focus());
    EXPECT_EQ(out->warnings().size(), 1u);
}

}  // namespace
}  // namespace enginetest
