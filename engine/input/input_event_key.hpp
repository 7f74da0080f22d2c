/*
 * Stores a key event's code, unicode value and pressed and echo flags, and joins the code with the
 * inherited modifiers for action matching and text.
 */
#pragma once

#include "engine/input/input_event_with_modifiers.hpp"

namespace engine {

// A key going down or up. Holding a key repeats its press as echo events.
class InputEventKey : public InputEventWithModifiers {
    VX_CLASS(InputEventKey, InputEventWithModifiers)

  public:
    Key get_keycode() const { return keycode_; }
    void set_keycode(Key keycode) { keycode_ = keycode; }
    std::int64_t get_unicode() const { return unicode_; }
    void set_unicode(std::int64_t unicode) { unicode_ = unicode; }
    void set_pressed(bool pressed) { pressed_ = pressed; }
    // Does not touch pressed_; a repeat needs both flags set, because the action queries test
    // is_pressed as well.
    void set_echo(bool echo) { echo_ = echo; }

    bool is_pressed() const override { return pressed_; }
    bool is_echo() const override { return echo_; }
    std::optional<InputBinding> to_binding() const override {
        // Pressed and echo are left out, so a press and its release match the same bindings if the
        // modifiers are equal.
        return KeyBinding{keycode_, get_modifiers()};
    }
    String as_text() const override {
        return input_binding_to_string(KeyBinding{keycode_, get_modifiers()});
    }

    static void _bind_methods(ClassBuilder<InputEventKey>& c);

  private:
    Key keycode_ = KEY_NONE;
    std::int64_t unicode_ = 0;
    bool pressed_ = false;
    bool echo_ = false;
};

}  // namespace engine
