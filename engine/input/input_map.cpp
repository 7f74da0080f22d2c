/*
 * Stores the input actions with their bindings and answers which actions an input triggers.
 * Actions are kept in the order they were added, and index_ maps each name to its position, so the
 * two must change together. The methods that work on a single action reach it through find, and
 * load_default fills in the built-in GUI actions through the same calls other code uses. Matching
 * hands each binding to binding_matches until one fits.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>

#include "engine/output/output_sink.hpp"

namespace engine {

InputMap* InputMap::get_singleton() {
    static InputMap instance;
    return &instance;
}

const InputMap::Action* InputMap::find(const StringName& action) const {
    const auto it = index_.find(action);
    // The pointer leads into actions_, so do not keep it across a call that adds or erases
    // actions.
    return it == index_.end() ? nullptr : &actions_[it->second];
}

InputMap::Action* InputMap::find(const StringName& action) {
    const auto it = index_.find(action);
    return it == index_.end() ? nullptr : &actions_[it->second];
}

void InputMap::add_action(const StringName& action, float deadzone) {
    // An existing action keeps its bindings and its deadzone; the new deadzone is ignored.
    if (action.empty() || find(action)) return;
    // The size before the push is the position the new action gets: with two actions stored, it is
    // 2.
    index_.emplace(action, actions_.size());
    actions_.push_back(Action{action, deadzone, {}});
}

void InputMap::erase_action(const StringName& action) {
    const auto it = index_.find(action);
    if (it == index_.end()) return;
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves the later actions down by one, so their stored positions are stale. With three
    // actions, erasing position 1 moves the last from 2 to 1, and the index is rebuilt to match.
    index_.clear();
    for (std::size_t i = 0; i < actions_.size(); ++i) index_.emplace(actions_[i].name, i);
}

bool InputMap::has_action(const StringName& action) const {
    return find(action) != nullptr;
}

std::vector<StringName> InputMap::get_actions() const {
    std::vector<StringName> names;
    names.reserve(actions_.size());
    for (const Action& action : actions_) names.push_back(action.name);
    return names;
}

void InputMap::clear() {
    actions_.clear();
    index_.clear();
}

namespace {

struct BuiltinAction {
    const char* name;
    std::vector<KeyBinding> keys;
};

// The values follow the field order of KeyModifiers: shift, ctrl, alt, meta.
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kCtrlShift{true, true, false, false};

// The engine's built-in GUI actions and their default keys.
const std::vector<BuiltinAction>& builtin_actions() {
    // One key may serve several actions. Shift+Tab triggers both ui_focus_prev and ui_focus_next
    // unless the match is exact, since a plain Tab binding accepts additional modifiers.
    static const std::vector<BuiltinAction> table = {
        {"ui_accept", {{KEY_ENTER, {}}, {KEY_KP_ENTER, {}}, {KEY_SPACE, {}}}},
        {"ui_select", {{KEY_SPACE, {}}}},
        {"ui_cancel", {{KEY_ESCAPE, {}}}},
        {"ui_focus_next", {{KEY_TAB, {}}}},
        {"ui_focus_prev", {{KEY_TAB, kShift}}},
        {"ui_left", {{KEY_LEFT, {}}}},
        {"ui_right", {{KEY_RIGHT, {}}}},
        {"ui_up", {{KEY_UP, {}}}},
        {"ui_down", {{KEY_DOWN, {}}}},
        {"ui_page_up", {{KEY_PAGEUP, {}}}},
        {"ui_page_down", {{KEY_PAGEDOWN, {}}}},
        {"ui_home", {{KEY_HOME, {}}}},
        {"ui_end", {{KEY_END, {}}}},
        {"ui_cut", {{KEY_X, kCtrl}, {KEY_DELETE, kShift}}},
        {"ui_copy", {{KEY_C, kCtrl}, {KEY_INSERT, kCtrl}}},
        {"ui_paste", {{KEY_V, kCtrl}, {KEY_INSERT, kShift}}},
        {"ui_undo", {{KEY_Z, kCtrl}}},
        {"ui_redo", {{KEY_Z, kCtrlShift}, {KEY_Y, kCtrl}}},
        {"ui_text_backspace", {{KEY_BACKSPACE, {}}, {KEY_BACKSPACE, kShift}}},
        {"ui_text_backspace_word", {{KEY_BACKSPACE, kCtrl}}},
        {"ui_text_delete", {{KEY_DELETE, {}}}},
        {"ui_text_delete_word", {{KEY_DELETE, kCtrl}}},
        {"ui_text_newline", {{KEY_ENTER, {}}, {KEY_KP_ENTER, {}}}},
        {"ui_text_submit", {{KEY_ENTER, {}}, {KEY_KP_ENTER, {}}}},
        {"ui_text_caret_left", {{KEY_LEFT, {}}}},
        {"ui_text_caret_right", {{KEY_RIGHT, {}}}},
        {"ui_text_caret_up", {{KEY_UP, {}}}},
        {"ui_text_caret_down", {{KEY_DOWN, {}}}},
        {"ui_text_caret_line_start", {{KEY_HOME, {}}}},
        {"ui_text_caret_line_end", {{KEY_END, {}}}},
        {"ui_text_select_all", {{KEY_A, kCtrl}}},
        {"ui_text_indent", {{KEY_TAB, {}}}},
    };
    return table;
}

}  // namespace

void InputMap::load_default() {
    for (const BuiltinAction& action : builtin_actions()) {
        // An action that already exists is skipped whole, so its bindings stay as they are and a
        // second call adds nothing.
        if (find(StringName(action.name))) continue;
        // Must come before the bindings, because action_add_binding reports an error for an
        // unknown action.
        add_action(StringName(action.name));
        for (const KeyBinding& key : action.keys) action_add_binding(StringName(action.name), key);
    }
}

bool InputMap::is_builtin_action(const StringName& action) {
    // Asks the fixed table, not the stored actions, so the answer is the same before load_default
    // and after an erase.
    const auto& table = builtin_actions();
    return std::any_of(table.begin(), table.end(), [&](const BuiltinAction& entry) {
        return action == StringName(entry.name);
    });
}

void InputMap::action_add_binding(const StringName& action, const InputBinding& binding) {
    Action* entry = find(action);
    if (!entry) {
        push_error("InputMap: the action \"" + action.str() + "\" does not exist");
        return;
    }
    // Equality includes the modifiers: Tab and Shift+Tab are two bindings, while adding Tab twice
    // keeps one.
    if (std::find(entry->bindings.begin(), entry->bindings.end(), binding) ==
        entry->bindings.end()) {
        entry->bindings.push_back(binding);
    }
}

void InputMap::action_erase_binding(const StringName& action, const InputBinding& binding) {
    // An unknown action or binding is ignored without an error, unlike when adding.
    if (Action* entry = find(action)) std::erase(entry->bindings, binding);
}

void InputMap::action_erase_bindings(const StringName& action) {
    if (Action* entry = find(action)) entry->bindings.clear();
}

std::vector<InputBinding> InputMap::action_get_bindings(const StringName& action) const {
    const Action* entry = find(action);
    // Returns a copy, so changing the result does not change the action; an unknown action gives
    // an empty list.
    return entry ? entry->bindings : std::vector<InputBinding>();
}

float InputMap::action_get_deadzone(const StringName& action) const {
    const Action* entry = find(action);
    // An unknown action reports 0, the same as an action whose deadzone is 0.
    return entry ? entry->deadzone : 0.0f;
}

void InputMap::action_set_deadzone(const StringName& action, float deadzone) {
    if (Action* entry = find(action)) entry->deadzone = deadzone;
}

bool InputMap::input_is_action(const InputBinding& input, const StringName& action,
                               bool exact_match) const {
    const Action* entry = find(action);
    if (!entry) return false;
    return std::any_of(
        entry->bindings.begin(), entry->bindings.end(),
        [&](const InputBinding& binding) { return binding_matches(binding, input, exact_match); });
}

std::vector<StringName> InputMap::actions_for_input(const InputBinding& input,
                                                    bool exact_match) const {
    std::vector<StringName> out;
    for (const Action& action : actions_) {
        for (const InputBinding& binding : action.bindings) {
            if (binding_matches(binding, input, exact_match)) {
                out.push_back(action.name);
                // Lists an action once even if several of its bindings match: without exact,
                // Shift+Backspace fits both bindings of ui_text_backspace.
                break;
            }
        }
    }
    return out;
}

}  // namespace engine
