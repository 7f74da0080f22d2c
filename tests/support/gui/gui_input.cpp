/*
 * Turns simulated player actions into engine input events and steps the scene tree so they take
 * effect. The queue functions build one event each and hand it to the Input singleton without
 * running a frame. The public actions queue one or more of them in order and then call frame(), so
 * events queued together share one tree step. The mouse position is the state carried between
 * actions: motions update it, and button events are stamped with it, so a motion has to be queued
 * before the button event that depends on it.
 */
#include "tests/support/gui/gui_input.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/utf8_decode.hpp"

namespace vxtest {

using engine::Ref;
using engine::Vector2;

void GuiInput::frame() {
    tree_.step();
}

void GuiInput::queue_motion(Vector2 to) {
    Ref<engine::InputEventMouseMotion> event = engine::make_ref<engine::InputEventMouseMotion>();
    event->set_position(to);
    event->set_global_position(to);
    // Must be computed before mouse_ is overwritten, or the movement would be zero. From (10, 10)
    // to (30, 10) it is (20, 0).
    event->set_relative(to - mouse_);
    mouse_ = to;
    engine::Input::get_singleton()->parse_input_event(event);
}

void GuiInput::queue_button(engine::MouseButton button, bool pressed) {
    Ref<engine::InputEventMouseButton> event = engine::make_ref<engine::InputEventMouseButton>();
    event->set_button_index(button);
    event->set_pressed(pressed);
    event->set_position(mouse_);
    event->set_global_position(mouse_);
    engine::Input::get_singleton()->parse_input_event(event);
}

void GuiInput::queue_key(engine::Key key, engine::KeyModifiers modifiers, bool pressed, bool echo,
                         std::int64_t unicode) {
    Ref<engine::InputEventKey> event = engine::make_ref<engine::InputEventKey>();
    event->set_keycode(key);
    event->set_modifiers(modifiers);
    event->set_pressed(pressed);
    event->set_echo(echo);
    event->set_unicode(unicode);
    engine::Input::get_singleton()->parse_input_event(event);
}

void GuiInput::hover(Vector2 to) {
    queue_motion(to);
    frame();
}

void GuiInput::press(Vector2 at, engine::MouseButton button) {
    // When the mouse is already at the spot, no motion with zero movement is sent ahead of the
    // press.
    if (at != mouse_) queue_motion(at);
    queue_button(button, true);
    frame();
}

void GuiInput::release(engine::MouseButton button) {
    queue_button(button, false);
    frame();
}

void GuiInput::release_at(Vector2 at, engine::MouseButton button) {
    if (at != mouse_) queue_motion(at);
    queue_button(button, false);
    frame();
}

void GuiInput::click(Vector2 at, engine::MouseButton button) {
    if (at != mouse_) queue_motion(at);
    queue_button(button, true);
    queue_button(button, false);
    frame();
}

void GuiInput::press_and_hold(Vector2 at, int frames, engine::MouseButton button) {
    press(at, button);
    // press() has already run one frame, so a count of 3 steps the tree four times in all. Zero or
    // a negative count leaves just the press.
    for (int i = 0; i < frames; ++i) frame();
}

void GuiInput::drag(Vector2 from, Vector2 to, int steps) {
    press(from);
    // At least one step keeps the division below valid and makes sure the loop reaches the end
    // point.
    steps = std::max(steps, 1);
    const Vector2 delta = to - from;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last step uses the end point itself, so float rounding cannot leave the mouse
        // slightly off it. From (0, 0) to (40, 0) in 4 steps, the mouse visits x = 10, 20, 30 and
        // 40, and the whole drag takes six frames with the press and the release.
        hover(i == steps ? to : from + delta * t);
    }
    release();
}

void GuiInput::wheel(Vector2 at, bool up) {
    if (at != mouse_) queue_motion(at);
    const engine::MouseButton button =
        up ? engine::MOUSE_BUTTON_WHEEL_UP : engine::MOUSE_BUTTON_WHEEL_DOWN;
    queue_button(button, true);
    queue_button(button, false);
    frame();
}

void GuiInput::key(engine::Key key, engine::KeyModifiers modifiers) {
    queue_key(key, modifiers, true, false, 0);
    queue_key(key, modifiers, false, false, 0);
    frame();
}

void GuiInput::key_down(engine::Key key, engine::KeyModifiers modifiers, bool echo) {
    queue_key(key, modifiers, true, echo, 0);
    frame();
}

void GuiInput::key_up(engine::Key key, engine::KeyModifiers modifiers) {
    queue_key(key, modifiers, false, false, 0);
    frame();
}

void GuiInput::type_text(std::string_view utf8) {
    for (const char32_t c : engine::decode_utf8(utf8)) {
        // Letters report their upper-case key, as a keyboard does; other
        // characters report themselves.
        engine::Key code = static_cast<engine::Key>(c);
        if (c >= U'a' && c <= U'z') code = static_cast<engine::Key>(c - U'a' + U'A');
        engine::KeyModifiers modifiers;
        // Shift is set for the capitals A to Z alone. Both 'a' and 'A' send key 'A', and differ in
        // shift and in the unicode value; '!' is sent without shift.
        modifiers.shift = c >= U'A' && c <= U'Z';
        queue_key(code, modifiers, true, false, static_cast<std::int64_t>(c));
        queue_key(code, modifiers, false, false, 0);
    }
    frame();
}

}  // namespace vxtest
