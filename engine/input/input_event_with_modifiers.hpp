/*
 * Keeps the four modifier flags in one KeyModifiers value, which key and mouse button events copy
 * into the binding they are matched by.
 */
#pragma once

#include "engine/input/input_event.hpp"

namespace engine {

// An event that carries the modifier keys held when it happened.
class InputEventWithModifiers : public InputEvent {
    VX_CLASS(InputEventWithModifiers, InputEvent)

  public:
    bool is_shift_pressed() const { return modifiers_.shift; }
    void set_shift_pressed(bool on) { modifiers_.shift = on; }
    bool is_ctrl_pressed() const { return modifiers_.ctrl; }
    void set_ctrl_pressed(bool on) { modifiers_.ctrl = on; }
    bool is_alt_pressed() const { return modifiers_.alt; }
    void set_alt_pressed(bool on) { modifiers_.alt = on; }
    bool is_meta_pressed() const { return modifiers_.meta; }
    void set_meta_pressed(bool on) { modifiers_.meta = on; }
    // Refers to the event's own member, so later setter calls show through it and it must not
    // outlive the event.
    const KeyModifiers& get_modifiers() const { return modifiers_; }
    // Replaces all four flags, including those set one by one before.
    void set_modifiers(const KeyModifiers& modifiers) { modifiers_ = modifiers; }

    static void _bind_methods(ClassBuilder<InputEventWithModifiers>& c);

  private:
    KeyModifiers modifiers_;
};

}  // namespace engine
