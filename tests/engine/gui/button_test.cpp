// Buttons: presses and releases inside and outside, the two action modes,
// toggling, set_pressed, disabled buttons, the mouse mask, the held state
// and ui_accept on a focused button.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/variant/callable.hpp"
#include "tests/engine/gui/input_probes.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::BaseButton;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Inside and outside the button at (100, 100) of 100 x 40.
constexpr Vector2 kInside{150, 120};
constexpr Vector2 kOutside{400, 400};

// Places one button and appends its signals to a single list as they are emitted, so tests can
// check their order as well as their number.
class ButtonTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        register_input_probes();
        gui_log().clear();
        button = add<engine::Button>("Button");
        button->set_position({100, 100});
        button->set_size({100, 40});
        // These three are recorded by name alone; toggled is connected apart because its argument
        // decides the text.
        for (const char* signal : {"button_down", "button_up", "pressed"}) {
            button->connect(signal, record(signal));
        }
        button->connect("toggled", engine::Callable::from_function(
                                       "toggled",
                                       [this](std::span<const engine::Variant> args) {
                                           // The signal's first argument is the new state.
                                           signals.push_back(args[0].booleanize() ? "toggled on"
                                                                                : "toggled off");
                                           return engine::Variant();
                                       },
                                       button));
    }

    // Only the pointer is captured, so name must outlive the connection; the string literals
    // passed in do.
    engine::Callable record(const char* name) {
        return engine::Callable::from_function(
            name,
            [this, name](std::span<const engine::Variant>) {
                signals.push_back(name);
                return engine::Variant();
            },
            button);
    }

    engine::Button* button = nullptr;
    std::vector<std::string> signals;
};

TEST_F(ButtonTest, PressAndReleaseTable) {
    // ReleaseHere lets go wherever the pointer last was, so the step before it decides whether the
    // release is inside.
    enum Step { PressIn, PressOut, MoveIn, MoveOut, ReleaseHere };
    // In release mode the pointer's place at the release decides: leaving and letting go gives
    // button_down and button_up but no pressed, and coming back in time restores it. In press mode
    // pressed follows button_down at once, so leaving changes nothing. A button that did not get
    // the press stays silent even if the release is over it. When a toggle flips, toggled comes
    // before pressed.
    const struct {
        const char* name;
        bool toggle;
        BaseButton::ActionMode mode;
        std::vector<Step> steps;
        std::vector<std::string> signals;
        bool pressed_after;
    } cases[] = {
        {"click", false, BaseButton::ACTION_MODE_BUTTON_RELEASE, {PressIn, ReleaseHere},
         {"button_down", "pressed", "button_up"}, false},
        {"release outside", false, BaseButton::ACTION_MODE_BUTTON_RELEASE,
         {PressIn, MoveOut, ReleaseHere}, {"button_down", "button_up"}, false},
        {"out and back in", false, BaseButton::ACTION_MODE_BUTTON_RELEASE,
         {PressIn, MoveOut, MoveIn, ReleaseHere}, {"button_down", "pressed", "button_up"}, false},
        {"press elsewhere, release over it", false, BaseButton::ACTION_MODE_BUTTON_RELEASE,
         {PressOut, MoveIn, ReleaseHere}, {}, false},
        {"press mode acts on the press", false, BaseButton::ACTION_MODE_BUTTON_PRESS,
         {PressIn, MoveOut, ReleaseHere}, {"button_down", "pressed", "button_up"}, false},
        {"toggle click", true, BaseButton::ACTION_MODE_BUTTON_RELEASE, {PressIn, ReleaseHere},
         {"button_down", "toggled on", "pressed", "button_up"}, true},
        {"toggle released outside", true, BaseButton::ACTION_MODE_BUTTON_RELEASE,
         {PressIn, MoveOut, ReleaseHere}, {"button_down", "button_up"}, false},
        {"toggle in press mode", true, BaseButton::ACTION_MODE_BUTTON_PRESS,
         {PressIn, ReleaseHere}, {"button_down", "toggled on", "pressed", "button_up"}, true},
    };
    for (const auto& c : cases) {
        button->set_toggle_mode(c.toggle);
        button->set_action_mode(c.mode);
        // The rows share one button, so each starts with the pointer away from it, and the list is
        // cleared only after this setup.
        input->hover(kOutside);
        signals.clear();
        for (const Step step : c.steps) {
            switch (step) {
                case PressIn: input->press(kInside); break;
                case PressOut: input->press(kOutside); break;
                case MoveIn: input->move(kInside); break;
                case MoveOut: input->move(kOutside); break;
                case ReleaseHere: input->release(); break;
            }
        }
        EXPECT_EQ(signals, c.signals) << c.name;
        EXPECT_EQ(button->is_pressed(), c.pressed_after) << c.name;
        // Leaving toggle mode also drops the pressed state. Without that, "toggle click" would
        // hand a pressed button to the next row, which expects it up at the end.
        button->set_toggle_mode(false);
    }
}

