#pragma once

#include <cstdint>
#include <string_view>

#include "engine/input/input_binding.hpp"
#include "engine/input/key.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {
class SceneTree;
}

namespace vxtest {

// Drives the GUI as a player would: each step feeds its events through
// Input::parse_input_event, as the device would, then runs one frame of the
// tree, which dispatches them. The helper remembers where the mouse is and
// which buttons it holds, so motion events carry the movement and a release
// lands where the mouse is.
class GuiInput {
  public:
    explicit GuiInput(engine::SceneTree& tree) : tree_(tree) {}

    engine::Vector2 mouse_position() const { return mouse_; }

    // Moves the mouse to `to` (one motion event).
    void hover(engine::Vector2 to);
    // Moves there if needed, then presses the button.
    void press(engine::Vector2 at, engine::MouseButton button = engine::MOUSE_BUTTON_LEFT);
    // Moves with whatever is held (one motion event).
    void move(engine::Vector2 to) { hover(to); }
    // Releases the button where the mouse is.
    void release(engine::MouseButton button = engine::MOUSE_BUTTON_LEFT);
    // Moves there, then releases.
    void release_at(engine::Vector2 at, engine::MouseButton button = engine::MOUSE_BUTTON_LEFT);
    // Press and release at one spot, in one frame.
    void click(engine::Vector2 at, engine::MouseButton button = engine::MOUSE_BUTTON_LEFT);
    // Presses and keeps the button down through `frames` more frames.
    void press_and_hold(engine::Vector2 at, int frames,
                        engine::MouseButton button = engine::MOUSE_BUTTON_LEFT);
    // A left-button drag: press at `from`, `steps` motions (one frame each)
    // evenly to `to`, then the release there. The first step is the one that
    // crosses the engine's 10-pixel threshold when the distance allows.
    void drag(engine::Vector2 from, engine::Vector2 to, int steps = 4);
    // One wheel step (press and release) at the mouse.
    void wheel(engine::Vector2 at, bool up);

    // A key going down and up in one frame (with the modifiers held).
    void key(engine::Key key, engine::KeyModifiers modifiers = {});
    void key_down(engine::Key key, engine::KeyModifiers modifiers = {}, bool echo = false);
    void key_up(engine::Key key, engine::KeyModifiers modifiers = {});
    // Types UTF-8 text, each character a key press with its unicode and a
    // release, all in one frame.
    void type_text(std::string_view utf8);
    void enter() { key(engine::KEY_ENTER); }
    void escape() { key(engine::KEY_ESCAPE); }

    // Runs one frame without new input.
    void frame();

  private:
    void queue_motion(engine::Vector2 to);
    void queue_button(engine::MouseButton button, bool pressed);
    void queue_key(engine::Key key, engine::KeyModifiers modifiers, bool pressed, bool echo,
                   std::int64_t unicode);

    engine::SceneTree& tree_;
    engine::Vector2 mouse_;
};

}  // namespace vxtest
