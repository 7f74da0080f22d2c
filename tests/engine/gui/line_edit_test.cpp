// LineEdit: editing on and off (click, edit(), Enter, Esc, focus loss),
// typing and the editing keys at the caret, submitting, blocked signals,
// secret text, the length limit, and which keys it keeps from
// _unhandled_input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/variant/callable.hpp"
#include "tests/engine/gui/input_probes.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives one text field with simulated clicks and keys and checks its text, its caret and the
// exact order of its signals. The fixture records each watched signal as a line in `signals`,
// while a probe node logs the keys that the field lets through. Tests clear `signals` when earlier
// steps should not count. Focus and editing are separate states: a field can hold the focus
// without taking text. This point lies inside the field, which is 200 by 30 at its default
// position.
constexpr Vector2 kField{60, 15};

// Adds the probe and the field before each test and connects the recorders, so even the first
// change of state is caught.
class LineEditTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The probe classes must be registered before one of them is added below.
        register_input_probes();
        // The log is reached through a function and not owned by the fixture, so entries from an
        // earlier test have to go first.
        gui_log().clear();
        add<UnhandledProbe>("Unhandled");
        edit = add<engine::LineEdit>("Edit");
        edit->set_size({200, 30});
        // These three signals carry a text as their first argument, so one recorder serves them
        // all. A line is the signal's name, a space and the text, which leaves a trailing space
        // when the text is empty.
        for (const char* signal : {"text_changed", "text_submitted", "text_change_rejected"}) {
            edit->connect(signal, engine::Callable::from_function(
                                      signal,
                                      [this, signal](std::span<const engine::Variant> args) {
                                          signals.push_back(std::string(signal) + " " +
                                                            args[0].to<engine::String>());
                                          return engine::Variant();
                                      },
                                      edit));
        }
        // Recorded apart from the others because its argument is a flag and not a text.
        edit->connect("editing_toggled",
                      engine::Callable::from_function(
                          "editing_toggled",
                          [this](std::span<const engine::Variant> args) {
                              signals.push_back(args[0].booleanize() ? "editing on"
                                                                     : "editing off");
                              return engine::Variant();
                          },
                          edit));
    }

    // The keys that reached the probe, in order, such as "key 87" for a press and "key 87 up" for
    // its release.
    std::vector<std::string> unhandled() const { return gui_logged("unhandled:"); }

    engine::LineEdit* edit = nullptr;
    // Text and editing signals share this one list, so a test can check their order relative to
    // each other.
    std::vector<std::string> signals;
};

// Follows one text through a series of edits. Each step depends on the caret left by the one
// before, so steps cannot be moved or dropped without changing the later numbers.
TEST_F(LineEditTest, TypingAndTheEditingKeysWorkAtTheCaret) {
    input->click(kField);
    ASSERT_TRUE(edit->is_editing());
    ASSERT_TRUE(edit->has_focus());
    input->type_text("abc");
    EXPECT_EQ(edit->get_text(), "abc");
    EXPECT_EQ(edit->get_caret_column(), 3);

    // Moves the caret from 3 to 2, between b and c, without emitting anything.
    input->key(engine::KEY_LEFT);
    input->key(engine::KEY_BACKSPACE);  // a|c -> the b goes
    EXPECT_EQ(edit->get_text(), "ac");
    EXPECT_EQ(edit->get_caret_column(), 1);
    // Removes the character after the caret, here the c, where Backspace took the one before it.
    input->key(engine::KEY_DELETE);
    EXPECT_EQ(edit->get_text(), "a");
    input->key(engine::KEY_HOME);
    input->type_text("é");
    EXPECT_EQ(edit->get_text(), "éa");
    EXPECT_EQ(edit->get_caret_column(), 1) << "the caret counts characters, not bytes";
    input->key(engine::KEY_END);
    input->key(engine::KEY_RIGHT);  // already at the end
    input->type_text(" z");
    EXPECT_EQ(edit->get_text(), "éa z");
    input->key(engine::KEY_HOME);
    input->key(engine::KEY_BACKSPACE);  // nothing before the caret: no change, no signal

    // There is one signal for each character typed or removed and none for caret moves. " z"
    // therefore gives two lines, the first of them ending in a space.
    EXPECT_THAT(signals, ElementsAre("editing on", "text_changed a", "text_changed ab",
                                     "text_changed abc", "text_changed ac", "text_changed a",
                                     "text_changed éa", "text_changed éa ", "text_changed éa z"));
    // This covers the keys that had nothing to do as well: Right at the end and Backspace at the
    // start are still kept by the field.
    EXPECT_THAT(unhandled(), IsEmpty()) << "every key it used was accepted";
}

