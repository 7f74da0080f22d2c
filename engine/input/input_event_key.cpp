/*
 * Registers the key event's accessors by name, with keycode also as a property over its getter and
 * setter. For pressed and echo it adds the setters, while InputEvent registers is_pressed and
 * is_echo.
 */
#include "engine/input/input_event_key.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventKey::_bind_methods(ClassBuilder<InputEventKey>& c) {
    c.doc("A key going down or up; held keys repeat as echo events.");
    c.method("get_keycode", &InputEventKey::get_keycode);
    c.method("set_keycode", &InputEventKey::set_keycode, {"keycode"});
    c.property("keycode", "get_keycode", "set_keycode");
    c.method("get_unicode", &InputEventKey::get_unicode);
    c.method("set_unicode", &InputEventKey::set_unicode, {"unicode"});
    c.method("set_pressed", &InputEventKey::set_pressed, {"pressed"});
    c.method("set_echo", &InputEventKey::set_echo, {"echo"});
}

}  // namespace engine
