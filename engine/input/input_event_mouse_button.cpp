/*
 * Registers the button event's accessors by name, with button_index also as a property. The setter
 * for pressed is added here, while its getter is_pressed is registered by InputEvent.
 */
#include "engine/input/input_event_mouse_button.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventMouseButton::_bind_methods(ClassBuilder<InputEventMouseButton>& c) {
    c.doc("A mouse button going down or up.");
    c.method("get_button_index", &InputEventMouseButton::get_button_index);
    c.method("set_button_index", &InputEventMouseButton::set_button_index, {"button_index"});
    c.property("button_index", "get_button_index", "set_button_index");
    c.method("set_pressed", &InputEventMouseButton::set_pressed, {"pressed"});
    c.method("is_double_click", &InputEventMouseButton::is_double_click);
    c.method("set_double_click", &InputEventMouseButton::set_double_click, {"double_click"});
}

}  // namespace engine
