#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/input/input_binding.hpp"
#include "engine/input/key.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class InputEvent;

// The state of the keyboard, the mouse buttons and the input actions, as the
// game polls it. An action is pressed while any key or button bound to it is
// held or while it is pressed programmatically.
//
// The just-pressed rule: a press counts as "just pressed" in exactly the first
// physics frame and the first process frame that begin after it, and nowhere
// else; outside any frame the question is about the coming process frame.
// The same holds for releases. Pressing an already pressed action again (a
// second key, an echo) is not a new press.
class Input {
  public:
    static Input* get_singleton();

    bool is_action_pressed(const StringName& action, bool exact_match = false) const;
    bool is_action_just_pressed(const StringName& action, bool exact_match = false) const;
    bool is_action_just_released(const StringName& action, bool exact_match = false) const;
    float get_action_strength(const StringName& action, bool exact_match = false) const;
    bool is_key_pressed(Key key) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    bool is_anything_pressed() const;

    // Presses an action as a player would (strength 0..1); the action stays
    // pressed until action_release, whatever keys do meanwhile.
    void action_press(const StringName& action, float strength = 1.0f);
    // Releases the action entirely, including keys still held for it.
    void action_release(const StringName& action);

    // Feeds an event as if it came from the device: the key, button and action
    // state change at once, and the event is queued for the scene tree, which
    // dispatches it at the start of its next frame.
    void parse_input_event(const Ref<InputEvent>& event);
    // The events queued since the last call (the scene tree takes them).
    std::vector<Ref<InputEvent>> take_pending_events();

    Vector2 get_last_mouse_position() const { return mouse_position_; }

    // Forgets every pressed key, button and action and every queued event.
    void reset();

  private:
    Input() = default;

    struct ActionState {
        bool pressed = false;
        bool exact = false;
        float strength = 0.0f;
        std::uint64_t pressed_physics_frame = 0;
        std::uint64_t pressed_process_frame = 0;
        std::uint64_t released_physics_frame = 0;
        std::uint64_t released_process_frame = 0;
        // What holds the action down: key and button codes, or kProgrammatic.
        std::vector<std::int64_t> sources;
    };

    static constexpr std::int64_t kProgrammatic = -1;

    void handle_binding(const InputBinding& input, std::int64_t source, bool pressed);
    void press(const StringName& action, std::int64_t source, float strength, bool exact);
    void release(const StringName& action, std::int64_t source);
    void release_all_sources(const StringName& action);
    // Whether the action exists; warns once per unknown name.
    bool check_action(const StringName& action) const;
    // The frame a change made now is first seen in.
    bool stamped_now(std::uint64_t physics_stamp, std::uint64_t process_stamp) const;

    std::unordered_map<StringName, ActionState> actions_;
    std::unordered_set<std::int64_t> keys_;
    std::uint32_t mouse_buttons_ = 0;
    Vector2 mouse_position_;
    std::vector<Ref<InputEvent>> pending_;
    mutable std::unordered_set<StringName> warned_;
};

}  // namespace engine
