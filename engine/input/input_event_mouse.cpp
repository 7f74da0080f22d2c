/*
 * Registers the two mouse positions by name, each as a getter, a setter and a property that refers
 * to both by their registered names, so renaming a method means changing its property line too.
 */
#include "engine/input/input_event_mouse.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventMouse::_bind_methods(ClassBuilder<InputEventMouse>& c) {
    c.doc("An event of the mouse at a position in the viewport.");
    c.method("get_position", &InputEventMouse::get_position);
    c.method("set_position", &InputEventMouse::set_position, {"position"});
    c.property("position", "get_position", "set_position");
    c.method("get_global_position", &InputEventMouse::get_global_position);
    c.method("set_global_position", &InputEventMouse::set_global_position, {"position"});
    c.property("global_position", "get_global_position", "set_global_position");
}

}  // namespace engine