TEST_F(LineEditTest, KeysItDoesNotUseGoOnToUnhandled) {
    input->click(kField);
    input->key(engine::KEY_F1);
    input->key(engine::KEY_A, {false, true, false, false});  // Ctrl+A selects all: used
    EXPECT_TRUE(edit->has_selection() || edit->get_text().empty());
    // Both halves of the F1 key press arrive, but neither the press nor the release of the A key
    // does.
    EXPECT_THAT(unhandled(), ElementsAre("key 4194332", "key 4194332 up"))
        << "the release of a key it took stays with it";
}

// Walks through the ways into editing: focus from code, Enter on a focused field, and a click.
TEST_F(LineEditTest, GrabFocusStartsEditingAndEnterRestartsItAfterEscape) {
    // A form that focuses its field from code takes typing at once.
    edit->grab_focus();
    EXPECT_TRUE(edit->is_editing());
    EXPECT_THAT(signals, ElementsAre("editing on"));
    input->type_text("q");
    EXPECT_EQ(edit->get_text(), "q");

    // Escape ends the editing but keeps the focus: typing goes past the field
    // until Enter starts editing again.
    input->key(engine::KEY_ESCAPE);
    ASSERT_FALSE(edit->is_editing());
    ASSERT_TRUE(edit->has_focus());
    input->type_text("w");
    EXPECT_EQ(edit->get_text(), "q");
    // A field that has the focus but is not editing leaves letters to others, both press and
    // release.
    EXPECT_THAT(unhandled(), ElementsAre("key 87", "key 87 up"));
    input->enter();
    EXPECT_TRUE(edit->is_editing());
    input->type_text("w");
    // The caret is still behind the q when editing starts again, so the new letter is appended.
    EXPECT_EQ(edit->get_text(), "qw");

    // A read-only field takes the focus without editing; a click on a field
    // starts editing once, not once for the focus and again for the press.
    edit->release_focus();
    edit->set_editable(false);
    edit->grab_focus();
    EXPECT_FALSE(edit->is_editing());
    edit->release_focus();
    edit->set_editable(true);
    // Only the click should be counted: it both focuses the field and presses it, and must give a
    // single line.
    signals.clear();
    input->click(kField);
    EXPECT_THAT(signals, ElementsAre("editing on"));
}

// Enter has two meanings: it submits while the field is editing and starts editing when it is not.
TEST_F(LineEditTest, EnterSubmitsThenEndsEditingUnlessToldToKeepIt) {
    input->click(kField);
    input->type_text("hi");
    signals.clear();
    input->enter();
    // The order matters to a listener: the text is submitted while the field is still editing, and
    // the end of editing follows.
    EXPECT_THAT(signals, ElementsAre("text_submitted hi", "editing off"));
    EXPECT_TRUE(edit->has_focus()) << "the focus stays";

    edit->set_keep_editing_on_text_submit(true);
    input->enter();  // starts editing again
    signals.clear();
    // The keypad's Enter submits as the main one does. No "editing off" follows now, since editing
    // goes on.
    input->key(engine::KEY_KP_ENTER);
    EXPECT_THAT(signals, ElementsAre("text_submitted hi"));
    EXPECT_TRUE(edit->is_editing());
    EXPECT_THAT(unhandled(), IsEmpty());
}

// Ends editing in three ways, each after a fresh start, so the recorded list must be three pairs
// of on and off.
TEST_F(LineEditTest, EscapeUneditAndFocusLossEndEditing) {
    auto* other = add<engine::Button>("Other");
    // Placed to the right of the field, which ends at x = 200, so the click at 310 hits only the
    // button.
    other->set_position({300, 0});
    other->set_size({50, 30});

    input->click(kField);
    input->escape();
    EXPECT_FALSE(edit->is_editing());
    // Escape left the focus in place, and edit() brings the field back to editing.
    edit->edit();
    EXPECT_TRUE(edit->is_editing());
    edit->unedit();
    edit->edit();
    input->click({310, 10});  // the button takes the focus
    EXPECT_FALSE(edit->is_editing());
    EXPECT_TRUE(other->has_focus());
    EXPECT_THAT(signals, ElementsAre("editing on", "editing off", "editing on", "editing off",
                                     "editing on", "editing off"));
}

