/*
 * Converts binding text to a key or mouse button with modifiers and back, and decides whether an
 * input triggers a binding. Parsing cuts the text at each plus sign, takes the last part as the
 * key or button and the earlier parts as modifiers. Matching compares the code first and the
 * modifiers second, with one helper shared by keys and buttons. No state is kept between calls.
 */
#include "engine/input/input_binding.hpp"

#include <vector>

namespace engine {

namespace {

// Folds only A to Z, so the result does not depend on the locale; other bytes must be equal as
// they are.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Each return sets the flag and reports success in one assignment. Naming a modifier twice is
// harmless: "Shift+Shift+A" gives the same binding as "Shift+A".
bool apply_modifier(std::string_view name, KeyModifiers& modifiers) {
    if (same_ignoring_case(name, "Shift")) return modifiers.shift = true;
    if (same_ignoring_case(name, "Ctrl")) return modifiers.ctrl = true;
    if (same_ignoring_case(name, "Alt")) return modifiers.alt = true;
    if (same_ignoring_case(name, "Meta")) return modifiers.meta = true;
    return false;
}

// The modifiers as they count for a key: a modifier key does not need its
// own flag.
KeyModifiers effective(const KeyModifiers& modifiers, Key key) {
    KeyModifiers out = modifiers;
    if (key == KEY_SHIFT) out.shift = false;
    if (key == KEY_CTRL) out.ctrl = false;
    if (key == KEY_ALT) out.alt = false;
    if (key == KEY_META) out.meta = false;
    return out;
}

bool modifiers_match(const KeyModifiers& binding, const KeyModifiers& input, bool exact) {
    // Without exact, a Ctrl+S binding is also triggered by Ctrl+Shift+S; with exact, the
    // additional Shift rules it out.
    return exact ? binding == input : input.contains(binding);
}

}  // namespace

std::optional<InputBinding> parse_input_binding(std::string_view text) {
    std::vector<std::string_view> parts;
    text = trim(text);
    if (text.empty()) return std::nullopt;
    // "Ctrl+S" yields "Ctrl" and then "S". The last round finds no plus and takes the rest of the
    // text, so parts holds at least one entry when back() is read below.
    while (true) {
        const std::size_t plus = text.find('+');
        parts.push_back(trim(text.substr(0, plus)));
        if (plus == std::string_view::npos) break;
        text = text.substr(plus + 1);
    }
    KeyModifiers modifiers;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!apply_modifier(parts[i], modifiers)) return std::nullopt;
    }
    const std::string_view name = parts.back();
    // Keys are looked up before buttons, so a name known to both would become a key.
    if (const auto key = find_key_by_name(name)) return KeyBinding{*key, modifiers};
    if (const auto button = find_mouse_button_by_name(name))
        return MouseButtonBinding{*button, modifiers};
    return std::nullopt;
}

String input_binding_to_string(const InputBinding& binding) {
    const auto prefix = [](const KeyModifiers& m) {
        String out;
        if (m.shift) out += "Shift+";
        if (m.ctrl) out += "Ctrl+";
        if (m.alt) out += "Alt+";
        if (m.meta) out += "Meta+";
        return out;
    };
    if (const auto* key = std::get_if<KeyBinding>(&binding)) {
        const std::string_view name = key_name(key->keycode);
        return prefix(key->modifiers) +
               (name.empty() ? std::to_string(key->keycode) : String(name));
    }
    const auto& button = std::get<MouseButtonBinding>(binding);
    const std::string_view name = mouse_button_name(button.button);
    return prefix(button.modifiers) +
           (name.empty() ? "Mouse" + std::to_string(button.button) : String(name));
}

bool binding_matches(const InputBinding& binding, const InputBinding& input, bool exact) {
    if (const auto* key = std::get_if<KeyBinding>(&binding)) {
        const auto* other = std::get_if<KeyBinding>(&input);
        // Both sides drop the flag of the key itself. A plain Shift binding therefore matches a
        // Shift press that arrives with its shift flag set, even with exact.
        return other && other->keycode == key->keycode &&
               modifiers_match(effective(key->modifiers, key->keycode),
                               effective(other->modifiers, key->keycode), exact);
    }
    const auto& button = std::get<MouseButtonBinding>(binding);
    const auto* other = std::get_if<MouseButtonBinding>(&input);
    return other && other->button == button.button &&
           modifiers_match(button.modifiers, other->modifiers, exact);
}

}  // namespace engine
