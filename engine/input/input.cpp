/*
 * Turns input events into state that game code can poll. parse_input_event() updates the held
 * keys, buttons and mouse position, passes bindings on to press() and release(), and queues the
 * event for take_pending_events(). Each action keeps the list of sources holding it and goes up
 * only when the last one lets go, or when it is released from code. Presses and releases are
 * stamped with frame numbers, which the "just" queries compare with the engine's counters.
 */
#include "engine/input/input.hpp"

#include <algorithm>

#include "engine/input/input_event_action.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Mouse buttons share the source list with key codes; this bit keeps them apart.
constexpr std::int64_t kMouseSource = std::int64_t{1} << 40;

// Button 1 gives 2 and button 31 the top bit; other numbers give 0, as a shift by 32 or more would
// be undefined. A zero bit leaves the button mask unchanged.
std::uint32_t button_bit(MouseButton button) {
    return button >= 1 && button <= 31 ? (std::uint32_t{1} << static_cast<unsigned>(button)) : 0;
}

}  // namespace

Input* Input::get_singleton() {
    static Input instance;
    return &instance;
}

bool Input::check_action(const StringName& action) const {
    if (InputMap::get_singleton()->has_action(action)) return true;
    // Polled every frame, so a missing action would flood the log: say it once.
    if (warned_.insert(action).second) {
        push_error("Input: the input action \"" + action.str() + "\" does not exist");
    }
    return false;
}

// Stamps are the frame counters plus one, so a change belongs to the frame after it. A press at
// process count 41 is stamped 42: it matches in the process frame numbered 42 and no longer at 43.
// Between frames, with the count still at 41, the + 1 makes it match already. Physics frames have
// their own stamp because the two counters advance separately.
bool Input::stamped_now(std::uint64_t physics_stamp, std::uint64_t process_stamp) const {
    const Engine* engine = Engine::get_singleton();
    if (engine->is_in_physics_frame()) return physics_stamp == engine->get_physics_frames();
    if (engine->is_in_process_frame()) return process_stamp == engine->get_process_frames();
    return process_stamp == engine->get_process_frames() + 1;
}

bool Input::is_action_pressed(const StringName& action, bool exact_match) const {
    if (!check_action(action)) return false;
    const auto it = actions_.find(action);
    return it != actions_.end() && it->second.pressed && (!exact_match || it->second.exact);
}

bool Input::is_action_just_pressed(const StringName& action, bool exact_match) const {
    if (!check_action(action)) return false;
    const auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    const ActionState& state = it->second;
    // `pressed` must still hold, so a tap that is pressed and released before the next frame shows
    // up only as just released.
    return state.pressed && (!exact_match || state.exact) &&
           stamped_now(state.pressed_physics_frame, state.pressed_process_frame);
}

bool Input::is_action_just_released(const StringName& action, bool exact_match) const {
    if (!check_action(action)) return false;
    const auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    const ActionState& state = it->second;
    // Releasing leaves `exact` alone, so here it still tells how the press that has just ended was
    // matched.
    return !state.pressed && (!exact_match || state.exact) &&
           stamped_now(state.released_physics_frame, state.released_process_frame);
}

float Input::get_action_strength(const StringName& action, bool exact_match) const {
    // at() cannot throw here, because is_action_pressed() is true only when the action has an
    // entry.
    return is_action_pressed(action, exact_match) ? actions_.at(action).strength : 0.0f;
}

bool Input::is_key_pressed(Key key) const {
    return keys_.contains(key);
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    const std::uint32_t bit = button_bit(button);
    return bit != 0 && (mouse_buttons_ & bit) != 0;
}

bool Input::is_anything_pressed() const {
    if (!keys_.empty() || mouse_buttons_ != 0) return true;
    // Actions are searched too, since action_press() can hold one with no key or button down.
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const auto& entry) { return entry.second.pressed; });
}

void Input::press(const StringName& action, std::int64_t source, float strength, bool exact) {
    ActionState& state = actions_[action];
    // A source is listed once however often it presses, so one release is enough to remove it.
    if (std::find(state.sources.begin(), state.sources.end(), source) == state.sources.end()) {
        state.sources.push_back(source);
    }
    // The latest press sets the strength even if the action is already held: 1.0 from a key
    // followed by 0.4 from code leaves 0.4. It is not worked out again when one of several sources
    // lets go.
    state.strength = std::clamp(strength, 0.0f, 1.0f);
    if (state.pressed) {
        // Already held: a further source may make the match exact, but it is not a new press.
        state.exact = state.exact || exact;
        return;
    }
    const Engine* engine = Engine::get_singleton();
    state.pressed = true;
    state.exact = exact;
    // Stamped for the coming frame, as stamped_now() expects; a press made during a frame is
    // therefore seen as new in the next one.
    state.pressed_physics_frame = engine->get_physics_frames() + 1;
    state.pressed_process_frame = engine->get_process_frames() + 1;
}

