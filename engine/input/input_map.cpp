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
    return it == index_.end() ? nullptr : &actions_[it->second];
}

InputMap::Action* InputMap::find(const StringName& action) {
    const auto it = index_.find(action);
    return it == index_.end() ? nullptr : &actions_[it->second];
}

void InputMap::add_action(const StringName& action, float deadzone) {
    if (action.empty() || find(action)) return;
    index_.emplace(action, actions_.size());
    actions_.push_back(Action{action, deadzone, {}});
}

void InputMap::erase_action(const StringName& action) {
    const auto it = index_.find(action);
    if (it == index_.end()) return;
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(it->second));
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

void InputMap::action_add_binding(const StringName& action, const InputBinding& binding) {
    Action* entry = find(action);
    if (!entry) {
        push_error("InputMap: the action \"" + action.str() + "\" does not exist");
        return;
    }
    if (std::find(entry->bindings.begin(), entry->bindings.end(), binding) ==
        entry->bindings.end()) {
        entry->bindings.push_back(binding);
    }
}

void InputMap::action_erase_binding(const StringName& action, const InputBinding& binding) {
    if (Action* entry = find(action)) std::erase(entry->bindings, binding);
}

void InputMap::action_erase_bindings(const StringName& action) {
    if (Action* entry = find(action)) entry->bindings.clear();
}

std::vector<InputBinding> InputMap::action_get_bindings(const StringName& action) const {
    const Action* entry = find(action);
    return entry ? entry->bindings : std::vector<InputBinding>();
}

float InputMap::action_get_deadzone(const StringName& action) const {
    const Action* entry = find(action);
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
                break;
            }
        }
    }
    return out;
}

}  // namespace engine
