#pragma once

#include <cstdint>

#include "engine/input/mouse_button_mask.hpp"
#include "engine/scene/control.hpp"

namespace engine {

// The behaviour every button shares, without a look of its own. A press of
// a mouse button in button_mask inside the button (or ui_accept while it
// has the focus) holds it down: button_down, then on the release button_up.
// The button acts (pressed; a toggle button first flips and emits toggled)
// on the press in ACTION_MODE_BUTTON_PRESS and on a release inside in
// ACTION_MODE_BUTTON_RELEASE (the default); a release outside does nothing
// more. While held, moving out and back in decides where the release lands.
// A disabled button neither changes nor emits; a release still ends a hold.
class BaseButton : public Control {
    VX_CLASS(BaseButton, Control)

  public:
    enum ActionMode { ACTION_MODE_BUTTON_PRESS = 0, ACTION_MODE_BUTTON_RELEASE = 1 };
    enum DrawMode {
        DRAW_NORMAL = 0,
        DRAW_PRESSED = 1,
        DRAW_HOVER = 2,
        DRAW_DISABLED = 3,
        DRAW_HOVER_PRESSED = 4,
    };

    BaseButton();

    bool is_disabled() const { return disabled_; }
    // Disabling also ends a hold in progress (and a plain button's pressed state).
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return toggle_mode_; }
    // Leaving toggle mode clears the toggled state without a signal.
    void set_toggle_mode(bool enabled);
    // A toggle button's state, or whether a plain button is held down now.
    bool is_pressed() const { return toggle_mode_ ? toggled_on_ : press_attempt_; }
    // Acts only in toggle mode: changes the state and emits toggled, never pressed.
    void set_pressed(bool pressed);
    // The same without the signal.
    void set_pressed_no_signal(bool pressed);
    ActionMode get_action_mode() const { return action_mode_; }
    void set_action_mode(ActionMode mode) { action_mode_ = mode; }
    std::int64_t get_button_mask() const { return button_mask_; }
    void set_button_mask(std::int64_t mask) { button_mask_ = mask; }
    bool is_keep_pressed_outside() const { return keep_pressed_outside_; }
    void set_keep_pressed_outside(bool keep) { keep_pressed_outside_ = keep; }
    bool is_hovered() const { return hovering_; }
    // The state the look follows.
    DrawMode get_draw_mode() const;

    // Called when the button acts and when a toggle button flips, before the
    // signals; extension classes override them.
    virtual void _pressed() {}
    virtual void _toggled(bool /*toggled_on*/) {}

    static void _bind_methods(ClassBuilder<BaseButton>& c);

  protected:
    void gui_input_internal(const Ref<InputEvent>& event) override;
    void mouse_entered_internal() override;
    void mouse_exited_internal() override;
    void visibility_changed_internal() override;

  private:
    // A press or release that the button listens to (mouse or ui_accept).
    void on_action_event(const Ref<InputEvent>& event, bool is_mouse, bool inside);
    void emit_pressed();
    void emit_toggled(bool toggled_on);
    void end_hold();

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;
    ActionMode action_mode_ = ACTION_MODE_BUTTON_RELEASE;
    std::int64_t button_mask_ = MOUSE_BUTTON_MASK_LEFT;
    bool keep_pressed_outside_ = false;
    // A press went down on the button and is not released yet.
    bool press_attempt_ = false;
    // The held press is over the button now (its release would act).
    bool pressing_inside_ = false;
    bool hovering_ = false;
};

template <>
struct VariantCaster<BaseButton::ActionMode> : IntEnumCaster<BaseButton::ActionMode> {};
template <>
struct VariantCaster<BaseButton::DrawMode> : IntEnumCaster<BaseButton::DrawMode> {};

}  // namespace engine
