// The target reticule: eight antialiased bracket lines in a fixed order, an
// arm length computed only by _ready and set_from_bounds, and the pulse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "engine/render/draw_command.hpp"
#include "extension/entities/target_reticule.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using engine::Vector2;

// An item that has not drawn gives an empty list, so the size check in expect_brackets() fails
// cleanly. Commands of other kinds are skipped and not reported.
std::vector<engine::DrawLineCommand> lines_of(const engine::CanvasItem& item) {
    std::vector<engine::DrawLineCommand> lines;
    if (!item.get_draw_commands()) return lines;
    for (const engine::DrawCommand& command : *item.get_draw_commands()) {
        if (const auto* line = std::get_if<engine::DrawLineCommand>(&command)) lines.push_back(*line);
    }
    return lines;
}

class ReticuleTest : public ShipTest {
  protected:
    // The three properties are set before add_child(), because _ready computes the arm length from
    // them and the setters do not compute it again.
    VxTargetReticule* make(float diagonal, float ratio, float width) {
        auto* reticle = engine::make_object<VxTargetReticule>();
        reticle->set_diagonal(diagonal);
        reticle->set_corner_ratio(ratio);
        reticle->set_line_width(width);
        space->add_child(reticle);
        return reticle;
    }
    // Here h is half the diagonal and k the arm length. The corners come in the order top left,
    // top right, bottom left, bottom right, each with its horizontal arm first. With h = 11 and k
    // = 3.3 the first line runs from (-11, -11) to (-7.7, -11).
    void expect_brackets(const VxTargetReticule& reticle, float h, float k, float width) {
        const std::vector<engine::DrawLineCommand> lines = lines_of(reticle);
        // Must be a fatal check, since the loop below indexes eight lines.
        ASSERT_EQ(lines.size(), 8u);
        const Vector2 expected[8][2] = {
            {{-h, -h}, {-h + k, -h}}, {{-h, -h}, {-h, -h + k}}, {{h, -h}, {h - k, -h}},
            {{h, -h}, {h, -h + k}},   {{-h, h}, {-h + k, h}},   {{-h, h}, {-h, h - k}},
            {{h, h}, {h - k, h}},     {{h, h}, {h, h - k}},
        };
        for (int i = 0; i < 8; ++i) {
            EXPECT_FLOAT_EQ(lines[i].from.x, expected[i][0].x) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].from.y, expected[i][0].y) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].to.x, expected[i][1].x) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].to.y, expected[i][1].y) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].width, width) << "line " << i;
            EXPECT_TRUE(lines[i].antialiased) << "line " << i;
        }
    }
};

TEST_F(ReticuleTest, DefaultsDrawEightZeroLengthRedLines) {
    // With a diagonal of 0 the corners fall together at the origin, yet the eight lines are still
    // recorded, with zero length and width.
    VxTargetReticule* reticle = make(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(reticle->get_z_index(), 100);
    frame();
    expect_brackets(*reticle, 0.0f, 0.0f, 0.0f);
    const engine::Color red = lines_of(*reticle)[0].color;
    EXPECT_EQ(red, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ReticuleTest, ArmsFollowTheRatioOnlyAtReadyAndSetFromBounds) {
    VxTargetReticule* reticle = make(22.0f, 0.15f, 0.4f);
    frame();
    // Half of 22 is 11, and the arm is 22 x 0.15 = 3.3.
    expect_brackets(*reticle, 11.0f, 3.3f, 0.4f);

    // The targeted look: new ratio and width, old arms; a new diagonal
    // moves the brackets but keeps the arms too.
    reticle->set_corner_ratio(0.3f);
    reticle->set_line_width(1.5f);
    // Computed afresh, the arm would be 30 x 0.3 = 9. The check below still expects 3.3, together
    // with the new half diagonal of 15.
    reticle->set_diagonal(30.0f);
    EXPECT_FALSE(reticle->is_redraw_queued()) << "setters do not redraw";
    reticle->queue_redraw();
    frame();
    expect_brackets(*reticle, 15.0f, 3.3f, 1.5f);

    // 10 x 20: the larger side 20, times 1.2.
    reticle->set_from_bounds(engine::Rect2(100.0f, -50.0f, 10.0f, 20.0f));
    EXPECT_FLOAT_EQ(reticle->get_diagonal(), 24.0f);
    EXPECT_FLOAT_EQ(reticle->corner_length(), 24.0f * 0.3f);
    frame();
    expect_brackets(*reticle, 12.0f, 7.2f, 1.5f);
}

TEST_F(ReticuleTest, SetFromBoundsTakesTheHeightForANanWidth) {
    VxTargetReticule* reticle = make(0.0f, 0.5f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A comparison with NaN is false, so a test for the larger side falls back to the height in
    // both cases: to 10, which gives 12, and then to NaN itself.
    reticle->set_from_bounds(engine::Rect2(0.0f, 0.0f, nan, 10.0f));
    EXPECT_FLOAT_EQ(reticle->get_diagonal(), 12.0f);
    reticle->set_from_bounds(engine::Rect2(0.0f, 0.0f, 10.0f, nan));
    EXPECT_TRUE(std::isnan(reticle->get_diagonal())) << "a NaN height loses the comparison";
}

TEST_F(ReticuleTest, ShowWithColorShowsAHiddenReticle) {
    VxTargetReticule* reticle = make(10.0f, 0.2f, 1.0f);
    reticle->set_visible(false);
    frame();
    // One call makes the node visible and sets the colour; the next frame draws with it, with no
    // redraw asked for by the test.
    call(*reticle, "show_with_color", {engine::Color(0.0f, 1.0f, 0.0f, 1.0f)});
    EXPECT_TRUE(reticle->is_visible());
    frame();
    EXPECT_EQ(lines_of(*reticle)[0].color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(ReticuleTest, PulseGoesUpAndBackTwiceThenStops) {
    VxTargetReticule* reticle = make(10.0f, 0.2f, 1.0f);
    frame();
    // The argument is the length of one up and down cycle in seconds: half a second to 1.2 and
    // half a second back. Two cycles take 2 s, so the fifth sample, at 2.5 s, must find the scale
    // at rest.
    reticle->pulse(1.0f);
    // Scale at every half second: up, down, up, down, then still.
    const float expected[] = {1.2f, 1.0f, 1.2f, 1.0f, 1.0f};
    for (float scale : expected) {
        run_for(0.5);
        EXPECT_NEAR(reticle->get_scale().x, scale, 1e-3f);
        EXPECT_NEAR(reticle->get_scale().y, scale, 1e-3f);
    }
    EXPECT_TRUE(tree->get_processed_tweens().empty()) << "the pulse is over after 2 s";
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::shiptest
