// Drawing on canvas items: recordings replaced on each redraw, refused
// outside a redraw, a sprite's own texture before its _draw, the display
// list's order, colour and transforms, frame capture and non-finite input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <limits>
#include <variant>

#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/render/display_list_builder.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/painter.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/scene/window.hpp"
#include "tests/engine/render/render_test_support.hpp"
#include "tests/support/render/golden.hpp"

namespace enginetest {
namespace {

using engine::Color;
using engine::DrawCommand;
using engine::Rect2;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const Color kRed{1.0f, 0.0f, 0.0f};
const Color kWhite{1.0f, 1.0f, 1.0f};

// The texture is built from an RGBA8 image without mipmaps, filled with one colour, so its pixels
// are the same wherever a command samples it.
engine::Ref<engine::Texture2D> solid_texture(int w, int h, Color color) {
    auto image = engine::Image::create_empty(w, h, false, engine::Image::FORMAT_RGBA8);
    image->fill(color);
    return engine::ImageTexture::create_from_image(image);
}

// An item may have no command list at all, and that null counts as zero commands, the same as an
// empty recording.
std::size_t command_count(const engine::CanvasItem& item) {
    return item.get_draw_commands() ? item.get_draw_commands()->size() : 0;
}

// The first item's pixel at (x, y) of a painted frame, as bytes.
std::array<int, 4> pixel(const engine::Image& frame, int x, int y) {
    const auto& d = frame.get_data();
    // Pixels lie row by row at four bytes each, so (2, 2) in a frame 320 wide starts at (2 * 320 +
    // 2) * 4 = 2568. Nothing checks the range: x and y must lie inside the frame and the frame
    // must have four channels.
    const std::size_t i = (static_cast<std::size_t>(y) * frame.get_width() + x) * 4;
    return {d[i], d[i + 1], d[i + 2], d[i + 3]};
}

class DrawingTest : public RenderTest {};

TEST_F(DrawingTest, EachRedrawReplacesTheRecording) {
    int lines = 3;
    // The lambda holds lines by reference, so a later change to the variable decides what the next
    // redraw records without adding a new probe.
    auto* probe = add_probe("P", [&](PaintProbe& self) {
        for (int i = 0; i < lines; ++i) self.draw_line({0, 0}, {10, float(i)}, kRed);
    });
    frame();
    EXPECT_EQ(command_count(*probe), 3u);
    // Changing the variable alone does not reach the recording. The next frame must still show
    // three commands, and only queue_redraw() makes the lambda run again.
    lines = 1;
    frame();
    EXPECT_EQ(command_count(*probe), 3u) << "no redraw was queued: the recording stays";
    probe->queue_redraw();
    frame();
    EXPECT_EQ(command_count(*probe), 1u);
    // A redraw that draws nothing has to leave an empty recording, not keep the one line from
    // before.
    lines = 0;
    probe->queue_redraw();
    frame();
    EXPECT_EQ(command_count(*probe), 0u);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(DrawingTest, DrawingOutsideARedrawIsRefused) {
    auto* probe = add_probe("P", [](PaintProbe& self) { self.draw_rect({0, 0, 4, 4}, kRed); });
    // This frame gives the probe one legitimate command, so the last check can tell that the
    // refused calls neither add to the recording nor clear it.
    frame();
    ASSERT_EQ(command_count(*probe), 1u);
    const auto texture = solid_texture(2, 2, kRed);
    probe->draw_line({0, 0}, {1, 1}, kRed);
    probe->draw_circle({0, 0}, 3.0f, kRed);
    probe->draw_texture(texture, {0, 0});
    // Even with an empty font reference the error expected here is the one about drawing outside a
    // redraw, as for the other three calls.
    probe->draw_string(engine::Ref<engine::Font>(), {0, 0}, "x");
    const auto errors = out->errors();
    ASSERT_EQ(errors.size(), 4u);
    for (const auto& error : errors) {
        EXPECT_THAT(error, HasSubstr("Drawing is only allowed inside this node's `_draw()`, "
                                     "functions connected to its `draw` signal, or when it "
                                     "receives NOTIFICATION_DRAW."));
    }
    EXPECT_THAT(errors[0], HasSubstr("CanvasItem::draw_line"));
    EXPECT_EQ(command_count(*probe), 1u) << "the refused calls recorded nothing";
}

TEST_F(DrawingTest, DrawSignalHandlersDrawIntoTheSameRecording) {
    auto* probe = add_probe("P", [](PaintProbe& self) { self.draw_rect({0, 0, 4, 4}, kRed); });
    // The handler draws on the probe from outside its drawing function. That is allowed because
    // the signal is emitted during the probe's own redraw.
    probe->connect("draw", engine::Callable::from_function(
                               "draw_handler",
                               [probe](std::span<const engine::Variant>) {
                                   probe->draw_line({0, 0}, {4, 4}, kWhite);
                                   return engine::Variant();
                               },
                               probe));
    frame();
    ASSERT_EQ(command_count(*probe), 2u);
    // The order matters as well as the count: the rectangle from the drawing function comes first
    // and the line from the signal handler second.
    EXPECT_TRUE(std::holds_alternative<engine::DrawRectCommand>((*probe->get_draw_commands())[0]));
    EXPECT_TRUE(std::holds_alternative<engine::DrawLineCommand>((*probe->get_draw_commands())[1]));
}

TEST_F(DrawingTest, SpriteTextureComesBeforeItsOwnDrawing) {
    auto* sprite = make<engine::Sprite2D>("S");
    sprite->set_texture(solid_texture(4, 6, kRed));
    sprite->set_offset({1, 2});
    root()->add_child(sprite);
    frame();
    ASSERT_EQ(command_count(*sprite), 1u);
    // This reference points into the sprite's recording, which a redraw replaces, so it must not
    // be read after the next frame().
    const auto& command = std::get<engine::DrawTextureCommand>((*sprite->get_draw_commands())[0]);
    // Centred: the 4 x 6 texture spans -2..2 x -3..3, moved by the offset.
    EXPECT_EQ(command.rect, Rect2(-1, -1, 4, 6));

    // No queue_redraw() follows, so the setter itself has to cause the redraw that the next frame
    // shows.
    sprite->set_flip_h(true);
    frame();
    // The flip is recorded as a negative width while the corner stays at -1. Code that reads the
    // rectangle must take the sign as mirroring and not as an area reaching left from x = -1.
    const auto& flipped = std::get<engine::DrawTextureCommand>((*sprite->get_draw_commands())[0]);
    EXPECT_EQ(flipped.rect, Rect2(-1, -1, -4, 6)) << "a flip mirrors within the same area";

    sprite->set_centered(false);
    sprite->set_flip_h(false);
    frame();
    // Without centring, the offset alone gives the corner, (1, 2), where the centred sprite had (1
    // - 2, 2 - 3) = (-1, -1).
    EXPECT_EQ(sprite->get_rect(), Rect2(1, 2, 4, 6));
}

TEST_F(DrawingTest, DisplayListOrderIsLayerThenZThenTreeOrder) {
    auto rect = [](PaintProbe& self) { self.draw_rect({0, 0, 1, 1}, kWhite); };
    auto* back_layer = make<engine::CanvasLayer>("Back");
    back_layer->set_layer(-1);
    auto* front_layer = make<engine::CanvasLayer>("Front");
    front_layer->set_layer(1);
    auto* zero_layer = make<engine::CanvasLayer>("Zero");
    zero_layer->set_layer(0);  // layers start at 1
    // The front layer enters the tree first and the back layer last, the reverse of the order
    // expected of them, so tree order alone cannot pass this test.
    root()->add_child(front_layer);
    root()->add_child(zero_layer);
    auto* a = add_probe("A", rect);
    auto* a_child = add_probe("AChild", rect, a);
    auto* b = add_probe("B", rect);
    auto* raised = add_probe("Raised", rect);
    raised->set_z_index(2);
    auto* lowered_child = add_probe("LoweredChild", rect, b);
    lowered_child->set_z_index(-1);
    auto* hidden = add_probe("Hidden", rect);
    auto* under_hidden = add_probe("UnderHidden", rect, hidden);
    hidden->hide();
    auto* front = add_probe("InFront", rect, front_layer);
    auto* in_zero = add_probe("InZero", rect, zero_layer);
    root()->add_child(back_layer);
    auto* back = add_probe("InBack", rect, back_layer);
    // The variable only names the child of the hidden item; the cast keeps the compiler from
    // warning that it is unused.
    static_cast<void>(under_hidden);
    frame();

    // Each item is told apart by its own translation.
    const std::vector<engine::CanvasItem*> items{a, a_child, b, raised, lowered_child, front,
                                                 in_zero, back};
    // The positions run 0, 10, 20 and so on in the order of this list, and a child adds its
    // parent's. AChild therefore ends at 0 + 10 = 10 and LoweredChild at 20 + 40 = 60.
    for (std::size_t i = 0; i < items.size(); ++i) {
        static_cast<engine::Node2D*>(items[i])->set_position({float(i * 10), 0});
    }
    // The items moved after the last frame, and the list is built here without another one, so it
    // has to read the current transforms and not those of the last redraw.
    const engine::DisplayList list = engine::build_display_list(*root());
    std::vector<float> order;
    for (const auto& item : list.items) order.push_back(item.transform.origin.x);
    // Back layer; default canvas by z (LoweredChild -1, at B's 20 plus its
    // own 40, then A, AChild, B at 0 in tree order, then Raised at 2); the
    // layer-0 canvas after the default canvas; then the front layer. Hidden
    // and its child are out.
    EXPECT_THAT(order, ElementsAre(70, 60, 0, 10, 20, 30, 60, 50));
    // Two entries have the origin 60: LoweredChild at index 1 (20 + 40) and InZero at index 6 (6 *
    // 10). Comparing the command lists settles which of them stands here.
    EXPECT_EQ(list.items[6].commands, in_zero->get_draw_commands());
}

TEST_F(DrawingTest, ColourAndTransformFollowTheChain) {
    auto* parent = add_probe("Parent", [](PaintProbe& self) { self.draw_rect({0, 0, 1, 1}, kWhite); });
    auto* plain = make<engine::Node>("Plain");
    auto* child = add_probe("Child", [](PaintProbe& self) { self.draw_rect({0, 0, 1, 1}, kWhite); },
                            parent);
    auto* detached = add_probe("Detached",
                               [](PaintProbe& self) { self.draw_rect({0, 0, 1, 1}, kWhite); });
    // The probe leaves the root so that it can hang below Plain, which is no canvas item and so
    // has no colour or transform to pass on.
    root()->remove_child(detached);
    parent->add_child(plain);
    plain->add_child(detached);
    parent->set_modulate({0.5f, 1.0f, 1.0f, 1.0f});
    // The zero green makes a leak visible: if the parent's self_modulate reached the child, the
    // child's green would be 0 and not 1.
    parent->set_self_modulate({1.0f, 0.0f, 1.0f, 1.0f});
    child->set_modulate({1.0f, 1.0f, 0.5f, 1.0f});
    child->set_self_modulate({1.0f, 1.0f, 1.0f, 0.5f});
    parent->set_position({100, 50});
    parent->set_scale({2, 2});
    child->set_position({10, 0});
    detached->set_position({5, 5});
    auto* camera = make<engine::Camera2D>("Camera");
    // With the top left corner as anchor, the camera's position is simply subtracted from every
    // item, with no half screen size to add.
    camera->set_anchor_mode(engine::Camera2D::ANCHOR_MODE_FIXED_TOP_LEFT);
    camera->set_position({30, 20});
    root()->add_child(camera);
    camera->make_current();
    frame();

    const engine::DisplayList list = engine::build_display_list(*root());
    // Only the three probes have something to draw; Plain and the camera add no items. Parent,
    // Child and Detached follow in tree order.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.width, 320);
    EXPECT_EQ(list.height, 180);
    // Parent: its modulate times its self_modulate.
    EXPECT_EQ(list.items[0].modulate, Color(0.5f, 0.0f, 1.0f, 1.0f));
    // Child: both modulates times its own self_modulate, not the parent's.
    EXPECT_EQ(list.items[1].modulate, Color(0.5f, 1.0f, 0.5f, 0.5f));
    // Behind a plain node the chain starts again.
    EXPECT_EQ(list.items[2].modulate, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Child at parent (100, 50) + 2 x (10, 0), then the camera's -(30, 20).
    EXPECT_FLOAT_EQ(list.items[1].transform.origin.x, 90.0f);
    // The parent's 50 plus 2 * 0 for the child, less the camera's 20, gives 30.
    EXPECT_FLOAT_EQ(list.items[1].transform.origin.y, 30.0f);
    EXPECT_FLOAT_EQ(list.items[1].transform.x.x, 2.0f);
    // Detached keeps only its own 5 less the camera's 30. Had the parent's transform reached it,
    // this would be 100 + 2 * 5 - 30 = 80.
    EXPECT_FLOAT_EQ(list.items[2].transform.origin.x, -25.0f);
}

TEST_F(DrawingTest, NonFiniteCommandsAreSkipped) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const auto texture = solid_texture(4, 4, kRed);
    // Each call puts its bad value in a different place: an end point, a radius, a rectangle's
    // size, a texture's target, a colour and a line width.
    auto* probe = add_probe("P", [&](PaintProbe& self) {
        self.draw_line({kNaN, 0}, {10, 10}, kRed, 3.0f);
        self.draw_circle({10, 10}, kInf, kRed);
        self.draw_rect({0, 0, kInf, 5}, kRed);
        self.draw_texture_rect(texture, {0, 0, 10, kNaN}, false);
        self.draw_line({0, 0}, {10, 10}, {kNaN, 0, 0, 1});
        self.draw_rect({1, 1, 2, 2}, kRed, true, kNaN);
    });
    // Here the command itself is finite and the item's position is not, so the check has to cover
    // the transform as well as the command.
    auto* moved_away = add_probe("Away", [](PaintProbe& self) { self.draw_rect({0, 0, 50, 50}, kRed); });
    moved_away->set_position({kNaN, 0});
    auto* collapsed = add_probe("Collapsed", [](PaintProbe& self) { self.draw_rect({0, 0, 50, 50}, kRed); });
    // A zero scale leaves the rectangle no area and the transform no inverse, so this item must
    // not paint or upset the painter.
    collapsed->set_scale({0, 0});
    frame();
    EXPECT_EQ(command_count(*probe), 6u) << "recorded as given; the painter skips them";
    const auto picture = vxtest::render_frame(*tree);
    ASSERT_TRUE(picture.is_valid());
    // Only the clear colour, 0.3 grey.
    EXPECT_THAT(pixel(*picture, 2, 2), ElementsAre(76, 76, 76, 255));
    EXPECT_THAT(pixel(*picture, 160, 90), ElementsAre(76, 76, 76, 255));
}

// A sink that keeps the indices of the frames it is given.
class CollectingSink : public engine::FrameSink {
  public:
    bool consume_frame(const engine::Image& frame, std::uint64_t index) override {
        indices.push_back(index);
        width = frame.get_width();
        return true;
    }
    std::vector<std::uint64_t> indices;
    std::int64_t width = 0;
};

TEST_F(DrawingTest, CaptureSendsEveryNthFrameFromTheFirst) {
    // The test shares the sink with the capture, so the indices can still be read after the
    // capture is destroyed.
    auto sink = std::make_shared<CollectingSink>();
    {
        // With an interval of 2, the five frames numbered 0 to 4 give the captures 0, 2 and 4,
        // hence the count of three.
        engine::FrameCapture capture(*tree, sink, 2);
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(capture.get_frames_captured(), 3u);
    }
    frame();
    EXPECT_THAT(sink->indices, ElementsAre(0, 2, 4)) << "nothing after the capture went";
    EXPECT_EQ(sink->width, 320);
}

TEST_F(DrawingTest, PaintedPixelsFollowModulateAndOrder) {
    // A red rectangle under a half-transparent white one drawn later in the
    // same layer, and a blue one hidden behind by z-index.
    auto* red = add_probe("Red", [](PaintProbe& self) { self.draw_rect({10, 10, 20, 20}, kRed); });
    auto* white = add_probe("White", [](PaintProbe& self) {
        self.draw_rect({20, 20, 20, 20}, {1.0f, 1.0f, 1.0f, 0.5f});
    });
    auto* blue = add_probe("Blue", [](PaintProbe& self) {
        self.draw_rect({0, 0, 15, 15}, {0.0f, 0.0f, 1.0f});
    });
    // Blue is added last and would cover Red at (12, 12) without the lower z-index.
    blue->set_z_index(-1);
    // The modulate removes green from the white rectangle and keeps its alpha of 0.5, which makes
    // the half-transparent magenta that the mixed pixels are worked out from.
    white->set_modulate({1.0f, 0.0f, 1.0f, 1.0f});
    static_cast<void>(red);
    frame();
    const auto picture = vxtest::render_frame(*tree);
    ASSERT_TRUE(picture.is_valid());
    EXPECT_THAT(pixel(*picture, 12, 12), ElementsAre(255, 0, 0, 255)) << "red over blue";
    EXPECT_THAT(pixel(*picture, 5, 5), ElementsAre(0, 0, 255, 255));
    // Magenta at half alpha over red: (255, 0, 128).
    const auto mixed = pixel(*picture, 25, 25);
    EXPECT_EQ(mixed[0], 255);
    EXPECT_EQ(mixed[1], 0);
    // Blue is 0.5 * 255 + 0.5 * 0 = 127.5, so a difference of one is allowed for rounding.
    EXPECT_NEAR(mixed[2], 128, 1);
    // Over the clear colour (76): (166, 38, 166).
    const auto over_clear = pixel(*picture, 35, 35);
    // Half of 255 plus half of 76 gives 165.5 for red; green has only the half of 76, which is 38.
    EXPECT_NEAR(over_clear[0], 166, 1);
    EXPECT_NEAR(over_clear[1], 38, 1);
}

}  // namespace
}  // namespace enginetest
