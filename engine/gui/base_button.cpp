/*
 * Turns mouse and ui_accept input into presses, toggles and their signals. gui_input_internal()
 * filters the events and on_action_event() runs the press and release sequence. press_attempt_
 * says that a hold is under way and pressing_inside_ whether it would still count; toggled_on_
 * outlives the hold. Handlers may destroy the button, so code that goes on after emitting checks
 * that it is still alive.
 */
#include "engine/gui/base_button.hpp"

#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"

namespace engine {

BaseButton::BaseButton() {
    set_focus_mode(FOCUS_ALL);
    set_mouse_filter(MOUSE_FILTER_STOP);
}

void BaseButton::set_disabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    // Drops a hold without emitting button_up; the later release finds no press attempt.
    if (disabled_) {
        press_attempt_ = false;
        pressing_inside_ = false;
    }
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool enabled) {
    if (toggle_mode_ == enabled) return;
    toggle_mode_ = enabled;
    // Leaving toggle mode clears the toggled state without emitting toggled.
    if (!enabled) toggled_on_ = false;
    queue_redraw();
}

// Ignored outside toggle mode, and silent when nothing changes. The signal goes last, after the
// state is stored, since a handler may read the state or destroy the button.
void BaseButton::set_pressed(bool pressed) {
    if (!toggle_mode_ || toggled_on_ == pressed) return;
    toggled_on_ = pressed;
    queue_redraw();
    emit_toggled(pressed);
}

void BaseButton::set_pressed_no_signal(bool pressed) {
    if (!toggle_mode_ || toggled_on_ == pressed) return;
    toggled_on_ = pressed;
    queue_redraw();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DRAW_DISABLED;
    const bool on = toggle_mode_ && toggled_on_;
    // Hover counts only while no press is held; during a hold the look depends on the press alone.
    if (!press_attempt_ && hovering_) return on ? DRAW_HOVER_PRESSED : DRAW_HOVER;
    bool pressing = on;
    if (press_attempt_) {
        // Held over the button it looks pressed; a toggled one looks the opposite.
        pressing = pressing_inside_ || keep_pressed_outside_;
        // A toggled button held inside gives DRAW_NORMAL, a preview of its state after release;
        // dragged outside it returns to DRAW_PRESSED.
        if (on) pressing = !pressing;
    }
    return pressing ? DRAW_PRESSED : DRAW_NORMAL;
}

// The virtual runs before the signal and may destroy the button. The id is therefore taken first,
// and the signal is skipped if the object is gone.
void BaseButton::emit_pressed() {
    const ObjectId self = get_instance_id();
    call_virtual(*this, "_pressed", &BaseButton::_pressed);
    if (ObjectDB::is_alive(self)) emit_signal("pressed");
}

void BaseButton::emit_toggled(bool toggled_on) {
    const ObjectId self = get_instance_id();
    call_virtual(*this, "_toggled", &BaseButton::_toggled, toggled_on);
    if (ObjectDB::is_alive(self)) emit_signal("toggled", toggled_on);
}

void BaseButton::end_hold() {
    press_attempt_ = false;
    pressing_inside_ = false;
    queue_redraw();
}

// A normal click emits button_down on the press, then pressed and button_up on the release. With
// ACTION_MODE_BUTTON_PRESS, pressed follows button_down at once. In toggle mode toggled comes just
// before pressed.
void BaseButton::on_action_event(const Ref<InputEvent>& event, bool is_mouse, bool inside) {
    const ObjectId self = get_instance_id();
    const auto gone = [&] { return !ObjectDB::is_alive(self); };
    const bool down = event->is_pressed();
    if (down) {
        // A mouse press counts only over the button; ui_accept anywhere.
        if (is_mouse && !inside) return;
        press_attempt_ = true;
        pressing_inside_ = true;
        queue_redraw();
        emit_signal("button_down");
        if (gone()) return;
    } else if (is_mouse && !inside && !keep_pressed_outside_) {
        // Released outside, the press no longer acts, but button_up is still emitted below. With
        // keep_pressed_outside_ the flag stays true and the release acts.
        pressing_inside_ = false;
    }

    const bool acts = down ? action_mode_ == ACTION_MODE_BUTTON_PRESS
                           : action_mode_ == ACTION_MODE_BUTTON_RELEASE;
    // press_attempt_ is read again after button_down because a handler that disables the button
    // clears it, which cancels the action.
    if (press_attempt_ && pressing_inside_ && acts) {
        if (toggle_mode_) {
            if (down) {
                // Acting on the press ends the hold for the look; the
                // release then only emits button_up.
                pressing_inside_ = false;
            }
            // Flipped before the signals, so handlers of toggled and pressed both see the new
            // state.
            toggled_on_ = !toggled_on_;
            queue_redraw();
            emit_toggled(toggled_on_);
            if (gone()) return;
        }
        emit_pressed();
        if (gone()) return;
    }

    if (!down && press_attempt_) {
        // The hold ends before button_up is emitted, so a handler finds the button at rest and no
        // member is touched afterwards.
        end_hold();
        emit_signal("button_up");
    }
}