// Blocking silences the signals only: typing still changes the text and Enter still ends editing.
TEST_F(LineEditTest, BlockedSignalsEmitNothingButTheFieldStillWorks) {
    edit->set_block_signals(true);
    edit->edit();
    EXPECT_TRUE(edit->is_editing());
    input->type_text("ok");
    input->enter();
    EXPECT_FALSE(edit->is_editing());
    EXPECT_EQ(edit->get_text(), "ok");
    EXPECT_THAT(signals, IsEmpty());
    edit->set_block_signals(false);
    edit->edit();
    // Signals suppressed while blocked are dropped and not sent later, so only the new start of
    // editing is recorded.
    EXPECT_THAT(signals, ElementsAre("editing on"));
}

TEST_F(LineEditTest, SecretTextIsShownMaskedAndThePlaceholderOnlyWhenEmpty) {
    edit->set_placeholder("Password");
    edit->set_secret(true);
    // The placeholder is shown as it is, even in a secret field; masking applies to the text.
    EXPECT_EQ(edit->get_shown_text(), "Password");
    edit->set_text("héllo");
    // One mask character for each character of the text: five, although é takes two bytes in
    // UTF-8. get_text() still returns the real text.
    EXPECT_EQ(edit->get_shown_text(), "•••••");
    EXPECT_EQ(edit->get_text(), "héllo");
    edit->set_secret_character("*#");
    EXPECT_EQ(edit->get_shown_text(), "*****") << "only the first character counts";
    edit->set_secret_character("");
    EXPECT_EQ(edit->get_secret_character(), "•");
    edit->set_secret(false);
    EXPECT_EQ(edit->get_shown_text(), "héllo");
}

TEST_F(LineEditTest, MaxLengthCutsTypedAndSetText) {
    edit->set_max_length(3);
    input->click(kField);
    input->type_text("abcd");
    EXPECT_EQ(edit->get_text(), "abc");
    // The fourth letter does not fit. The rejection signal carries the refused part, "d", and not
    // the text of the field.
    EXPECT_THAT(signals, ElementsAre("editing on", "text_changed a", "text_changed ab",
                                     "text_changed abc", "text_change_rejected d"));
    edit->set_text("hello");
    EXPECT_EQ(edit->get_text(), "hel");
    edit->set_max_length(2);
    // Lowering the limit cuts the text already in the field, and the caret moves back with the new
    // end.
    EXPECT_EQ(edit->get_text(), "he");
    EXPECT_EQ(edit->get_caret_column(), 2);
    edit->set_max_length(0);
    // The caret stands after "he", so the insertion completes the word now that the limit is gone.
    edit->insert_text_at_caret("llo");
    EXPECT_EQ(edit->get_text(), "hello") << "0 is no limit";
}

TEST_F(LineEditTest, ClearEmptiesAndReportsItAndAReadOnlyFieldDoesNotEdit) {
    edit->set_text("abc");
    edit->set_caret_column(99);
    // A column beyond the end is clamped to the text's length.
    EXPECT_EQ(edit->get_caret_column(), 3);
    edit->clear();
    EXPECT_EQ(edit->get_text(), "");
    // The single line shows that clear() reports its change while the earlier set_text() did not.
    EXPECT_THAT(signals, ElementsAre("text_changed "));

    signals.clear();
    edit->set_editable(false);
    // A click and a key together must not start editing here, nor change the text or emit
    // anything.
    input->click(kField);
    input->type_text("x");
    EXPECT_FALSE(edit->is_editing());
    EXPECT_EQ(edit->get_text(), "");
    EXPECT_THAT(signals, IsEmpty());
}

TEST_F(LineEditTest, ClassDefaults) {
    EXPECT_EQ(edit->get_focus_mode(), engine::Control::FOCUS_ALL);
    EXPECT_EQ(edit->get_mouse_filter(), engine::Control::MOUSE_FILTER_STOP);
    EXPECT_EQ(edit->get_secret_character(), "•");
    EXPECT_EQ(edit->get_max_length(), 0);
    EXPECT_TRUE(edit->is_editable());
    EXPECT_FALSE(edit->get_keep_editing_on_text_submit());
    // Goes through the property by name, as does the set() below, to check that the names lead to
    // the same state as the direct methods.
    EXPECT_EQ(edit->get("text"), engine::Variant(""));
    edit->set("placeholder_text", "Name");
    EXPECT_EQ(edit->get_placeholder(), "Name");
}

}  // namespace
}  // namespace enginetest::gui