void Input::release(const StringName& action, std::int64_t source) {
    const auto it = actions_.find(action);
    if (it == actions_.end() || !it->second.pressed) return;
    ActionState& state = it->second;
    std::erase(state.sources, source);
    // Another source still holds the action: with two keys bound to it, lifting one is not a
    // release.
    if (!state.sources.empty()) return;
    release_all_sources(action);
}

void Input::release_all_sources(const StringName& action) {
    const auto it = actions_.find(action);
    // An action that is already up returns here, so a repeated release does not renew the stamps
    // and count as just released again.
    if (it == actions_.end() || !it->second.pressed) return;
    ActionState& state = it->second;
    const Engine* engine = Engine::get_singleton();
    state.sources.clear();
    state.pressed = false;
    state.strength = 0.0f;
    state.released_physics_frame = engine->get_physics_frames() + 1;
    state.released_process_frame = engine->get_process_frames() + 1;
}

void Input::action_press(const StringName& action, float strength) {
    if (!check_action(action)) return;
    press(action, kProgrammatic, strength, true);
}

void Input::action_release(const StringName& action) {
    if (!check_action(action)) return;
    // Drops physical sources as well. A key still held down no longer holds the action, its echoes
    // do not press it again, and lifting it later finds nothing to release.
    release_all_sources(action);
}

void Input::handle_binding(const InputBinding& input, std::int64_t source, bool pressed) {
    const InputMap* map = InputMap::get_singleton();
    if (pressed) {
        // Actions are looked up loosely, so one bound with other modifiers may match too; press()
        // is told for each whether the match was exact.
        for (const StringName& action : map->actions_for_input(input, false)) {
            press(action, source, 1.0f, map->input_is_action(input, action, true));
        }
        return;
    }
    // A release lets go of every action the key holds, whatever modifiers
    // changed since it went down.
    for (auto& [action, state] : actions_) {
        if (std::find(state.sources.begin(), state.sources.end(), source) != state.sources.end()) {
            release(action, source);
        }
    }
}

void Input::parse_input_event(const Ref<InputEvent>& event) {
    if (!event.is_valid()) {
        push_error("Input: parse_input_event needs an event");
        return;
    }
    if (const auto* key = cast_to<InputEventKey>(event.ptr())) {
        const Key code = key->get_keycode();
        if (key->is_pressed()) {
            keys_.insert(code);
            // An echo keeps the key marked as held but presses no action, so an action released
            // from code stays up while the key repeats.
            if (!key->is_echo()) handle_binding(KeyBinding{code, key->get_modifiers()}, code, true);
        } else {
            keys_.erase(code);
            handle_binding(KeyBinding{code, key->get_modifiers()}, code, false);
        }
    } else if (const auto* mouse = cast_to<InputEventMouseButton>(event.ptr())) {
        const std::uint32_t bit = button_bit(mouse->get_button_index());
        mouse_position_ = mouse->get_position();
        if (mouse->is_pressed()) {
            mouse_buttons_ |= bit;
        } else {
            mouse_buttons_ &= ~bit;
        }
        // Button 1 becomes source 2^40 + 1, so it cannot be taken for key code 1.
        handle_binding(MouseButtonBinding{mouse->get_button_index(), mouse->get_modifiers()},
                       kMouseSource | mouse->get_button_index(), mouse->is_pressed());
    } else if (const auto* motion = cast_to<InputEventMouseMotion>(event.ptr())) {
        mouse_position_ = motion->get_position();
    } else if (const auto* action = cast_to<InputEventAction>(event.ptr())) {
        if (check_action(action->get_action())) {
            if (action->is_pressed()) {
                press(action->get_action(), kProgrammatic, action->get_strength(), true);
            } else {
                release_all_sources(action->get_action());
            }
        }
    }
    // Every valid event is queued, including kinds not handled above and actions the map does not
    // know. The state is updated first, so whoever takes the event can already poll its effect.
    pending_.push_back(event);
}

std::vector<Ref<InputEvent>> Input::take_pending_events() {
    std::vector<Ref<InputEvent>> out;
    // The swap empties the queue before the caller handles the batch, so events parsed meanwhile
    // wait for the next call.
    out.swap(pending_);
    return out;
}

void Input::reset() {
    // Held actions are forgotten without a release stamp, so they do not show up as just released.
    actions_.clear();
    keys_.clear();
    mouse_buttons_ = 0;
    mouse_position_ = Vector2();
    pending_.clear();
    // A missing action is reported once more after a reset.
    warned_.clear();
}

}  // namespace engine