void BaseButton::gui_input_internal(const Ref<InputEvent>& event) {
    if (const auto* motion = cast_to<InputEventMouseMotion>(event.ptr())) {
        // Dragging out and back in during a hold turns the press off and on again, so only where
        // the release happens matters.
        if (press_attempt_ && !disabled_ && !keep_pressed_outside_) {
            const bool inside = Rect2(Vector2(), get_size()).has_point(motion->get_position());
            if (inside != pressing_inside_) {
                pressing_inside_ = inside;
                queue_redraw();
            }
        }
        return;
    }
    const auto* button = cast_to<InputEventMouseButton>(event.ptr());
    const bool masked =
        button && (button_mask_ & mouse_button_to_mask(button->get_button_index())) != 0;
    // Echoes are left out so that holding the key down does not press repeatedly. The release of
    // the key passes as well, which is what completes a press.
    const bool accept_key = !button && event->is_action("ui_accept") && !event->is_echo() &&
                            cast_to<InputEventKey>(event.ptr()) != nullptr;
    if (!masked && !accept_key) return;
    if (disabled_) {
        // Nothing changes and nothing is emitted, but a release ends a hold.
        if (!event->is_pressed()) end_hold();
        return;
    }
    if (accept_key) accept_event();
    const bool inside =
        button && Rect2(Vector2(), get_size()).has_point(button->get_position());
    on_action_event(event, button != nullptr, inside);
}

// hovering_ affects only the look; whether a press counts is decided from the event's own
// position.
void BaseButton::mouse_entered_internal() {
    hovering_ = true;
    queue_redraw();
}

void BaseButton::mouse_exited_internal() {
    hovering_ = false;
    queue_redraw();
}

void BaseButton::visibility_changed_internal() {
    Control::visibility_changed_internal();
    // A hidden button can no longer be released over.
    if (!is_visible_in_tree()) {
        press_attempt_ = false;
        pressing_inside_ = false;
        hovering_ = false;
    }
}

// The names _pressed and _toggled must match the strings passed to call_virtual() above. The
// toggled state is the property button_pressed, while pressed names the signal.
void BaseButton::_bind_methods(ClassBuilder<BaseButton>& c) {
    c.doc("The behaviour shared by every button: presses, releases, toggling and their signals.");
    c.method("is_disabled", &BaseButton::is_disabled);
    c.method("set_disabled", &BaseButton::set_disabled, {"disabled"});
    c.property("disabled", "is_disabled", "set_disabled");
    c.method("is_toggle_mode", &BaseButton::is_toggle_mode);
    c.method("set_toggle_mode", &BaseButton::set_toggle_mode, {"enabled"});
    c.property("toggle_mode", "is_toggle_mode", "set_toggle_mode");
    c.method("is_pressed", &BaseButton::is_pressed);
    c.method("set_pressed", &BaseButton::set_pressed, {"pressed"});
    c.property("button_pressed", "is_pressed", "set_pressed");
    c.method("set_pressed_no_signal", &BaseButton::set_pressed_no_signal, {"pressed"});
    c.method("get_action_mode", &BaseButton::get_action_mode);
    c.method("set_action_mode", &BaseButton::set_action_mode, {"mode"});
    c.property("action_mode", "get_action_mode", "set_action_mode");
    c.method("get_button_mask", &BaseButton::get_button_mask);
    c.method("set_button_mask", &BaseButton::set_button_mask, {"mask"});
    c.property("button_mask", "get_button_mask", "set_button_mask");
    c.method("is_keep_pressed_outside", &BaseButton::is_keep_pressed_outside);
    c.method("set_keep_pressed_outside", &BaseButton::set_keep_pressed_outside, {"enabled"});
    c.property("keep_pressed_outside", "is_keep_pressed_outside", "set_keep_pressed_outside");
    c.method("is_hovered", &BaseButton::is_hovered);
    c.method("get_draw_mode", &BaseButton::get_draw_mode);
    c.virtual_method("_pressed", &BaseButton::_pressed);
    c.virtual_method("_toggled", &BaseButton::_toggled, {"toggled_on"});
    c.signal("pressed");
    c.signal("button_down");
    c.signal("button_up");
    c.signal<bool>("toggled", {"toggled_on"});
}

}  // namespace engine
