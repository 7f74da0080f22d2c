#include "engine/scene/control.hpp"

#include <algorithm>

#include "engine/input/input_event.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

void Control::set_size(Vector2 size) {
    size_ = Vector2(std::max(size.x, 0.0f), std::max(size.y, 0.0f));
}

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
    if (focus_mode_ == FOCUS_NONE) {
        push_warning("Control::grab_focus: '" + get_name().str() +
                     "' has the focus mode FOCUS_NONE");
        return;
    }
    viewport->gui_focus_changed(this);
}

void Control::release_focus() {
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

void Control::exit_tree_internal() {
    release_focus();
    CanvasItem::exit_tree_internal();
}

void Control::visibility_changed_internal() {
    CanvasItem::visibility_changed_internal();
    if (!is_visible_in_tree()) release_focus();
}

void Control::_bind_methods(ClassBuilder<Control>& c) {
    c.doc("A user-interface element with a rectangle, mouse input and keyboard focus.");
    c.method("get_position", &Control::get_position);
    c.method("set_position", &Control::set_position, {"position"});
    c.property("position", "get_position", "set_position");
    c.method("get_size", &Control::get_size);
    c.method("set_size", &Control::set_size, {"size"});
    c.property("size", "get_size", "set_size");
    c.method("get_global_position", &Control::get_global_position);
    c.method("get_rect", &Control::get_rect);
    c.method("get_global_rect", &Control::get_global_rect);
    c.method("grab_focus", &Control::grab_focus);
    c.method("release_focus", &Control::release_focus);
    c.method("has_focus", &Control::has_focus);
    c.method("accept_event", &Control::accept_event);
    c.virtual_method("_gui_input", &Control::_gui_input, {"event"});
    c.signal("focus_entered");
    c.signal("focus_exited");
    bind_theme_methods(c);
}

}  // namespace engine
