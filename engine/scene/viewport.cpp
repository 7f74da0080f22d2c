#include "engine/scene/viewport.hpp"

#include <vector>

#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/control.hpp"

namespace engine {

namespace {

// The viewport's nodes in tree order (itself first).
std::vector<ObjectId> subtree_order(const Node* top) {
    std::vector<ObjectId> order;
    std::vector<const Node*> pending{top};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        order.push_back(node->get_instance_id());
        const auto& children = node->get_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return order;
}

Node* live_node(ObjectId id) {
    return cast_to<Node>(ObjectDB::get_instance(id));
}

// A copy of a mouse event with its position in the control's own coordinates.
Ref<InputEvent> localized(const Ref<InputEvent>& event, const Control& control) {
    const Transform2D to_local = control.get_global_transform_with_canvas().affine_inverse();
    const auto copy_mouse = [&](const InputEventMouse& from, InputEventMouse& to) {
        to.set_modifiers(from.get_modifiers());
        to.set_global_position(from.get_position());
        to.set_position(to_local.xform(from.get_position()));
    };
    if (const auto* button = cast_to<InputEventMouseButton>(event.ptr())) {
        Ref<InputEventMouseButton> copy = make_ref<InputEventMouseButton>();
        copy_mouse(*button, *copy);
        copy->set_button_index(button->get_button_index());
        copy->set_pressed(button->is_pressed());
        copy->set_double_click(button->is_double_click());
        return copy;
    }
    if (const auto* motion = cast_to<InputEventMouseMotion>(event.ptr())) {
        Ref<InputEventMouseMotion> copy = make_ref<InputEventMouseMotion>();
        copy_mouse(*motion, *copy);
        copy->set_relative(motion->get_relative());
        return copy;
    }
    return event;
}

}  // namespace

void Viewport::set_size(Vector2 size) {
    if (!(size.x >= 1.0f) || !(size.y >= 1.0f)) {
        push_error("Viewport::set_size: the size must be at least 1x1");
        return;
    }
    if (size == size_) return;
    size_ = size;
    // Controls anchored to the visible rectangle follow it.
    if (is_inside_tree()) Control::viewport_size_changed(*this);
}

Control* Viewport::gui_get_focus_owner() const {
    return focus_.get();
}

void Viewport::gui_release_focus() {
    gui_focus_changed(nullptr);
}

void Viewport::gui_focus_changed(Control* control) {
    Control* previous = focus_.get();
    if (previous == control) return;
    focus_ = Handle<Control>(control);
    if (previous) previous->emit_signal("focus_exited");
    if (control && focus_.get() == control) control->emit_signal("focus_entered");
}

Camera2D* Viewport::get_camera_2d() const {
    return camera_.get();
}

void Viewport::camera_entered(Camera2D* camera) {
    if (!camera_.get()) make_camera_current(camera);
}

void Viewport::camera_exited(Camera2D* camera) {
    if (camera_.get() != camera) return;
    camera_.reset();
    canvas_transform_ = Transform2D();
}

void Viewport::make_camera_current(Camera2D* camera) {
    camera_ = Handle<Camera2D>(camera);
    update_camera();
}

void Viewport::update_camera() {
    const Camera2D* camera = camera_.get();
    if (camera && camera->is_inside_tree() && camera->is_enabled()) {
        canvas_transform_ = camera->get_view_transform(size_);
    }
}

Control* Viewport::control_at(Vector2 screen_point) const {
    Control* best = nullptr;
    std::int64_t best_layer = 0;
    for (const ObjectId id : subtree_order(this)) {
        auto* control = cast_to<Control>(ObjectDB::get_instance(id));
        if (!control || control->get_mouse_filter() == Control::MOUSE_FILTER_IGNORE ||
            !control->is_visible_in_tree()) {
            continue;
        }
        const Vector2 local =
            control->get_global_transform_with_canvas().affine_inverse().xform(screen_point);
        if (!Rect2(Vector2(), control->get_size()).has_point(local)) continue;
        const CanvasLayer* layer = control->get_canvas_layer_node();
        const std::int64_t layer_number = layer ? layer->get_layer() : 0;
        // Later in tree order is drawn on top within a layer.
        if (!best || layer_number >= best_layer) {
            best = control;
            best_layer = layer_number;
        }
    }
    return best;
}

void Viewport::gui_input(const Ref<InputEvent>& event) {
    const ObjectId self = get_instance_id();
    const bool is_mouse = cast_to<InputEventMouse>(event.ptr()) != nullptr;
    if (!is_mouse) {
        Control* focus = focus_.get();
        if (focus && focus->is_inside_tree() && focus->is_visible_in_tree()) {
            call_virtual(*focus, "_gui_input", &Control::_gui_input, event);
        }
        return;
    }
    Control* target = control_at(mouse_position_);
    if (!target) return;
    const auto* button = cast_to<InputEventMouseButton>(event.ptr());
    if (button && button->is_pressed() && target->get_focus_mode() != Control::FOCUS_NONE) {
        target->grab_focus();
    }
    // Up through the controls that let the event pass.
    ObjectId current = target->get_instance_id();
    while (auto* control = cast_to<Control>(ObjectDB::get_instance(current))) {
        call_virtual(*control, "_gui_input", &Control::_gui_input, localized(event, *control));
        if (!ObjectDB::is_alive(self) || input_handled_) return;
        control = cast_to<Control>(ObjectDB::get_instance(current));
        if (!control) return;
        if (control->get_mouse_filter() == Control::MOUSE_FILTER_STOP) {
            input_handled_ = true;
            return;
        }
        const auto* parent = cast_to<Control>(control->get_parent());
        current = parent ? parent->get_instance_id() : ObjectId();
    }
}

void Viewport::push_input(const Ref<InputEvent>& event) {
    if (!event.is_valid()) {
        push_error("Viewport::push_input: the event is null");
        return;
    }
    const ObjectId self = get_instance_id();
    input_handled_ = false;
    if (const auto* mouse = cast_to<InputEventMouse>(event.ptr()))
        mouse_position_ = mouse->get_position();

    const std::vector<ObjectId> order = subtree_order(this);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* node = live_node(*it);
        if (node && node->is_inside_tree() && node->is_processing_input()) {
            call_virtual(*node, "_input", &Node::_input, event);
            if (!ObjectDB::is_alive(self) || input_handled_) return;
        }
    }
    gui_input(event);
    if (!ObjectDB::is_alive(self) || input_handled_) return;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* node = live_node(*it);
        if (node && node->is_inside_tree() && node->is_processing_unhandled_input()) {
            call_virtual(*node, "_unhandled_input", &Node::_unhandled_input, event);
            if (!ObjectDB::is_alive(self) || input_handled_) return;
        }
    }
}

void Viewport::_bind_methods(ClassBuilder<Viewport>& c) {
    c.doc("A surface the scene is shown on, with its canvas transform, mouse, focus and input.");
    c.method("get_size", &Viewport::get_size);
    c.method("get_visible_rect", &Viewport::get_visible_rect);
    c.method("get_canvas_transform", &Viewport::get_canvas_transform);
    c.method("set_canvas_transform", &Viewport::set_canvas_transform, {"xform"});
    c.property("canvas_transform", "get_canvas_transform", "set_canvas_transform");
    c.method("get_mouse_position", &Viewport::get_mouse_position);
    c.method("warp_mouse", &Viewport::warp_mouse, {"position"});
    c.method("gui_get_focus_owner", &Viewport::gui_get_focus_owner);
    c.method("gui_release_focus", &Viewport::gui_release_focus);
    c.method("set_input_as_handled", &Viewport::set_input_as_handled);
    c.method("is_input_handled", &Viewport::is_input_handled);
    c.method("push_input", &Viewport::push_input, {"event"});
    c.method("get_camera_2d", &Viewport::get_camera_2d);
}

}  // namespace engine
