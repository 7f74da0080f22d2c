#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/input_binding.hpp"
#include "engine/variant/string_name.hpp"

namespace engine {

// The named input actions and the keys and buttons bound to each, filled from
// the game project's input section at start-up. Game code reads actions by
// name ("fire_gun", "dock"); the bindings decide which keys drive them.
class InputMap {
  public:
    static InputMap* get_singleton();

    // Adds an action without bindings; an existing action is left as it is.
    void add_action(const StringName& action, float deadzone = 0.5f);
    void erase_action(const StringName& action);
    bool has_action(const StringName& action) const;
    // In the order the actions were added.
    std::vector<StringName> get_actions() const;
    void clear();
    // Adds the engine's built-in "ui_*" actions (ui_accept, ui_cancel, the
    // arrows, focus moves and the text-editing keys) with their default keys;
    // actions that exist already are left as they are.
    void load_default();
    // Whether the action is one of the built-in ones.
    static bool is_builtin_action(const StringName& action);

    // Adds a binding to an existing action (errors for an unknown one); a
    // binding the action already has is not added twice.
    void action_add_binding(const StringName& action, const InputBinding& binding);
    void action_erase_binding(const StringName& action, const InputBinding& binding);
    void action_erase_bindings(const StringName& action);
    // Empty for an unknown action.
    std::vector<InputBinding> action_get_bindings(const StringName& action) const;
    float action_get_deadzone(const StringName& action) const;
    void action_set_deadzone(const StringName& action, float deadzone);

    // Whether `input` triggers `action` (false for an unknown action).
    bool input_is_action(const InputBinding& input, const StringName& action,
                         bool exact_match = false) const;
    // Every action that `input` triggers, in action order.
    std::vector<StringName> actions_for_input(const InputBinding& input,
                                              bool exact_match = false) const;

  private:
    InputMap() = default;

    struct Action {
        StringName name;
        float deadzone = 0.5f;
        std::vector<InputBinding> bindings;
    };

    const Action* find(const StringName& action) const;
    Action* find(const StringName& action);

    std::vector<Action> actions_;
    std::unordered_map<StringName, std::size_t> index_;
};

}  // namespace engine
