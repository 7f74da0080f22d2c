#pragma once

#include "engine/input/input_event.hpp"

namespace engine {

// An input action pressed or released directly, without a key: what
// synthetic input feeds when it acts by action name.
class InputEventAction : public InputEvent {
    VX_CLASS(InputEventAction, InputEvent)

  public:
    const StringName& get_action() const { return action_; }
    void set_action(const StringName& action) { action_ = action; }
    void set_pressed(bool pressed) { pressed_ = pressed; }
    float get_strength() const { return strength_; }
    void set_strength(float strength) { strength_ = strength; }

    bool is_pressed() const override { return pressed_; }
    // Exact or not, an action event is exactly its own action.
    bool is_action(const StringName& action, bool) const override { return action == action_; }
    float get_action_strength(const StringName& action, bool) const override {
        return pressed_ && action == action_ ? strength_ : 0.0f;
    }
    String as_text() const override { return action_.str(); }

    static void _bind_methods(ClassBuilder<InputEventAction>& c);

  private:
    StringName action_;
    bool pressed_ = false;
    float strength_ = 1.0f;
};

}  // namespace engine
