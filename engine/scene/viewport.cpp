/*
 * Delivers input to the nodes of a viewport and keeps its mouse, focus, drag and camera state.
 * push_input offers an event to the _input handlers, then to gui_input, then to the
 * _unhandled_input handlers, and stops once it is handled. In the GUI stage mouse events update
 * the hover list, go to the control holding the press or else the one under the mouse, and may
 * start, move or drop a drag; other events go to the focus owner. Handlers can free nodes or the
 * viewport itself, so controls are tracked by id or handle and looked up again after calls.
 */
#include "engine/scene/viewport.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/input/mouse_button_mask.hpp"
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
    // Children are pushed in reverse so that the first is popped first: with A holding B and C, C
    // then B go on the stack and the order is A, B, C. Ids are kept instead of pointers because
    // handlers may free nodes while the list is in use.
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
    // Each control gets its own copy, so the original still holds viewport positions when the
    // event climbs on to a parent. Relative motion is copied untransformed.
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
    // Negated comparisons, so that a NaN size is refused too.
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

// Moves the focus, tells the old owner, then the new one. focus_ changes before either hears of
// it, so a handler that asks sees the new owner. The next control is kept by id because the old
// one's handler may free it or move the focus again: if it gives the focus to C while B was next,
// the check below fails and B is not told it entered.
void Viewport::gui_focus_changed(Control* control) {
    Control* previous = focus_.get();
    if (previous == control) return;
    focus_ = Handle<Control>(control);
    const ObjectId next = control ? control->get_instance_id() : ObjectId();
    if (previous) {
        const ObjectId id = previous->get_instance_id();
        previous->focus_exited_internal();
        if (ObjectDB::is_alive(id)) previous->emit_signal("focus_exited");
    }
    control = cast_to<Control>(ObjectDB::get_instance(next));
    if (control && focus_.get() == control) {
        control->focus_entered_internal();
        if (ObjectDB::is_alive(next) && focus_.get() == control) control->emit_signal("focus_entered");
    }
}

Camera2D* Viewport::get_camera_2d() const {
    return camera_.get();
}

void Viewport::camera_entered(Camera2D* camera) {
    if (!camera_.get()) make_camera_current(camera);
}

void Viewport::camera_exited(Camera2D* camera) {
    // A camera that is not current leaves without effect. When the current one leaves, the view
    // falls back to the default transform and no other camera is chosen here.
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
    // Without an enabled camera in the tree the transform keeps its last value.
    if (camera && camera->is_inside_tree() && camera->is_enabled()) {
        canvas_transform_ = camera->get_view_transform(size_);
    }
}

// ---- GUI input ----

namespace {

// The drag preview's canvas layer: above every layer a game uses.
constexpr std::int64_t kDragPreviewLayer = 128;
// How far the mouse moves with the left button held before a drag is tried.
constexpr float kDragThreshold = 10.0f;

Control* live_control(ObjectId id) {
    return cast_to<Control>(ObjectDB::get_instance(id));
}

Vector2 to_local(const Control& control, Vector2 viewport_point) {
    return control.get_global_transform_with_canvas().affine_inverse().xform(viewport_point);
}

bool contains_local(const Control& control, Vector2 viewport_point) {
    return Rect2(Vector2(), control.get_size()).has_point(to_local(control, viewport_point));
}

// The topmost hit control in the subtree below `node` (children over their
// parent, later siblings first). Canvas layers and nested viewports are
// searched on their own.
Control* find_control_below(const Node& node, Vector2 point, const Node* skip) {
    const auto& children = node.get_children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Node* child = *it;
        if (child == skip || cast_to<CanvasLayer>(child) || cast_to<Viewport>(child)) continue;
        const auto* item = cast_to<CanvasItem>(child);
        if (item && !item->is_visible()) continue;
        const auto* control = cast_to<Control>(child);
        // Outside a clipping control its children are cut off as well, so the subtree is skipped.
        // Without clipping, children that reach beyond their parent's rectangle can still be hit.
        if (control && control->is_clipping_contents() && !contains_local(*control, point)) continue;
        if (Control* hit = find_control_below(*child, point, skip)) return hit;
        if (control && control->get_mouse_filter() != Control::MOUSE_FILTER_IGNORE &&
            control->is_visible_in_tree() && contains_local(*control, point)) {
            return const_cast<Control*>(control);
        }
    }
    return nullptr;
}

