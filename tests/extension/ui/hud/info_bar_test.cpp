/*
 * Pins how the info bar turns stored numbers into the texts and colours of its three labels. A
 * test builds a bar with chosen labels, adds it to the root, drives it by method name and then
 * reads the labels and the captured errors. Texts and colours are refreshed separately, and texts
 * go from left to right, so a missing label decides how far a refresh gets. The labels have to
 * exist before the bar enters the tree, since its ready step already fills them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gui/label.hpp"
#include "extension/ui/info_bar.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using engine::Color;
using vx::VxInfoBar;

constexpr const char* kFontColor = "theme_override_colors/font_color";
constexpr const char* kZeroRates =
    "Rx: 0 pkt/s 0.0 kbps | Tx: 0 pkt/s 0.0 kbps | Flush: 0/s (0.0 msg/flush)";

class InfoBarTest : public HudTest {
  protected:
    // Leaves the bar outside the tree, so a test chooses when the ready step runs. A label left
    // out is null in its member and must not be read.
    VxInfoBar* make_bar(bool with_left = true, bool with_center = true, bool with_right = true) {
        auto* bar = engine::make_object<VxInfoBar>();
        bar->set_name("InfoBar");
        left = with_left ? unique_child<engine::Label>(bar, "Left") : nullptr;
        center = with_center ? unique_child<engine::Label>(bar, "Center") : nullptr;
        right = with_right ? unique_child<engine::Label>(bar, "Right") : nullptr;
        return bar;
    }
    // Empty when the label has no colour override, which tells an untouched label from a white
    // one.
    static std::optional<Color> font_color(engine::Label* label) {
        return label->get(kFontColor).try_to<Color>();
    }

    engine::Label* left = nullptr;
    engine::Label* center = nullptr;
    engine::Label* right = nullptr;
};

TEST_F(InfoBarTest, FreshBarShowsDefaultsInWhite) {
    VxInfoBar* bar = make_bar();
    root()->add_child(bar);
    EXPECT_EQ(left->get_text(), "Ping: 13.0 ms Current");
    EXPECT_EQ(center->get_text(), kZeroRates);
    EXPECT_EQ(right->get_text(), "FPS: 120");
    for (auto* label : {left, center, right}) EXPECT_EQ(font_color(label), Color(1, 1, 1, 1));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(InfoBarTest, TextsFollowTheNumberFormats) {
    VxInfoBar* bar = make_bar();
    root()->add_child(bar);
    // Latency is stored in seconds as a float and shown in milliseconds with one decimal: 0.0456
    // gives 45.6. The frame rate is rounded, so 59.6 gives 60. In the last row 1.0e36 fits a float
    // but a thousand times that does not, hence inf, and 999999995904 is the float nearest to
    // 1.0e12.
    const struct {
        double latency;
        double frame_rate;
        const char* left;
        const char* right;
    } cases[] = {
        {0.0456, 59.6, "Ping: 45.6 ms Current", "FPS: 60"},
        {0.0, 0.0, "Ping: 0.0 ms Current", "FPS: 0"},
        {-0.002, -3.4, "Ping: -2.0 ms Current", "FPS: -3"},
        {1.0e36, 1.0e12, "Ping: inf ms Current", "FPS: 999999995904"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        bar->call("set_latency", c.latency);
        bar->call("set_frame_rate", c.frame_rate);
        EXPECT_EQ(left->get_text(), c.left);
        EXPECT_EQ(right->get_text(), c.right);
    }

    // The flight phase's road: store everything, then one refresh.
    bar->store_frame_rate(144.0f);
    bar->store_latency(0.1f);
    bar->store_rates({.rx_kbps = 12.34f, .tx_kbps = 8.06f, .rx_pps = 20.0f, .tx_pps = 20.0f,
                      .tx_fps = 20.0f, .tx_batch_avg = 1.0f});
    EXPECT_EQ(right->get_text(), "FPS: 999999995904");  // stored only
    bar->call("update_display");
    EXPECT_EQ(center->get_text(),
              "Rx: 20 pkt/s 12.3 kbps | Tx: 20 pkt/s 8.1 kbps | Flush: 20/s (1.0 msg/flush)");
    EXPECT_EQ(left->get_text(), "Ping: 100.0 ms Current");
    EXPECT_EQ(right->get_text(), "FPS: 144");
}

TEST_F(InfoBarTest, ColourRefreshLeavesTextsAndTextRefreshLeavesColours) {
    VxInfoBar* bar = make_bar();
    root()->add_child(bar);
    // A marker that no text refresh would write, so its survival proves the colour refresh skips
    // texts.
    left->set_text("x");
    bar->call("set_text_color", Color(0, 0, 1, 1));
    EXPECT_EQ(left->get_text(), "x");
    for (auto* label : {left, center, right}) EXPECT_EQ(font_color(label), Color(0, 0, 1, 1));
    bar->call("set_latency", 0.02);
    EXPECT_EQ(left->get_text(), "Ping: 20.0 ms Current");
    EXPECT_EQ(font_color(left), Color(0, 0, 1, 1));
}

TEST_F(InfoBarTest, CentreIsOptional) {
    VxInfoBar* bar = make_bar(true, false, true);
    root()->add_child(bar);
    bar->call("set_text_color", Color(1, 0, 0, 1));
    bar->call("set_frame_rate", 30.0);
    EXPECT_EQ(right->get_text(), "FPS: 30");
    EXPECT_EQ(font_color(left), Color(1, 0, 0, 1));
    EXPECT_EQ(font_color(right), Color(1, 0, 0, 1));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(InfoBarTest, MissingRightFailsAfterLeftAndCentre) {
    VxInfoBar* bar = make_bar(true, true, false);
    root()->add_child(bar);  // the ready step fails too
    out->clear();
    // One setter refreshes all the texts: left and centre are written, then the lookup of the
    // right label fails. The value is stored before that, so it survives the failure.
    bar->call("set_latency", 0.05);
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("Label"));
    EXPECT_THAT(out->errors()[0], HasSubstr("%Right"));
    EXPECT_EQ(left->get_text(), "Ping: 50.0 ms Current");
    EXPECT_EQ(center->get_text(), kZeroRates);
    EXPECT_EQ(bar->get_latency(), 0.05f);
}

TEST_F(InfoBarTest, MissingLeftStopsBeforeEverythingElse) {
    VxInfoBar* bar = make_bar(false, true, true);
    root()->add_child(bar);
    // The colour refresh fails first and ends the ready step.
    EXPECT_EQ(out->errors().size(), 1u);
    bar->call("update_display");
    EXPECT_EQ(out->errors().size(), 2u);
    EXPECT_EQ(center->get_text(), "");
    EXPECT_EQ(right->get_text(), "");
    // No override at all, not even white: the refresh ended before it got to this label.
    EXPECT_EQ(font_color(center), std::nullopt);
}

TEST_F(InfoBarTest, SettersOutsideTheTreeOnlyStore) {
    VxInfoBar* bar = make_bar();
    bar->call("set_frame_rate", 75.0);
    bar->call("set_text_color", Color(0, 1, 0, 1));
    EXPECT_EQ(right->get_text(), "");
    root()->add_child(bar);
    EXPECT_EQ(right->get_text(), "FPS: 75");
    EXPECT_EQ(font_color(right), Color(0, 1, 0, 1));
    // The text does not convert to a number, so the call reports one error and the default of
    // 0.013 seconds stays.
    bar->call("set_latency", "slow");
    EXPECT_EQ(out->errors().size(), 1u);
    EXPECT_EQ(bar->get_latency(), 0.013f);
}

}  // namespace
}  // namespace vxtest
