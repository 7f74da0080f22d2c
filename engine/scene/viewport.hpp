#pragma once

#include "engine/object/handle.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class Camera2D;
class Control;
class InputEvent;

// A surface the scene is shown on: its size, the canvas transform that maps
// the 2D world onto it (set by the current Camera2D), the mouse position, the
// control that has the keyboard focus, and the dispatch of input events.
//
// Dispatch of one event (push_input), until a receiver marks it handled:
//   1. _input on every input-processing node, in reverse tree order;
//   2. the GUI: key and action events go to the focused control's
//      _gui_input; mouse buttons and motion to the topmost visible control
//      under the mouse (higher canvas layers first, then later in tree
//      order), passing up to parent controls whose mouse filter is PASS. A
//      control with the mouse filter STOP takes the event; a press on a
//      control that can take the focus by click gives it the focus;
//   3. _unhandled_input on every node that processes it, in reverse tree order.
class Viewport : public Node {
    VX_CLASS(Viewport, Node)

  public:
    Vector2 get_size() const { return size_; }
    // Sizes below one pixel are refused with an error.
    void set_size(Vector2 size);
    // The visible rectangle in viewport coordinates: (0, 0) and the size.
    Rect2 get_visible_rect() const { return Rect2(Vector2(), size_); }

    Transform2D get_canvas_transform() const { return canvas_transform_; }
    void set_canvas_transform(const Transform2D& transform) { canvas_transform_ = transform; }

    Vector2 get_mouse_position() const { return mouse_position_; }
    // Moves the mouse without an event.
    void warp_mouse(Vector2 position) { mouse_position_ = position; }

    // The control with the keyboard focus, nullptr when none.
    Control* gui_get_focus_owner() const;
    void gui_release_focus();

    void push_input(const Ref<InputEvent>& event);
    // Stops the dispatch of the current event after the receiver returns.
    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }

    Camera2D* get_camera_2d() const;
    // Applies the current camera to the canvas transform (the frame loop
    // calls it after the process frame).
    void update_camera();

    static void _bind_methods(ClassBuilder<Viewport>& c);

  private:
    friend class Control;
    friend class Camera2D;

    void gui_focus_changed(Control* control);
    void camera_entered(Camera2D* camera);
    void camera_exited(Camera2D* camera);
    void make_camera_current(Camera2D* camera);
    void gui_input(const Ref<InputEvent>& event);
    Control* control_at(Vector2 screen_point) const;

    Vector2 size_{1280.0f, 720.0f};
    Transform2D canvas_transform_;
    Vector2 mouse_position_;
    Handle<Control> focus_;
    Handle<Camera2D> camera_;
    bool input_handled_ = false;
};

}  // namespace engine