// Gathers the layers parent first in tree order, layers inside layers included, since
// find_control_below does not enter them. The order settles ties in gui_find_control.
void collect_canvas_layers(const Node& node, std::vector<const CanvasLayer*>& out) {
    for (const Node* child : node.get_children()) {
        if (cast_to<Viewport>(child)) continue;
        if (const auto* layer = cast_to<CanvasLayer>(child)) out.push_back(layer);
        collect_canvas_layers(*child, out);
    }
}

// The mouse's walk up from a control: its parent control, skipping none.
Control* parent_control(const Control& control) {
    return cast_to<Control>(control.get_parent());
}

}  // namespace

Control* Viewport::gui_find_control(Vector2 position) const {
    // The drag preview moves with the mouse and could otherwise hide the control below it from
    // hovering and dropping.
    const Node* skip = drag_layer_.get();
    std::vector<const CanvasLayer*> layers;
    collect_canvas_layers(*this, layers);
    // Highest layer first; of equal layers the later one in tree order, which
    // is drawn over the earlier. The viewport's own canvas is layer 0 and
    // comes before every layer node in tree order.
    std::vector<std::pair<std::int64_t, const Node*>> canvases;
    canvases.emplace_back(0, this);
    for (const CanvasLayer* layer : layers) {
        if (layer != skip && layer->is_visible()) canvases.emplace_back(layer->get_layer(), layer);
    }
    // Sorted upwards and read backwards, with the stable sort keeping tree order among equals:
    // viewport 0, A 1, B 0, C 1 become viewport, B, A, C, searched as C, A, B, viewport.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Control* hit = find_control_below(*it->second, position, skip)) return hit;
    }
    return nullptr;
}

Control* Viewport::gui_get_hovered_control() const {
    return hovered_.empty() ? nullptr : hovered_.front().get();
}

// Offers an event to a control and then to its parent controls until one handles it. For mouse
// events an ignoring control is skipped, a passing one lets the event climb, and a stopping one
// marks it handled after its own handler ran. Other events take no notice of the filters. The
// climb ends at the first parent that is not a Control.
void Viewport::gui_call_input(Control* target, const Ref<InputEvent>& event, bool is_mouse) {
    const ObjectId self = get_instance_id();
    ObjectId current = target ? target->get_instance_id() : ObjectId();
    while (Control* control = live_control(current)) {
        if (!control->is_inside_tree() || !control->is_visible_in_tree()) return;
        if (!is_mouse || control->get_mouse_filter() != Control::MOUSE_FILTER_IGNORE) {
            control->call_gui_input(is_mouse ? localized(event, *control) : event);
            // The viewport is tested first: input_handled_ is a member and must not be read once a
            // handler has freed its owner.
            if (!ObjectDB::is_alive(self) || input_handled_) return;
            control = live_control(current);
            if (!control) return;
            if (is_mouse && control->get_mouse_filter() == Control::MOUSE_FILTER_STOP) {
                input_handled_ = true;
                return;
            }
        }
        const Control* parent = parent_control(*control);
        current = parent ? parent->get_instance_id() : ObjectId();
    }
}

// Gives focus to the nearest focusable control from the clicked one upwards. A stopping control
// that takes no focus ends the climb, and the focus then stays where it was.
void Viewport::gui_focus_on_click(Control* target) {
    for (Control* control = target; control; control = parent_control(*control)) {
        if (control->get_focus_mode() != Control::FOCUS_NONE) {
            if (!control->has_focus()) control->grab_focus();
            return;
        }
        if (control->get_mouse_filter() == Control::MOUSE_FILTER_STOP) return;
    }
}