TEST_F(ButtonTest, APlainButtonIsPressedExactlyWhileHeld) {
    EXPECT_FALSE(button->is_pressed());
    input->press_and_hold(kInside, 3);
    EXPECT_TRUE(button->is_pressed());
    // The button keeps the hold it was given, so is_pressed follows the mouse button and not the
    // pointer; only the release clears it.
    input->move(kOutside);
    EXPECT_TRUE(button->is_pressed()) << "still held, even outside";
    input->release();
    EXPECT_FALSE(button->is_pressed());
}

TEST_F(ButtonTest, AToggleClickedTwiceFlipsBack) {
    button->set_toggle_mode(true);
    input->click(kInside);
    input->click(kInside);
    // pressed is emitted for both clicks, whichever way the toggle goes.
    EXPECT_THAT(signals, ElementsAre("button_down", "toggled on", "pressed", "button_up",
                                     "button_down", "toggled off", "pressed", "button_up"));
    EXPECT_FALSE(button->is_pressed());
}

TEST_F(ButtonTest, SetPressedActsOnlyInToggleModeAndNeverEmitsPressed) {
    button->set_pressed(true);
    EXPECT_FALSE(button->is_pressed());
    EXPECT_THAT(signals, IsEmpty()) << "a plain button ignores set_pressed";

    button->set_toggle_mode(true);
    button->set_pressed(true);
    button->set_pressed(true);  // no change, no signal
    EXPECT_TRUE(button->is_pressed());
    // Switches the state without a signal, so the next change to true is a real one and emits
    // again.
    button->set_pressed_no_signal(false);
    EXPECT_FALSE(button->is_pressed());
    button->set("button_pressed", true);
    // One entry from the first set_pressed and one from the property; the repeated call and the
    // silent one add none.
    EXPECT_THAT(signals, ElementsAre("toggled on", "toggled on"));
}

TEST_F(ButtonTest, ADisabledButtonChangesAndEmitsNothing) {
    button->set_disabled(true);
    input->click(kInside);
    // Repeated in toggle mode, since a disabled toggle must not flip either.
    button->set_toggle_mode(true);
    input->click(kInside);
    EXPECT_THAT(signals, IsEmpty());
    EXPECT_FALSE(button->is_pressed());

    // Disabled while held: the hold ends without a signal.
    button->set_toggle_mode(false);
    button->set_disabled(false);
    input->press(kInside);
    // Drops the button_down of this press. A signal sent by the disabling or by the later release
    // would then stand ahead of the three from the final click and fail the check.
    signals.clear();
    button->set_disabled(true);
    EXPECT_FALSE(button->is_pressed());
    // Let go while disabled: the release must still end the hold inside the button, or the next
    // click would start from a stale state.
    input->release();
    button->set_disabled(false);
    input->click(kInside);
    EXPECT_THAT(signals, ElementsAre("button_down", "pressed", "button_up"))
        << "the release ended the old hold; the next click works";
}

