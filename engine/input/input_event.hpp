#pragma once

#include <optional>

#include "engine/input/input_binding.hpp"
#include "engine/object/ref_counted.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// One input event: a key, a mouse button or motion, or an input action.
// Events reach the nodes' _input, the GUI and _unhandled_input callbacks;
// the action queries tell whether the event is one of the project's input
// actions (through the input map's bindings).
class InputEvent : public RefCounted {
    VX_CLASS(InputEvent, RefCounted)

  public:
    virtual bool is_pressed() const { return false; }
    virtual bool is_echo() const { return false; }
    // The key or button this event is about, for matching bindings; nothing
    // for events without one (motion, actions).
    virtual std::optional<InputBinding> to_binding() const { return std::nullopt; }

    // Whether the event triggers the action (press or release alike).
    virtual bool is_action(const StringName& action, bool exact_match = false) const;
    // A press of the action; echoes of a held key count only with allow_echo.
    bool is_action_pressed(const StringName& action, bool allow_echo = false,
                           bool exact_match = false) const;
    bool is_action_released(const StringName& action, bool exact_match = false) const;
    virtual float get_action_strength(const StringName& action, bool exact_match = false) const;
    virtual String as_text() const { return {}; }

    static void _bind_methods(ClassBuilder<InputEvent>& c);
};

}  // namespace engine
