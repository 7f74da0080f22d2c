// Control geometry: anchors and offsets in and out of the tree, presets,
// keeping offsets or anchors, grow directions, minimum sizes, viewport
// resizes, the control's transform and the scene-file properties.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node_2d.hpp"
#include "tests/engine/gui/layout_support.hpp"

namespace enginetest {
namespace {

using engine::CanvasLayer;
using engine::Control;
using engine::Rect2;
using engine::Vector2;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class GeometryTest : public LayoutTest {};

// Where the control ends up: built by `setup` (which adds it to the tree
// through `attach`, before or after the steps that matter), read after one
// frame in a 1280 x 720 root viewport.
struct PlacementCase {
    std::string name;
    // Calls attach once, at the point where the control should enter the tree. What it sets before
    // that is worked out without a parent, and what it sets after that against the viewport.
    std::function<void(Control& control, const std::function<void()>& attach)> setup;
    Rect2 expected;
};

// An edge lies at its anchor times the parent's size plus its offset. The cases differ in which of
// the two a call rewrites, and in whether the parent's size was known at that time.
TEST_F(GeometryTest, AnchorsAndOffsetsPlaceTheControlInAndOutOfTheTree) {
    const std::vector<PlacementCase> cases = {
        {"bottom-left preset and a position before entering a canvas layer",
         [](Control& c, const auto& attach) {
             c.set_anchors_preset(Control::PRESET_BOTTOM_LEFT);
             // Outside the tree the parent area is empty, so the position is stored directly as
             // offsets. Once inside, the top edge hangs on the bottom of the viewport: 720 - 148 =
             // 572.
             c.set_position(Vector2(226, -148));
             c.set_custom_minimum_size(Vector2(300, 120));
             attach();
         },
         Rect2(226, 572, 300, 120)},
        {"full rect before entering fills the viewport",
         [](Control& c, const auto& attach) {
             // With an empty parent area the offsets stay 0, so after entering the edges lie on
             // the viewport's.
             c.set_anchors_preset(Control::PRESET_FULL_RECT);
             attach();
         },
         Rect2(0, 0, 1280, 720)},
        {"full rect inside the tree keeps the rectangle",
         [](Control& c, const auto& attach) {
             attach();
             c.set_position(Vector2(10, 20));
             c.set_size(Vector2(30, 40));
             // The offsets are recomputed to hold the rectangle: the right edge at 40 now hangs on
             // anchor 1, which makes its offset 40 - 1280 = -1240.
             c.set_anchors_preset(Control::PRESET_FULL_RECT);
         },
         Rect2(10, 20, 30, 40)},
        {"full rect inside the tree keeping the offsets moves the edges",
         [](Control& c, const auto& attach) {
             attach();
             c.set_position(Vector2(10, 20));
             c.set_size(Vector2(30, 40));
             // The offsets 10, 20, 40 and 60 stay while the right and bottom anchors go to 1, so
             // those edges move to 1320 and 780 and the size becomes 1310 by 760.
             c.set_anchors_preset(Control::PRESET_FULL_RECT, true);
         },
         Rect2(10, 20, 1310, 760)},
        {"centre with offsets at the minimum size",
         [](Control& c, const auto& attach) {
             attach();
             c.set_custom_minimum_size(Vector2(100, 50));
             // Half of what the minimum size leaves free goes on each side: (1280 - 100) / 2 = 590
             // and (720 - 50) / 2 = 335.
             c.set_anchors_and_offsets_preset(Control::PRESET_CENTER);
         },
         Rect2(590, 335, 100, 50)},
        {"bottom-right with offsets and a margin",
         [](Control& c, const auto& attach) {
             attach();
             c.set_custom_minimum_size(Vector2(100, 50));
             // The margin of 10 is kept from both edges, so the left edge is 1280 - 10 - 100 =
             // 1170 and the top edge 720 - 10 - 50 = 660.
             c.set_anchors_and_offsets_preset(Control::PRESET_BOTTOM_RIGHT,
                                              Control::PRESET_MODE_MINSIZE, 10);
         },
         Rect2(1170, 660, 100, 50)},
        {"bottom wide keeping the height",
         [](Control& c, const auto& attach) {
             attach();
             c.set_size(Vector2(30, 40));
             // The height of 40 survives and the width of 30 does not, since the preset spans the
             // viewport from side to side.
             c.set_anchors_and_offsets_preset(Control::PRESET_BOTTOM_WIDE,
                                              Control::PRESET_MODE_KEEP_HEIGHT);
         },
         Rect2(0, 680, 1280, 40)},
        {"the anchors_preset property set before entering",
         [](Control& c, const auto& attach) {
             c.set("anchors_preset", std::int64_t{15});
             attach();
         },
         Rect2(0, 0, 1280, 720)},
        {"anchor and offset properties as a scene file writes them",
         [](Control& c, const auto& attach) {
             // Both horizontal anchors sit on the right edge, so the control runs from 1280 - 200
             // = 1080 to 1280 - 10 = 1270. Vertically it runs 20 either way from the middle at
             // 360.
             c.set("anchor_left", 1.0);
             c.set("anchor_top", 0.5);
             c.set("anchor_right", 1.0);
             c.set("anchor_bottom", 0.5);
             c.set("offset_left", -200.0);
             c.set("offset_top", -20.0);
             c.set("offset_right", -10.0);
             c.set("offset_bottom", 20.0);
             attach();
         },
         Rect2(1080, 340, 190, 40)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* layer = make<CanvasLayer>("Layer");
        root()->add_child(layer);
        auto* control = make<Control>("Panel");
        c.setup(*control, [&] { layer->add_child(control); });
        frame();
        expect_rect(control, c.expected);
        // Frees the control along with the layer, so the next case starts from an empty root.
        layer->free();
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The full-rect preset is set on each control before it gets a parent, which leaves its offsets at
// 0. Its rectangle then shows the parent area itself: the control's size, the viewport's size, or
// nothing under a Node2D and outside the tree.
TEST_F(GeometryTest, ParentRectangleDependsOnWhatTheControlSitsUnder) {
    // Full-rect controls under a control, a plain node, a Node2D and nothing.
    auto* parent = add<Control>(root(), "Parent");
    parent->set_size(Vector2(200, 100));
    auto* under_control = make<Control>("UnderControl");
    under_control->set_anchors_preset(Control::PRESET_FULL_RECT);
    parent->add_child(under_control);
    auto* plain = add<engine::Node>(root(), "Plain");
    auto* under_plain = make<Control>("UnderPlain");
    under_plain->set_anchors_preset(Control::PRESET_FULL_RECT);
    plain->add_child(under_plain);
    auto* node2d = add<engine::Node2D>(root(), "World");
    auto* under_2d = make<Control>("Under2D");
    under_2d->set_anchors_preset(Control::PRESET_FULL_RECT);
    node2d->add_child(under_2d);
    auto* outside = make<Control>("Outside");
    outside->set_anchors_preset(Control::PRESET_FULL_RECT);
    frame();

    expect_rect(under_control, Rect2(0, 0, 200, 100));
    expect_rect(under_plain, Rect2(0, 0, 1280, 720));
    expect_rect(under_2d, Rect2(0, 0, 0, 0));
    expect_rect(outside, Rect2(0, 0, 0, 0));
    EXPECT_EQ(outside->get_parent_area_size(), Vector2());

    // The child follows its parent's new size; the viewport's resize
    // re-anchors what hangs on it.
    parent->set_size(Vector2(300, 150));
    root()->set_size(Vector2(800, 600));
    frame();
    expect_rect(under_control, Rect2(0, 0, 300, 150));
    expect_rect(under_plain, Rect2(0, 0, 800, 600));
    // This control was not added to the tree, so no parent frees it.
    outside->free();
}

TEST_F(GeometryTest, KeepingOffsetsOrAnchorsDecidesWhatFollowsTheParent) {
    // One child placed at (50, 30) either way; then the parent doubles.
    struct Case {
        const char* name;
        bool keep_offsets;
        Rect2 after_resize;
    };
    const Case cases[] = {
        {"offsets recomputed: the child stays put", false, Rect2(50, 30, 20, 10)},
        {"anchors recomputed: the child moves with the parent", true, Rect2(100, 60, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = add<Control>(root(), "Parent");
        parent->set_size(Vector2(200, 100));
        auto* child = add<Control>(parent, "Child");
        child->set_size(Vector2(20, 10));
        // The size set before gives offsets 0, 0, 20 and 10. Keeping them puts the move into the
        // anchors: 50 / 200 = 0.25 across and 30 / 100 = 0.3 down, which become 100 and 60 when
        // the parent doubles. Otherwise the anchors stay at 0 and the offsets take up the move.
        child->set_position(Vector2(50, 30), c.keep_offsets);
        expect_rect(child, Rect2(50, 30, 20, 10), "before");
        parent->set_size(Vector2(400, 200));
        frame();
        expect_rect(child, c.after_resize, "after");
        parent->free();
    }
}

// Both children start with their right edge at 30. Moving that edge's anchor to the parent's right
// side must change either the offset or the edge, and the third argument chooses which.
TEST_F(GeometryTest, SetAnchorKeepsTheEdgeOrTheOffset) {
    auto* parent = add<Control>(root(), "Parent");
    parent->set_size(Vector2(200, 100));
    auto* moved = add<Control>(parent, "Moved");
    auto* kept = add<Control>(parent, "Kept");
    for (Control* c : {moved, kept}) {
        c->set_position(Vector2(10, 10));
        c->set_size(Vector2(20, 20));
    }
    moved->set_anchor(engine::SIDE_RIGHT, 1.0f, false);
    kept->set_anchor(engine::SIDE_RIGHT, 1.0f, true);
    expect_rect(moved, Rect2(10, 10, 20, 20), "the edge stays");
    // To hold the edge at 30 in a parent 200 wide, the offset becomes 30 - 200 = -170.
    EXPECT_EQ(moved->get_offset(engine::SIDE_RIGHT), -170.0f);
    // The offset of 30 now counts from 200, so the edge moves to 230 and the width becomes 220.
    expect_rect(kept, Rect2(10, 10, 220, 20), "the offset stays");
    EXPECT_EQ(kept->get_offset(engine::SIDE_RIGHT), 30.0f);

    parent->set_size(Vector2(300, 100));
    frame();
    // The right edge follows to 300 - 170 = 130, while the left one stays at 10.
    expect_rect(moved, Rect2(10, 10, 120, 20), "stretches with the parent");

    // A left anchor beyond the right one pushes it along.
    moved->set_anchor(engine::SIDE_LEFT, 1.0f, true, true);
    EXPECT_EQ(moved->get_anchor(engine::SIDE_RIGHT), 1.0f);
    // The push works the other way too: a right anchor set below the left one pulls the left one
    // down to it.
    moved->set_anchor(engine::SIDE_RIGHT, 0.5f, true, true);
    EXPECT_EQ(moved->get_anchor(engine::SIDE_LEFT), 0.5f);
}

// The edges ask for 10 by 10 at (100, 100), but the minimum is 50 by 30, so 40 across and 20 down
// have to be added. Growing to the end holds the left and top edges, growing to the beginning
// holds the other two at 110, and growing both ways adds half on each side, which gives (80, 90).
TEST_F(GeometryTest, TooSmallControlsGrowToTheirMinimumInTheGrowDirection) {
    struct Case {
        const char* name;
        Control::GrowDirection horizontal;
        Control::GrowDirection vertical;
        Rect2 expected;
    };
    const Case cases[] = {
        {"end (default)", Control::GROW_DIRECTION_END, Control::GROW_DIRECTION_END,
         Rect2(100, 100, 50, 30)},
        {"begin", Control::GROW_DIRECTION_BEGIN, Control::GROW_DIRECTION_BEGIN,
         Rect2(60, 80, 50, 30)},
        {"both", Control::GROW_DIRECTION_BOTH, Control::GROW_DIRECTION_BOTH,
         Rect2(80, 90, 50, 30)},
        {"mixed", Control::GROW_DIRECTION_BEGIN, Control::GROW_DIRECTION_END,
         Rect2(60, 100, 50, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The control's own minimum is the larger across and the custom one the larger down, so
        // neither alone gives the expected 50 by 30.
        auto* control = add_sized(root(), "Grown", Vector2(50, 10));
        control->set_custom_minimum_size(Vector2(0, 30));
        control->set_h_grow_direction(c.horizontal);
        control->set_v_grow_direction(c.vertical);
        control->set_begin(Vector2(100, 100));
        control->set_end(Vector2(110, 110));
        frame();
        expect_rect(control, c.expected);
        EXPECT_EQ(control->get_combined_minimum_size(), Vector2(50, 30))
            << "the larger of the own and the custom minimum, per axis";
        control->free();
    }
}

TEST_F(GeometryTest, MinimumChangesReachTheSizeAndTheSignalAtTheLayoutPass) {
    auto* control = add_sized(root(), "Probe", Vector2(10, 10));
    int changed = 0;
    int resized = 0;
    control->connect("minimum_size_changed", counter(changed));
    control->connect("resized", counter(resized));
    // Lets the signals from entering the tree pass before the counters are set back to 0.
    frame();
    changed = 0;
    resized = 0;

    control->set_own(Vector2(40, 20));
    EXPECT_EQ(changed, 0) << "deferred to the frame's layout pass";
    frame();
    EXPECT_EQ(changed, 1);
    // Growing to the new minimum is a single change of size, so there is one signal for it.
    EXPECT_EQ(resized, 1);
    expect_rect(control, Rect2(0, 0, 40, 20));

    // Asks for the minimum to be worked out again although nothing has changed.
    control->update_minimum_size();
    frame();
    EXPECT_EQ(changed, 1) << "an unchanged minimum emits nothing";
    control->set_position(Vector2(5, 5));
    EXPECT_EQ(resized, 1) << "a move is no resize";
}

TEST_F(GeometryTest, SizeChangesQueueARedraw) {
    auto* control = add<Control>(root(), "Drawn");
    // Drawing once clears the request that a new control starts with; without this frame the check
    // after set_size would prove nothing.
    frame();
    EXPECT_FALSE(control->is_redraw_queued());
    control->set_size(Vector2(30, 30));
    EXPECT_TRUE(control->is_redraw_queued());
}

// The pivot is the one point that turning and scaling leave in place, at position plus pivot
// offset: (100, 50) + (20, 10) = (120, 60).
TEST_F(GeometryTest, TransformTurnsAndScalesAboutThePivot) {
    auto* control = add<Control>(root(), "Turned");
    control->set_position(Vector2(100, 50));
    control->set_size(Vector2(40, 20));
    control->set_pivot_offset(Vector2(20, 10));
    control->set_rotation_degrees(90.0f);
    control->set_scale(Vector2(2, 2));
    const engine::Transform2D t = control->get_transform();
    const Vector2 pivot = t.xform(Vector2(20, 10));
    EXPECT_NEAR(pivot.x, 120.0f, 1e-4f);
    EXPECT_NEAR(pivot.y, 60.0f, 1e-4f);
    // The corner lies (-20, -10) from the pivot. Doubled, that is (-40, -20), and a quarter turn
    // maps (x, y) to (-y, x), giving (20, -40). Added to (120, 60) it lands on (140, 20).
    const Vector2 corner = t.xform(Vector2(0, 0));
    EXPECT_NEAR(corner.x, 140.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 20.0f, 1e-3f);
    // The angle set in degrees is read back in radians, where a quarter turn is half of pi.
    EXPECT_NEAR(control->get_rotation(), 1.5707964f, 1e-6f);
}

// The first group of calls has to be refused outright, with one error each and the rectangle
// untouched. The second holds values that may be clamped, so there the checks look at the range of
// the result.
TEST_F(GeometryTest, HostileValuesAreRefusedOrClampedAndChangeNothingElse) {
    auto* control = add<Control>(root(), "Target");
    control->set_position(Vector2(10, 10));
    control->set_size(Vector2(20, 20));
    frame();
    out->clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    control->set_position(Vector2(nan, 0));
    control->set_size(Vector2(0, nan));
    control->set_offset(engine::SIDE_LEFT, nan);
    control->set_anchor(engine::SIDE_LEFT, inf);
    control->set_custom_minimum_size(Vector2(nan, 1));
    // The cast builds a preset value just past 15, which the property accepts in an earlier test.
    control->set_anchors_preset(static_cast<Control::LayoutPreset>(16));
    control->set_anchor(7, 0.5f);
    // One error for each of the seven calls above, so a call that fails silently or reports twice
    // is noticed.
    EXPECT_EQ(out->errors().size(), 7u);
    expect_rect(control, Rect2(10, 10, 20, 20), "refused values change nothing");

    control->set_custom_minimum_size(Vector2(1e30f, -5));
    // Each axis is clamped by itself: the huge width comes down to kMaxExtent and the negative
    // height goes up to 0.
    EXPECT_EQ(control->get_combined_minimum_size(), Vector2(Control::kMaxExtent, 0));
    control->set_size(Vector2(-50, inf));
    frame();
    // Does not ask for one exact size, just for a finite one that is not negative.
    EXPECT_TRUE(std::isfinite(control->get_size().x) && std::isfinite(control->get_size().y));
    EXPECT_GE(control->get_size().x, 0.0f);
    control->set_stretch_ratio(nan);
    // A ratio that is not a number reads back as 0, so it cannot spread into a layout's sums.
    EXPECT_EQ(control->get_stretch_ratio(), 0.0f);
}

TEST_F(GeometryTest, CallsByNameReachTheGeometry) {
    auto* control = add<Control>(root(), "ByName");
    // Passes the mode and the margin explicitly, while the second call below leaves them to their
    // defaults; calls by name have to support both.
    control->call("set_anchors_and_offsets_preset", std::int64_t{Control::PRESET_TOP_RIGHT},
                  std::int64_t{0}, std::int64_t{0});
    control->call("set_custom_minimum_size", Vector2(64, 32));
    // Applied again because the minimum size has changed since the first call: the offsets are
    // recomputed for a width of 64, so the left edge lies at 1280 - 64 = 1216.
    control->call("set_anchors_and_offsets_preset", std::int64_t{Control::PRESET_TOP_RIGHT});
    frame();
    EXPECT_EQ(control->call("get_position").to<Vector2>(), Vector2(1216, 0));
    EXPECT_EQ(control->get("size").to<Vector2>(), Vector2(64, 32));
    EXPECT_EQ(control->get("anchor_left").to<double>(), 1.0);
    EXPECT_EQ(control->get("offset_left").to<double>(), -64.0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace enginetest
