// The main menu's intro: the logo spacer's ramp, the buttons appearing one
// by one with their pop sound, the buttons staying inert until the intro
// ends, and a single long frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/extension/ui/menu/main_menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::IsEmpty;

// Drives the intro with fixed frame lengths and compares each step with a hand-made timeline. The
// base fixture does not start the animation, so each test calls start_animation itself.
class MainMenuIntroTest : public MainMenuTest {
  protected:
    engine::Variant ratio() const { return node("%LogoSpacer")->get("size_flags_stretch_ratio"); }
    // Listed in the order in which the intro reveals them, so a correct run fills the vector with
    // true from left to right.
    std::vector<bool> buttons_shown() const {
        return {shown("%MembersButton"), shown("%SignUpButton"), shown("%GuestButton")};
    }
};

TEST_F(MainMenuIntroTest, StartHidesTheButtonsAndPlaysTheIntroSound) {
    menu->call("start_animation");
    EXPECT_EQ(ratio(), engine::Variant(0.0));
    EXPECT_THAT(buttons_shown(), ElementsAre(false, false, false));
    EXPECT_TRUE(menu->is_intro_running());
    EXPECT_THAT(plays(), ElementsAre("SFX_Intro"));
    EXPECT_THAT(play_positions(), ElementsAre(0.0));
}

TEST_F(MainMenuIntroTest, TimelineRampsRevealsOnceAndEnds) {
    menu->call("start_animation");
    // Drops SFX_Intro, so that the pops column counts SFX_Pop alone, as a running total over the
    // frames.
    clear_plays();
    struct Frame {
        double delta;
        std::vector<bool> shown;
        std::size_t pops;
        bool running;
    };
    // The ratio follows the 32-bit sum while it is below 1, then holds.
    const Frame frames[] = {
        {0.5, {false, false, false}, 0, true},  {0.4, {false, false, false}, 0, true},
        {0.2, {false, false, false}, 0, true},  {0.85, {false, false, false}, 0, true},
        {0.1, {true, false, false}, 1, true},   {0.1, {true, false, false}, 1, true},
        {0.1, {true, true, false}, 2, true},    {0.1, {true, true, false}, 2, true},
        {0.1, {true, true, true}, 3, false},    {0.1, {true, true, true}, 3, false},
    };
    // Summed in float because the ratio is compared exactly; a double sum would round differently
    // after 0.5 + 0.4. The running sums are about 0.5, 0.9, 1.1, 1.95, 2.05, 2.15, 2.25, 2.35,
    // 2.45 and 2.55, so the reveals fall in the frames reaching 2.05, 2.25 and 2.45.
    float sum = 0.0f;
    double last_ratio = 0.0;
    for (const Frame& f : frames) {
        sum += static_cast<float>(f.delta);
        SCOPED_TRACE(std::to_string(sum));
        tree->step(f.delta);
        // At 1.1 the sum has passed 1, so the expected ratio stays at the 0.9 of the frame before.
        // It becomes exactly 1.0 only when the intro ends, at 2.45.
        if (sum < 1.0f) last_ratio = static_cast<double>(sum);
        if (f.running) {
            EXPECT_EQ(ratio(), engine::Variant(last_ratio));
        } else {
            EXPECT_EQ(ratio(), engine::Variant(1.0));
        }
        EXPECT_EQ(buttons_shown(), f.shown);
        EXPECT_EQ(plays().size(), f.pops);
        EXPECT_EQ(menu->is_intro_running(), f.running);
    }
    EXPECT_THAT(plays(), Each(std::string("SFX_Pop")));
    EXPECT_THAT(play_positions(), Each(0.0));
    // The clock goes back to zero at the end instead of keeping the 2.45 it had reached.
    EXPECT_EQ(menu->get_intro_time(), 0.0f);
}

TEST_F(MainMenuIntroTest, ButtonsAreInertUntilTheIntroEnds) {
    menu->call("start_animation");
    // Long enough to reveal the first button but not to end the intro, so the button can be
    // clicked while it must still ignore the click.
    tree->step(2.1);
    ASSERT_TRUE(shown("%MembersButton"));
    clear_plays();
    click("%MembersButton");
    EXPECT_FALSE(shown("%LoginBody"));
    EXPECT_FALSE(menu->is_body_open());
    EXPECT_THAT(plays(), IsEmpty());

    tree->step(0.3);
    ASSERT_FALSE(menu->is_intro_running());
    clear_plays();
    click("%MembersButton");
    EXPECT_TRUE(shown("%LoginBody"));
    EXPECT_TRUE(field("%LoginUser")->has_focus());
    EXPECT_THAT(plays(), ElementsAre("SFX_Press"));
}

// The clock jumps from 0 to 3.0 without a frame below 1, so the final ratio must come from the
// ending itself, and all three pops fall in one frame.
TEST_F(MainMenuIntroTest, OneLongFrameRevealsAllAndEndsWithTheRatioAtOne) {
    menu->call("start_animation");
    clear_plays();
    tree->step(3.0);
    EXPECT_THAT(buttons_shown(), ElementsAre(true, true, true));
    EXPECT_THAT(plays(), ElementsAre("SFX_Pop", "SFX_Pop", "SFX_Pop"));
    EXPECT_EQ(ratio(), engine::Variant(1.0));
    EXPECT_FALSE(menu->is_intro_running());
}

TEST_F(MainMenuIntroTest, ButtonAlreadyVisibleDoesNotPopAndRestartBeginsAgain) {
    menu->call("start_animation");
    tree->step(2.05);
    // Shown by someone else before its time: no pop when its time comes.
    node("%SignUpButton")->set("visible", true);
    clear_plays();
    // Takes the clock to 2.55, past both remaining reveals.
    tree->step(0.5);
    EXPECT_THAT(plays(), ElementsAre("SFX_Pop"));  // the guest button only

    // A second start begins from zero, hiding the buttons again.
    menu->call("start_animation");
    EXPECT_THAT(buttons_shown(), ElementsAre(false, false, false));
    tree->step(0.25);
    EXPECT_EQ(ratio(), engine::Variant(0.25));
    EXPECT_TRUE(menu->is_intro_running());
}

}  // namespace
}  // namespace menutest