// Works out which controls are under the mouse and tells those that changed. The list runs from
// the hit up to the first stopping control, leaving out ignoring ones. With Button, Panel before
// and Label, Panel now, Button is exited, Label is entered and Panel hears nothing. Returns false
// when a handler freed the viewport, and the caller must then touch no member.
bool Viewport::gui_update_hover(Vector2 position) {
    const ObjectId self = get_instance_id();
    std::vector<Handle<Control>> now;
    for (Control* control = gui_find_control(position); control;
         control = parent_control(*control)) {
        if (control->get_mouse_filter() == Control::MOUSE_FILTER_IGNORE) continue;
        now.emplace_back(control);
        if (control->get_mouse_filter() == Control::MOUSE_FILTER_STOP) break;
    }
    // hovered_ is replaced before the signals, so handlers see the new state, and the loops walk
    // local lists that a nested update cannot change.
    std::vector<Handle<Control>> before = std::move(hovered_);
    hovered_ = now;
    const auto has = [](const std::vector<Handle<Control>>& list, const Handle<Control>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    // The innermost control is left first and the outermost entered first.
    for (const Handle<Control>& handle : before) {
        if (has(now, handle)) continue;
        if (Control* control = handle.get()) {
            control->mouse_exited_internal();
            if (ObjectDB::is_alive(control->get_instance_id())) control->emit_signal("mouse_exited");
            if (!ObjectDB::is_alive(self)) return false;
        }
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (has(before, *it)) continue;
        if (Control* control = it->get()) {
            control->mouse_entered_internal();
            if (ObjectDB::is_alive(control->get_instance_id())) control->emit_signal("mouse_entered");
            if (!ObjectDB::is_alive(self)) return false;
        }
    }
    return true;
}

// Handles presses and releases. Unless a drag starts, the control hit by a press holds the mouse
// until the buttons in mouse_focus_mask_ are up: after left on A, a right press over B joins and
// goes to A; releasing left leaves the right bit, and releasing right ends the hold.
void Viewport::gui_mouse_button(const InputEventMouseButton& button, const Ref<InputEvent>& event) {
    const ObjectId self = get_instance_id();
    const Vector2 position = button.get_position();
    const std::int64_t bit = mouse_button_to_mask(button.get_button_index());
    const bool left = button.get_button_index() == MOUSE_BUTTON_LEFT;
    if (!gui_update_hover(position)) return;

    if (button.is_pressed()) {
        if (dragging_) {
            // Other buttons do nothing while a drag runs.
            input_handled_ = true;
            return;
        }
        if (mouse_focus_mask_ != 0 && (mouse_focus_mask_ & bit) == 0 && mouse_focus_.get()) {
            // Another button joins the press that holds the mouse.
            mouse_focus_mask_ |= bit;
        } else {
            Control* target = gui_find_control(position);
            mouse_focus_ = Handle<Control>(target);
            if (!target) {
                mouse_focus_mask_ = 0;
                return;
            }
            mouse_focus_mask_ |= bit;
            if (left) {
                drag_press_position_ = position;
                drag_attempted_ = false;
            }
        }
        if (left) {
            // Focus moves before the press is delivered, so the control's handler already finds it
            // in place. The focus handlers may free the target, which is why mouse_focus_ is read
            // again below.
            gui_focus_on_click(mouse_focus_.get());
            if (!ObjectDB::is_alive(self)) return;
        }
        gui_call_input(mouse_focus_.get(), event, true);
        return;
    }

    if (dragging_ && left) {
        mouse_focus_mask_ &= ~bit;
        if (mouse_focus_mask_ == 0) mouse_focus_.reset();
        // Set before the drop, whose callbacks may free the viewport.
        input_handled_ = true;
        gui_perform_drop(position);
        return;
    }
    mouse_focus_mask_ &= ~bit;
    Control* target = mouse_focus_.get();
    // The hold ends before the release is delivered, so that a handler that
    // opens something new gets the next press.
    if (mouse_focus_mask_ == 0) mouse_focus_.reset();
    if (!target) return;
    gui_call_input(target, event, true);
}

// Updates the hover, tries a drag, then delivers the motion. The holder receives it even when the
// mouse has left its rectangle. With a press at (100, 100), a move to (106, 108) is exactly 10
// away and tries nothing; (107, 108) is about 10.6 away and does.
void Viewport::gui_mouse_motion(const InputEventMouseMotion& motion, const Ref<InputEvent>& event) {
    const ObjectId self = get_instance_id();
    const Vector2 position = motion.get_position();
    if (!gui_update_hover(position)) return;

    if ((mouse_focus_mask_ & MOUSE_BUTTON_MASK_LEFT) != 0 && mouse_focus_.get() && !dragging_ &&
        !drag_attempted_ && position.distance_to(drag_press_position_) > kDragThreshold) {
        drag_attempted_ = true;
        gui_try_start_drag();
        if (!ObjectDB::is_alive(self)) return;
    }
    if (dragging_) gui_move_drag_preview();

    Control* target = mouse_focus_.get();
    if (!target) target = gui_find_control(position);
    if (target) gui_call_input(target, event, true);
}

// Asks the pressed control for drag data, then its parents for as long as the filter is PASS. The
// first data that is not nil starts the drag. The point passed is where the button went down, not
// where the mouse is now.
void Viewport::gui_try_start_drag() {
    const ObjectId self = get_instance_id();
    ObjectId current = mouse_focus_.id();
    while (Control* control = live_control(current)) {
        const Vector2 at = to_local(*control, drag_press_position_);
        Variant data;
        // Lets _get_drag_data set a preview, which gui_set_drag_preview refuses when no drag is
        // starting or running.
        asking_drag_data_ = true;
        drag_source_ = Handle<Control>(control);
        EngineBoundary::run_callback(*control, "_get_drag_data", false,
                                     [&] { data = control->_get_drag_data(at); });
        if (!ObjectDB::is_alive(self)) return;
        asking_drag_data_ = false;
        if (!data.is_nil()) {
            // If the callback freed its own control this passes null, and gui_perform_drop will
            // later find no source and drop nothing.
            gui_begin_drag(live_control(current), data);
            return;
        }
        // No drag from here: a preview set meanwhile is not shown.
        drag_source_.reset();
        if (Control* preview = drag_preview_.get()) preview->queue_free();
        drag_preview_.reset();
        drag_had_preview_ = false;
        control = live_control(current);
        if (!control || control->get_mouse_filter() != Control::MOUSE_FILTER_PASS) return;
        const Control* parent = parent_control(*control);
        current = parent ? parent->get_instance_id() : ObjectId();
    }
}

void Viewport::gui_begin_drag(Control* source, const Variant& data) {
    dragging_ = true;
    drag_successful_ = false;
    drag_data_ = data;
    drag_source_ = Handle<Control>(source);
    // The drag ends the hold: the release is the drop, not a click.
    mouse_focus_.reset();
    mouse_focus_mask_ = 0;
    gui_move_drag_preview();
}

void Viewport::gui_force_drag(Control* source, const Variant& data, Control* preview) {
    if (data.is_nil()) {
        push_error("Control::force_drag: the drag data is nil");
        return;
    }
    if (dragging_) gui_end_drag();
    // No drag runs at this point, so without the flag gui_set_drag_preview would refuse the
    // preview.
    asking_drag_data_ = true;
    if (preview) gui_set_drag_preview(preview);
    asking_drag_data_ = false;
    gui_begin_drag(source, data);
}

void Viewport::gui_set_drag_preview(Control* control) {
    if (!dragging_ && !asking_drag_data_) {
        push_error("Control::set_drag_preview: only while a drag starts or runs");
        return;
    }
    if (!control) {
        push_error("Control::set_drag_preview: the preview is null");
        return;
    }
    if (control->get_parent()) {
        push_error("Control::set_drag_preview: the preview must not be inside the tree");
        return;
    }
    if (Control* old = drag_preview_.get()) old->queue_free();
    CanvasLayer* layer = drag_layer_.get();
    // A layer already queued for deletion would take the new preview with it, so another is made.
    if (!layer || layer->is_queued_for_deletion()) {
        layer = make_object<CanvasLayer>();
        layer->set_name("DragPreview");
        layer->set_layer(kDragPreviewLayer);
        add_child(layer);
        drag_layer_ = Handle<CanvasLayer>(layer);
    }
    // The preview's own position is kept as its offset from the mouse.
    drag_preview_offset_ = control->get_position();
    drag_preview_ = Handle<Control>(control);
    drag_had_preview_ = true;
    layer->add_child(control);
    gui_move_drag_preview();
}

void Viewport::gui_move_drag_preview() {
    if (Control* preview = drag_preview_.get()) {
        preview->set_position(mouse_position_ + drag_preview_offset_);
    }
}

// Offers the drag data to the control under the mouse, then to its parents while the filter is
// PASS, until one accepts. The drag still counts as running during the callbacks and is cleared
// last. If a callback frees the viewport, the method returns without touching a member.
void Viewport::gui_perform_drop(Vector2 position) {
    const ObjectId self = get_instance_id();
    // A copy, because a callback that ends the drag clears drag_data_ while the loop still needs
    // it.
    const Variant data = drag_data_;
    // A drag whose source or preview went away mid-way drops nothing.
    const bool intact = drag_source_.get() && (!drag_had_preview_ || drag_preview_.get());
    bool dropped = false;
    ObjectId current;
    if (intact) {
        if (Control* over = gui_find_control(position)) current = over->get_instance_id();
    }
    while (Control* control = live_control(current)) {
        const Vector2 at = to_local(*control, position);
        bool can_drop = false;
        EngineBoundary::run_callback(*control, "_can_drop_data", true,
                                     [&] { can_drop = control->_can_drop_data(at, data); });
        if (!ObjectDB::is_alive(self)) return;
        control = live_control(current);
        if (!control) break;
        if (can_drop) {
            // Counted a success before the call, as _drop_data may ask.
            drag_successful_ = true;
            dropped = true;
            EngineBoundary::run_callback(*control, "_drop_data", false,
                                         [&] { control->_drop_data(at, data); });
            if (!ObjectDB::is_alive(self)) return;
            break;
        }
        if (control->get_mouse_filter() != Control::MOUSE_FILTER_PASS) break;
        const Control* parent = parent_control(*control);
        current = parent ? parent->get_instance_id() : ObjectId();
    }
    // Written again because a callback may have cancelled the drag, which clears the flag.
    drag_successful_ = dropped;
    gui_end_drag();
}

void Viewport::gui_cancel_drag() {
    if (!dragging_) return;
    drag_successful_ = false;
    gui_end_drag();
}

// Clears the drag but leaves drag_successful_ alone, so the outcome outlasts it. With the layer
// handle dropped, the next preview builds a fresh layer.
void Viewport::gui_end_drag() {
    dragging_ = false;
    drag_data_ = Variant();
    drag_source_.reset();
    drag_preview_.reset();
    drag_had_preview_ = false;
    // The layer takes the preview with it at the end of the frame.
    if (CanvasLayer* layer = drag_layer_.get()) layer->queue_free();
    drag_layer_.reset();
}

void Viewport::gui_input(const Ref<InputEvent>& event) {
    if (const auto* button = cast_to<InputEventMouseButton>(event.ptr())) {
        gui_mouse_button(*button, event);
        return;
    }
    if (const auto* motion = cast_to<InputEventMouseMotion>(event.ptr())) {
        gui_mouse_motion(*motion, event);
        return;
    }
    if (cast_to<InputEventMouse>(event.ptr())) return;
    // ui_cancel ends a drag and is used up by it, so the focused control does not see it.
    if (dragging_ && event->is_action_pressed("ui_cancel")) {
        gui_cancel_drag();
        input_handled_ = true;
        return;
    }
    Control* focus = focus_.get();
    // A focus owner that is hidden or outside the tree gets nothing, and the event goes on to
    // _unhandled_input.
    if (focus && focus->is_inside_tree() && focus->is_visible_in_tree()) {
        gui_call_input(focus, event, false);
    }
}

// Runs one event through the three stages. Nodes are visited in reverse tree order, so children
// come before parents and later siblings before earlier ones: for a root with A (holding A1) and B
// it is B, A1, A, root. The flag is cleared at the start, not the end, so input_handled_ still
// tells about this event afterwards.
void Viewport::push_input(const Ref<InputEvent>& event) {
    if (!event.is_valid()) {
        push_error("Viewport::push_input: the event is null");
        return;
    }
    const ObjectId self = get_instance_id();
    input_handled_ = false;
    // Stored before the handlers run, so that a drag preview is placed by this event's position.
    if (const auto* mouse = cast_to<InputEventMouse>(event.ptr()))
        mouse_position_ = mouse->get_position();

    // Taken once and used for both passes: a node added by a handler waits for the next event, and
    // one freed or removed is skipped by the checks in the loops.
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
    // The property names its accessors by the strings bound just above, so renaming one means
    // changing both places.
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
