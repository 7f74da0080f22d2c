#pragma once

#include "engine/input/key.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/variant.hpp"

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

    // ---- GUI input: clipping, drag and drop ----
    // A clipping control is not hit outside its rectangle, nor are its
    // descendants.
    bool is_clipping_contents() const { return clip_contents_; }
    void set_clip_contents(bool clip) { clip_contents_ = clip; }

    // Drag and drop. A press followed by more than 10 pixels of motion with
    // the left button held asks the pressed control (then its parents while
    // they pass the mouse on) for drag data at the press position; nil starts
    // no drag. While dragging, the control under the mouse is asked whether
    // it takes the data, and the release drops it there when it does.
    virtual Variant _get_drag_data(Vector2 /*at_position*/) { return {}; }
    virtual bool _can_drop_data(Vector2 /*at_position*/, const Variant& /*data*/) const {
        return false;
    }
    virtual void _drop_data(Vector2 /*at_position*/, const Variant& /*data*/) {}
    // Shows `control` (not inside the tree) at the mouse while the drag
    // lasts and frees it when it ends; only while a drag starts or runs.
    void set_drag_preview(Control* control);
    // Starts a drag of `data` now, without the press and the motion.
    void force_drag(const Variant& data, Control* preview);
    // Whether the last drag ended with a drop.
    bool is_drag_successful() const;

    static void _bind_methods(ClassBuilder<Control>& c);

  protected:
    void exit_tree_internal() override;
    void visibility_changed_internal() override;

    // ---- GUI input: the engine classes' own handling ----
    // Runs after the gui_input signal and _gui_input, unless one of them
    // accepted the event (the buttons' and the line edit's behaviour lives
    // here, so an extension's _gui_input cannot lose it).
    virtual void gui_input_internal(const Ref<InputEvent>& /*event*/) {}
    // The pointer entered or left the control (before the signals).
    virtual void mouse_entered_internal() {}
    virtual void mouse_exited_internal() {}
    // The keyboard focus came or went (before the signals).
    virtual void focus_entered_internal() {}
    virtual void focus_exited_internal() {}

  private:
    friend class Viewport;

    // One GUI event for this control: the gui_input signal, _gui_input, then
    // the class's own handling, stopping once the event is accepted.
    void call_gui_input(const Ref<InputEvent>& event);

    bool clip_contents_ = false;

    Vector2 position_;
    Vector2 size_;
    FocusMode focus_mode_ = FOCUS_NONE;
    MouseFilter mouse_filter_ = MOUSE_FILTER_STOP;
};

// The focus mode and the mouse filter cross the engine boundary as ints.
template <>
struct VariantCaster<Control::FocusMode> : IntEnumCaster<Control::FocusMode> {};
template <>
struct VariantCaster<Control::MouseFilter> : IntEnumCaster<Control::MouseFilter> {};

}  // namespace engine
