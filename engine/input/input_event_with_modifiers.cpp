/*
 * Registers a getter and a setter by name for each of the four modifier flags. Each pair works on
 * one flag and leaves the other three alone; get_modifiers and set_modifiers, which handle all
 * four at once, are not registered here.
 */
#include "engine/input/input_event_with_modifiers.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventWithModifiers::_bind_methods(ClassBuilder<InputEventWithModifiers>& c) {
    c.doc("An input event with the modifier keys held at the time.");
    c.method("is_shift_pressed", &InputEventWithModifiers::is_shift_pressed);
    c.method("set_shift_pressed", &InputEventWithModifiers::set_shift_pressed, {"pressed"});
    c.method("is_ctrl_pressed", &InputEventWithModifiers::is_ctrl_pressed);
    c.method("set_ctrl_pressed", &InputEventWithModifiers::set_ctrl_pressed, {"pressed"});
    c.method("is_alt_pressed", &InputEventWithModifiers::is_alt_pressed);
    c.method("set_alt_pressed", &InputEventWithModifiers::set_alt_pressed, {"pressed"});
    c.method("is_meta_pressed", &InputEventWithModifiers::is_meta_pressed);
    c.method("set_meta_pressed", &InputEventWithModifiers::set_meta_pressed, {"pressed"});
}

}  // namespace engine
