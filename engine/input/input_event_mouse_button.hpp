/*
 * Stores which mouse button changed, whether it went down and whether it was a double click, and
 * joins the button with the inherited modifiers for action matching and text.
 */
#pragma once

#include "engine/input/input_event_mouse.hpp"

namespace engine {

// A mouse button going down or up (wheel steps are buttons too).
class InputEventMouseButton : public InputEventMouse {
    VX_CLASS(InputEventMouseButton, InputEventMouse)

  public:
    MouseButton get_button_index() const { return button_; }
    void set_button_index(MouseButton button) { button_ = button; }
    void set_pressed(bool pressed) { pressed_ = pressed; }
    bool is_double_click() const { return double_click_; }
    // Independent of pressed_: setting a double click does not mark the button as down.
    void set_double_click(bool on) { double_click_ = on; }

    bool is_pressed() const override { return pressed_; }
    std::optional<InputBinding> to_binding() const override {
        // Position and double click are not part of the binding, so they have no effect on action
        // matching.
        return MouseButtonBinding{button_, get_modifiers()};
    }
    String as_text() const override {
        return input_binding_to_string(MouseButtonBinding{button_, get_modifiers()});
    }

    static void _bind_methods(ClassBuilder<InputEventMouseButton>& c);

  private:
    MouseButton button_ = MOUSE_BUTTON_NONE;
    bool pressed_ = false;
    bool double_click_ = false;
};

}  // namespace engine
