/*
 * Handles a control's keyboard focus, the dispatch of GUI events and drag requests, and registers
 * the class for access by name. The focus owner, the handled flag and the drag are kept by the
 * viewport, so these methods mostly check that one is reachable and pass the request on. Leaving
 * the tree, becoming hidden and switching to FOCUS_NONE all give up the focus through
 * release_focus.
 */
#include "engine/scene/control.hpp"

#include <algorithm>

#include "engine/input/input_event.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    if (mode == FOCUS_NONE) release_focus();
}

void Control::grab_focus() {
    Viewport* viewport = get_viewport();
    if (!viewport) {
        push_error("Control::grab_focus: '" + get_name().str() + "' is not inside the tree");
        return;
    }
    // A refused grab returns before the viewport is told, so the present focus owner keeps the
    // focus.
    if (focus_mode_ == FOCUS_NONE) {
        push_warning("Control::grab_focus: '" + get_name().str() +
                     "' has the focus mode FOCUS_NONE");
        return;
    }
    viewport->gui_focus_changed(this);
}

void Control::release_focus() {
    // Without this check, hiding or removing an unfocused control would clear the focus of
    // whichever control holds it. It also ensures that the viewport used below exists, since
    // has_focus is false without one.
    if (!has_focus()) return;
    get_viewport()->gui_focus_changed(nullptr);
}

bool Control::has_focus() const {
    const Viewport* viewport = get_viewport();
    return viewport && viewport->gui_get_focus_owner() == this;
}

void Control::accept_event() {
    if (Viewport* viewport = get_viewport()) viewport->set_input_as_handled();
}

// ---- GUI input ----

void Control::call_gui_input(const Ref<InputEvent>& event) {
    Viewport* viewport = get_viewport();
    if (!viewport) return;
    // The ids are taken before any handler runs: a handler may free this control or its viewport,
    // and a bare pointer could not tell.
    const ObjectId self = get_instance_id();
    const ObjectId viewport_id = viewport->get_instance_id();
    // The order of the tests matters: both ids come first, so the short-circuit keeps
    // is_inside_tree and the viewport call from touching a freed object. A handler that only
    // removes the control from the tree also ends the dispatch.
    const auto stopped = [&] {
        return !ObjectDB::is_alive(self) || !ObjectDB::is_alive(viewport_id) || !is_inside_tree() ||
               viewport->is_input_handled();
    };
    // The signal comes first so that a listener can take the event over.
    emit_signal("gui_input", event);
    if (stopped()) return;
    call_virtual(*this, "_gui_input", &Control::_gui_input, event);
    if (stopped()) return;
    // If a gui_input listener accepts the event, the first check returns and neither _gui_input
    // nor this step runs; if _gui_input accepts it, only this step is skipped.
    gui_input_internal(event);
}

void Control::set_drag_preview(Control* control) {
    Viewport* viewport = get_viewport();
    if (!viewport) {
        push_error("Control::set_drag_preview: '" + get_name().str() + "' is not inside the tree");
        return;
    }
    viewport->gui_set_drag_preview(control);
}

void Control::force_drag(const Variant& data, Control* preview) {
    Viewport* viewport = get_viewport();
    if (!viewport) {
        push_error("Control::force_drag: '" + get_name().str() + "' is not inside the tree");
        return;
    }
    viewport->gui_force_drag(this, data, preview);
}

bool Control::is_drag_successful() const {
    const Viewport* viewport = get_viewport();
    return viewport && viewport->gui_is_drag_successful();
}

void Control::exit_tree_internal() {
    // Comes before the base class's exit work because release_focus has to reach the viewport that
    // holds the focus.
    release_focus();
    CanvasItem::exit_tree_internal();
}

void Control::visibility_changed_internal() {
    CanvasItem::visibility_changed_internal();
    // Tests visibility in the tree rather than the control's own flag, so a control under a newly
    // hidden parent loses the focus too.
    if (!is_visible_in_tree()) release_focus();
    // A shown or hidden child changes its container's layout.
    notify_parent_container();
}

void Control::_bind_methods(ClassBuilder<Control>& c) {
    c.doc("A user-interface element with a rectangle, mouse input and keyboard focus.");
    bind_layout_methods(c);
    c.method("grab_focus", &Control::grab_focus);
    c.method("release_focus", &Control::release_focus);
    c.method("has_focus", &Control::has_focus);
    c.method("accept_event", &Control::accept_event);
    c.virtual_method("_gui_input", &Control::_gui_input, {"event"});
    c.signal("focus_entered");
    c.signal("focus_exited");
    bind_theme_methods(c);

    // GUI input: focus mode, mouse filter, clipping, hover and drag and drop.
    c.method("get_focus_mode", &Control::get_focus_mode);
    c.method("set_focus_mode", &Control::set_focus_mode, {"mode"});
    // The accessors are given by name, so these strings must match the methods registered above.
    c.property("focus_mode", "get_focus_mode", "set_focus_mode");
    c.method("get_mouse_filter", &Control::get_mouse_filter);
    c.method("set_mouse_filter", &Control::set_mouse_filter, {"filter"});
    c.property("mouse_filter", "get_mouse_filter", "set_mouse_filter");
    c.method("is_clipping_contents", &Control::is_clipping_contents);
    c.method("set_clip_contents", &Control::set_clip_contents, {"enable"});
    c.property("clip_contents", "is_clipping_contents", "set_clip_contents");
    c.virtual_method("_get_drag_data", &Control::_get_drag_data, {"at_position"});
    c.virtual_method("_can_drop_data", &Control::_can_drop_data, {"at_position", "data"});
    c.virtual_method("_drop_data", &Control::_drop_data, {"at_position", "data"});
    c.method("set_drag_preview", &Control::set_drag_preview, {"control"});
    c.method("force_drag", &Control::force_drag, {"data", "preview"});
    c.method("is_drag_successful", &Control::is_drag_successful);
    c.signal<Ref<InputEvent>>("gui_input", {"event"});
    c.signal("mouse_entered");
    c.signal("mouse_exited");
}

}  // namespace engine
