/*
 * Answers the action queries of an event by combining its virtual is_pressed, is_echo and
 * to_binding with a lookup in the input map. A subclass changes the pressed and released answers
 * by overriding those or is_action.
 */
#include "engine/input/input_event.hpp"

#include "engine/input/input_map.hpp"
#include "engine/object/class_builder.hpp"

namespace engine {

bool InputEvent::is_action(const StringName& action, bool exact_match) const {
    // An event without a key or button ends here as false and the map is not asked.
    const auto binding = to_binding();
    return binding && InputMap::get_singleton()->input_is_action(*binding, action, exact_match);
}

bool InputEvent::is_action_pressed(const StringName& action, bool allow_echo,
                                   bool exact_match) const {
    return is_pressed() && (allow_echo || !is_echo()) && is_action(action, exact_match);
}

bool InputEvent::is_action_released(const StringName& action, bool exact_match) const {
    // Events with no pressed state also get past the first test; mouse motion is still rejected
    // because is_action finds no binding.
    return !is_pressed() && is_action(action, exact_match);
}

float InputEvent::get_action_strength(const StringName& action, bool exact_match) const {
    return is_pressed() && is_action(action, exact_match) ? 1.0f : 0.0f;
}

void InputEvent::_bind_methods(ClassBuilder<InputEvent>& c) {
    c.doc("One input event: a key, a mouse button or motion, or an input action.");
    c.method("is_pressed", &InputEvent::is_pressed);
    c.method("is_echo", &InputEvent::is_echo);
    // The defaults repeat those of the C++ declaration, so change both together.
    c.method("is_action", &InputEvent::is_action, {"action", "exact_match"}).defaults({false});
    c.method("is_action_pressed", &InputEvent::is_action_pressed,
             {"action", "allow_echo", "exact_match"})
        .defaults({false, false});
    c.method("is_action_released", &InputEvent::is_action_released, {"action", "exact_match"})
        .defaults({false});
    c.method("get_action_strength", &InputEvent::get_action_strength, {"action", "exact_match"})
        .defaults({false});
    c.method("as_text", &InputEvent::as_text);
}

}  // namespace engine
