#pragma once

#include "engine/object/ref.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/variant/rect2.hpp"

namespace engine {

class InputEvent;

// A user-interface element: a rectangle (position relative to its parent,
// and a size) that takes mouse input inside it and, when its focus mode
// allows, the keyboard focus. The viewport keeps at most one focused control;
// a control loses the focus when it leaves the tree or is hidden.
class Control : public CanvasItem {
    VX_CLASS(Control, CanvasItem)

  public:
    enum FocusMode { FOCUS_NONE = 0, FOCUS_CLICK = 1, FOCUS_ALL = 2 };
    enum MouseFilter { MOUSE_FILTER_STOP = 0, MOUSE_FILTER_PASS = 1, MOUSE_FILTER_IGNORE = 2 };

    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position) { position_ = position; }
    Vector2 get_size() const { return size_; }
    // Negative sizes become 0.
    void set_size(Vector2 size);
    Vector2 get_global_position() const { return get_global_transform().origin; }
    Rect2 get_rect() const { return Rect2(position_, size_); }
    Rect2 get_global_rect() const { return Rect2(get_global_position(), size_); }

    FocusMode get_focus_mode() const { return focus_mode_; }
    // FOCUS_NONE on the focused control also takes its focus away.
    void set_focus_mode(FocusMode mode);
    // Needs the tree and a focus mode other than FOCUS_NONE (warns otherwise).
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    // Marks the event being handled as consumed; called from _gui_input.
    void accept_event();

    Transform2D get_transform() const override { return Transform2D::from_translation(position_); }

    virtual void _gui_input(const Ref<InputEvent>& /*event*/) {}

    static void _bind_methods(ClassBuilder<Control>& c);

  protected:
    void exit_tree_internal() override;
    void visibility_changed_internal() override;

  private:
    Vector2 position_;
    Vector2 size_;
    FocusMode focus_mode_ = FOCUS_NONE;
    MouseFilter mouse_filter_ = MOUSE_FILTER_STOP;
};

}  // namespace engine
