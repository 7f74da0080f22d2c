/*
 * Turns the events that can upset a layout into queued sorts and gives derived containers the
 * tools to place children. Child notifications, theme changes and entering the tree all end in
 * queue_sort, which hands the container to LayoutQueue. The layout pass later calls run_sort,
 * which calls the derived class's sort_children between two signals. That override normally lists
 * the children with get_sortable_children and places each with fit_child_in_rect.
 */
#include "engine/gui/container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/layout_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

Container::Container() {
    set_mouse_filter(MOUSE_FILTER_PASS);
}

void Container::queue_sort() {
    // A request made outside the tree is dropped; enter_tree_internal makes up for it by queueing
    // a sort on entry.
    if (is_inside_tree()) LayoutQueue::get_singleton()->queue_sort(*this);
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    if (!child || child->get_parent() != this) {
        push_error("Container::fit_child_in_rect: the control is not a child of '" +
                   get_name().str() + "'");
        return;
    }
    const Vector2 minimum = child->get_combined_minimum_size();
    const std::int64_t h = child->get_h_size_flags();
    const std::int64_t v = child->get_v_size_flags();
    Rect2 placed = rect;
    // Fits one axis. With an extent of 100 and 40 wanted, SHRINK_END moves the start by 60,
    // SHRINK_CENTER by 30, and neither flag leaves it. FILL is tested first and wins over both.
    const auto shrink = [](std::int64_t flags, float& start, float& extent, float wanted) {
        if (flags & SIZE_FILL) return;
        const float room = extent - wanted;
        if (flags & SIZE_SHRINK_END) {
            start += room;
        } else if (flags & SIZE_SHRINK_CENTER) {
            start += std::floor(room * 0.5f);
        }
        extent = wanted;
    };
    shrink(h, placed.position.x, placed.size.x, minimum.x);
    shrink(v, placed.position.y, placed.size.y, minimum.y);
    // The loop relies on the side values running without gaps from SIDE_LEFT to SIDE_BOTTOM.
    for (std::int64_t side = SIDE_LEFT; side <= SIDE_BOTTOM; ++side) {
        child->set_anchor(side, 0.0f, true, false);
    }
    child->set_rect(placed);
    child->set_rotation(0.0f);
    child->set_scale(Vector2(1.0f, 1.0f));
}

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> children;
    const std::int64_t count = get_child_count();
    children.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        auto* control = cast_to<Control>(get_child(i));
        // The cast gives null for a node that is not a Control, so plain nodes may sit among the
        // children without taking a slot.
        if (control && control->is_visible()) children.push_back(control);
    }
    return children;
}

float Container::get_layout_constant(const StringName& name) const {
    const std::int64_t value = get_theme_constant(name);
    return static_cast<float>(std::clamp<std::int64_t>(value, 0, static_cast<std::int64_t>(kMaxExtent)));
}

void Container::run_sort() {
    // Cleared before handlers and placement run, so during the sort is_sort_queued tells only of
    // new requests.
    sort_queued_ = false;
    // Handlers and placement may free this container or take it out of the tree. The id is kept in
    // a local so that the checks can ask ObjectDB first, before touching any member.
    const ObjectId self = get_instance_id();
    emit_signal("pre_sort_children");
    if (!ObjectDB::is_alive(self) || !is_inside_tree()) return;
    EngineBoundary::run(get_class().str() + "::sort_children", [&] { sort_children(); });
    if (!ObjectDB::is_alive(self) || !is_inside_tree()) return;
    emit_signal("sort_children");
}

void Container::child_layout_changed(Node* child) {
    // Such children take no slot, so their coming or going cannot change the layout.
    if (!cast_to<Control>(child) || child->is_internal()) return;
    update_minimum_size();
    queue_sort();
}

void Container::theme_changed_internal() {
    Control::theme_changed_internal();
    update_minimum_size();
    queue_sort();
}

void Container::add_child_notify(Node* child) {
    Control::add_child_notify(child);
    child_layout_changed(child);
}

void Container::remove_child_notify(Node* child) {
    Control::remove_child_notify(child);
    child_layout_changed(child);
}

void Container::move_child_notify(Node* child) {
    Control::move_child_notify(child);
    child_layout_changed(child);
}

void Container::enter_tree_internal() {
    Control::enter_tree_internal();
    queue_sort();
}

void Container::_bind_methods(ClassBuilder<Container>& c) {
    c.doc("A control that places its children: the base of the layout containers.");
    c.method("queue_sort", &Container::queue_sort);
    c.method("fit_child_in_rect", &Container::fit_child_in_rect, {"child", "rect"});
    c.signal("pre_sort_children");
    c.signal("sort_children");
}

Vector2 Container::largest_child_minimum_plus(const std::array<float, 4>& margins) const {
    Vector2 largest;
    for (const Control* child : get_sortable_children()) {
        const Vector2 minimum = child->get_combined_minimum_size();
        largest = Vector2(std::max(largest.x, minimum.x), std::max(largest.y, minimum.y));
    }
    // Opposite margins add up on each axis: a largest minimum of 50 by 20 with margins of 8 gives
    // 66 by 36.
    return Vector2(std::min(largest.x + margins[SIDE_LEFT] + margins[SIDE_RIGHT], kMaxExtent),
                   std::min(largest.y + margins[SIDE_TOP] + margins[SIDE_BOTTOM], kMaxExtent));
}

}  // namespace engine
