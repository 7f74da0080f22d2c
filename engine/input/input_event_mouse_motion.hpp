#pragma once

#include "engine/input/input_event_mouse.hpp"

namespace engine {

// The mouse moving; `relative` is the movement since the previous event.
class InputEventMouseMotion : public InputEventMouse {
    VX_CLASS(InputEventMouseMotion, InputEventMouse)

  public:
    Vector2 get_relative() const { return relative_; }
    void set_relative(Vector2 relative) { relative_ = relative; }

    static void _bind_methods(ClassBuilder<InputEventMouseMotion>& c);

  private:
    Vector2 relative_;
};

}  // namespace engine
