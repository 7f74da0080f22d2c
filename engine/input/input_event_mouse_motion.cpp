/*
 * Registers the movement since the previous event by name, as a getter, a setter and a property
 * that ties the two together.
 */
#include "engine/input/input_event_mouse_motion.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventMouseMotion::_bind_methods(ClassBuilder<InputEventMouseMotion>& c) {
    c.doc("The mouse moving.");
    c.method("get_relative", &InputEventMouseMotion::get_relative);
    c.method("set_relative", &InputEventMouseMotion::set_relative, {"relative"});
    c.property("relative", "get_relative", "set_relative");
}

}  // namespace engine
