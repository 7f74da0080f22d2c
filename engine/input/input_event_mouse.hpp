#pragma once

#include "engine/input/input_event_with_modifiers.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// An event of the mouse, at a position in the viewport.
class InputEventMouse : public InputEventWithModifiers {
    VX_CLASS(InputEventMouse, InputEventWithModifiers)

  public:
    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position) { position_ = position; }
    Vector2 get_global_position() const { return global_position_; }
    void set_global_position(Vector2 position) { global_position_ = position; }

    static void _bind_methods(ClassBuilder<InputEventMouse>& c);

  private:
    Vector2 position_;
    Vector2 global_position_;
};

}  // namespace engine