TEST_F(ButtonTest, OnlyTheButtonsOfTheMaskPressIt) {
    // The default mask holds only the left button, so this click is ignored.
    input->click(kInside, engine::MOUSE_BUTTON_RIGHT);
    EXPECT_THAT(signals, IsEmpty());
    // The mask is a set of bits, so several mouse buttons are joined with |.
    button->set_button_mask(engine::MOUSE_BUTTON_MASK_LEFT | engine::MOUSE_BUTTON_MASK_RIGHT);
    input->click(kInside, engine::MOUSE_BUTTON_RIGHT);
    EXPECT_THAT(signals, ElementsAre("button_down", "pressed", "button_up"));
}

TEST_F(ButtonTest, UiAcceptPressesTheFocusedButtonAndIsKeptFromUnhandled) {
    add<UnhandledProbe>("Unhandled");
    // Keys go to the control that has the focus, so without this the button would not see them.
    button->grab_focus();
    input->enter();
    input->key(engine::KEY_SPACE);
    // Enter and space both count as ui_accept, and each gives the full run of signals that a click
    // gives.
    EXPECT_THAT(signals, ElementsAre("button_down", "pressed", "button_up", "button_down",
                                     "pressed", "button_up"));
    // The button consumed the keys, so the probe for unhandled input has nothing to log.
    EXPECT_THAT(gui_logged("unhandled:"), IsEmpty());
}

TEST_F(ButtonTest, ClassDefaultsAndTheMinimumSizeFollowTheText) {
    EXPECT_EQ(button->get_focus_mode(), engine::Control::FOCUS_ALL);
    EXPECT_EQ(button->get_mouse_filter(), engine::Control::MOUSE_FILTER_STOP);
    EXPECT_EQ(button->get_action_mode(), BaseButton::ACTION_MODE_BUTTON_RELEASE);
    EXPECT_EQ(button->get_button_mask(), engine::MOUSE_BUTTON_MASK_LEFT);

    // Widths depend on the font, so the test compares them with each other and not with fixed
    // numbers.
    const float empty_width = button->get_minimum_size().x;
    button->set_text("Launch");
    const float short_width = button->get_minimum_size().x;
    button->set_text("Launch the whole fleet");
    EXPECT_GT(short_width, empty_width);
    EXPECT_GT(button->get_minimum_size().x, short_width);
    button->set_clip_text(true);
    EXPECT_EQ(button->get_minimum_size().x, empty_width) << "clipped text needs no room";
}

TEST_F(ButtonTest, TextureButtonShowsTheTextureOfItsState) {
    auto* textured = add<engine::TextureButton>("Textured");
    textured->set_position({400, 100});
    textured->set_size({64, 64});
    // The textures are blank and told apart only by identity, which is all the comparisons below
    // need.
    const engine::Ref<engine::Texture2D> normal = engine::make_ref<engine::Texture2D>();
    const engine::Ref<engine::Texture2D> hover = engine::make_ref<engine::Texture2D>();
    const engine::Ref<engine::Texture2D> pressed = engine::make_ref<engine::Texture2D>();
    textured->set_texture_normal(normal);
    textured->set_texture_hover(hover);
    EXPECT_EQ(textured->get_current_texture(), normal);
    // Inside the button, which spans 400 to 464 across and 100 to 164 down.
    input->hover({410, 110});
    EXPECT_EQ(textured->get_current_texture(), hover);
    input->press({410, 110});
    // While held, a missing pressed texture falls back to the normal one, although the pointer is
    // still over the button and a hover texture is set.
    EXPECT_EQ(textured->get_current_texture(), normal) << "held without a pressed texture";
    textured->set_texture_pressed(pressed);
    EXPECT_EQ(textured->get_current_texture(), pressed);
    input->release();
    // The pointer has not moved away, so this also shows that being disabled outranks hovering.
    textured->set_disabled(true);
    EXPECT_EQ(textured->get_current_texture(), normal) << "no disabled texture: the normal one";
}

}  // namespace
}  // namespace enginetest::gui
