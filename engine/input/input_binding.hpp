#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "engine/input/key.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// The modifier keys held with a key or button.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    bool operator==(const KeyModifiers&) const = default;
    // Every modifier of `required` is held here (others may be held too).
    bool contains(const KeyModifiers& required) const {
        return (!required.shift || shift) && (!required.ctrl || ctrl) && (!required.alt || alt) &&
               (!required.meta || meta);
    }
};

struct KeyBinding {
    Key keycode = KEY_NONE;
    KeyModifiers modifiers;
    bool operator==(const KeyBinding&) const = default;
};

struct MouseButtonBinding {
    MouseButton button = MOUSE_BUTTON_NONE;
    KeyModifiers modifiers;
    bool operator==(const MouseButtonBinding&) const = default;
};

// What an input action listens to: one key or one mouse button, each with
// the modifiers it needs. Input events are matched against these.
using InputBinding = std::variant<KeyBinding, MouseButtonBinding>;

// "A", "Space", "Ctrl+S", "Shift+MouseLeft": modifiers joined by "+" before
// the key or button name (names as in key.hpp, any letter case). Nothing when
// a part names no key, button or modifier.
std::optional<InputBinding> parse_input_binding(std::string_view text);
String input_binding_to_string(const InputBinding& binding);

// Whether an input (a key or button with the modifiers held at the time)
// triggers `binding`. Same key or button, and then: with `exact`, the same
// modifiers; without, at least the binding's modifiers. A modifier key's
// own flag is not counted (pressing Shift sets the shift flag).
bool binding_matches(const InputBinding& binding, const InputBinding& input, bool exact);

}  // namespace engine
