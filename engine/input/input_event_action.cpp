/*
 * Registers the action event's accessors by name, with action and strength also as properties
 * built on their getter and setter.
 */
#include "engine/input/input_event_action.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void InputEventAction::_bind_methods(ClassBuilder<InputEventAction>& c) {
    c.doc("An input action pressed or released directly.");
    c.method("get_action", &InputEventAction::get_action);
    c.method("set_action", &InputEventAction::set_action, {"action"});
    c.property("action", "get_action", "set_action");
    // Just the setter is registered here; the matching is_pressed is registered by InputEvent.
    c.method("set_pressed", &InputEventAction::set_pressed, {"pressed"});
    c.method("get_strength", &InputEventAction::get_strength);
    c.method("set_strength", &InputEventAction::set_strength, {"strength"});
    c.property("strength", "get_strength", "set_strength");
}

}  // namespace engine
