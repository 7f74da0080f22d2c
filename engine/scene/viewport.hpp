#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/handle.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"
#include "engine/variant/variant.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class Camera2D;
class CanvasLayer;
class Control;
class InputEvent;
class InputEventMouseButton;
class InputEventMouseMotion;

// A surface the scene is shown on: its size, the canvas transform that maps
// the 2D world onto it (set by the current Camera2D), the mouse position, the
// control that has the keyboard focus, and the dispatch of input events.
//
// Dispatch of one event (push_input), until a receiver marks it handled:
//   1. _input on every input-processing node, in reverse tree order;
//   2. the GUI. Key and action events go to the focused control, then up
//      through its parent controls. A mouse event goes to the control under
//      the mouse: higher canvas layers first, then reverse tree order
//      (children over their parent, later siblings first); hidden controls,
//      controls whose mouse filter is IGNORE and points outside a clipping
//      parent are never hit, and z-index plays no part. A control whose
//      filter is STOP keeps the event; PASS hands it, unless accepted, to the
//      parent control. A left press gives the keyboard focus to the first
//      control up from the target that takes focus. The control that took a
//      press holds the mouse: the motion and releases that follow go to it,
//      in its own coordinates, until every button is up. mouse_entered and
//      mouse_exited follow the pointer all the while. Drag and drop: see
//      Control::_get_drag_data;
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

    // The drag in progress: whether there is one, its data (nil without
    // one), and whether the last one ended with a drop.
    bool gui_is_dragging() const { return dragging_; }
    Variant gui_get_drag_data() const { return drag_data_; }
    bool gui_is_drag_successful() const { return drag_successful_; }
    // Ends the drag without a drop.
    void gui_cancel_drag();
    // The control under the mouse as of the last mouse event, nullptr for none.
    Control* gui_get_hovered_control() const;
    // The control the next mouse event would hit at `position` (viewport
    // coordinates), nullptr for none.
    Control* gui_find_control(Vector2 position) const;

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
    // ---- GUI input ----
    void gui_input(const Ref<InputEvent>& event);
    void gui_mouse_button(const InputEventMouseButton& button, const Ref<InputEvent>& event);
    void gui_mouse_motion(const InputEventMouseMotion& motion, const Ref<InputEvent>& event);
    // Hands the event to `target`, then up through its parents: for mouse
    // events while the filters pass it on, for keys until it is accepted.
    void gui_call_input(Control* target, const Ref<InputEvent>& event, bool is_mouse);
    void gui_focus_on_click(Control* target);
    // Follows the pointer: mouse_exited on what it left, mouse_entered on
    // what it is over now. False when a handler freed the viewport.
    bool gui_update_hover(Vector2 position);
    void gui_try_start_drag();
    void gui_begin_drag(Control* source, const Variant& data);
    void gui_set_drag_preview(Control* control);
    void gui_force_drag(Control* source, const Variant& data, Control* preview);
    void gui_move_drag_preview();
    void gui_perform_drop(Vector2 position);
    void gui_end_drag();

    Handle<Control> mouse_focus_;
    std::int64_t mouse_focus_mask_ = 0;
    std::vector<Handle<Control>> hovered_;
    Vector2 drag_press_position_;
    bool drag_attempted_ = false;
    bool dragging_ = false;
    // While _get_drag_data runs, set_drag_preview is allowed too.
    bool asking_drag_data_ = false;
    bool drag_successful_ = false;
    Variant drag_data_;
    Handle<Control> drag_source_;
    Handle<Control> drag_preview_;
    bool drag_had_preview_ = false;
    Vector2 drag_preview_offset_;
    Handle<CanvasLayer> drag_layer_;

    Vector2 size_{1280.0f, 720.0f};
    Transform2D canvas_transform_;
    Vector2 mouse_position_;
    Handle<Control> focus_;
    Handle<Camera2D> camera_;
    bool input_handled_ = false;
};

}  // namespace engine
