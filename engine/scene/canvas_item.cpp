#include "engine/scene/canvas_item.hpp"

#include <string>

#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

void CanvasItem::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    propagate_visibility_changed();
}

bool CanvasItem::is_visible_in_tree() const {
    // Walk up the canvas-item chain; its top is governed by its canvas layer.
    const CanvasItem* item = this;
    while (true) {
        if (!item->is_inside_tree() || !item->visible_) return false;
        const auto* parent = cast_to<CanvasItem>(item->get_parent());
        if (!parent) break;
        item = parent;
    }
    const CanvasLayer* layer = item->get_canvas_layer_node();
    return !layer || layer->is_visible();
}

void CanvasItem::propagate_visibility_changed() {
    std::vector<ObjectId> items;
    std::vector<CanvasItem*> pending{this};
    while (!pending.empty()) {
        CanvasItem* item = pending.back();
        pending.pop_back();
        items.push_back(item->get_instance_id());
        for (Node* child : item->get_children()) {
            if (auto* child_item = cast_to<CanvasItem>(child)) pending.push_back(child_item);
        }
    }
    for (const ObjectId id : items) {
        auto* item = cast_to<CanvasItem>(ObjectDB::get_instance(id));
        if (!item) continue;
        if (item->is_visible_in_tree()) item->queue_redraw();
        item->visibility_changed_internal();
        if (ObjectDB::is_alive(id)) item->emit_signal("visibility_changed");
    }
}

void CanvasItem::set_z_index(std::int64_t z_index) {
    if (z_index < kZMin || z_index > kZMax) {
        push_error("CanvasItem::set_z_index: " + std::to_string(z_index) + " is outside " +
                   std::to_string(kZMin) + ".." + std::to_string(kZMax));
        return;
    }
    z_index_ = z_index;
}

std::int64_t CanvasItem::get_effective_z_index() const {
    std::int64_t z = 0;
    for (const CanvasItem* item = this; item; item = cast_to<CanvasItem>(item->get_parent())) {
        z += item->z_index_;
        if (!item->z_relative_) break;
    }
    return z < kZMin ? kZMin : (z > kZMax ? kZMax : z);
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D transform = get_transform();
    for (const auto* parent = cast_to<CanvasItem>(get_parent()); parent;
         parent = cast_to<CanvasItem>(parent->get_parent())) {
        transform = parent->get_transform() * transform;
    }
    return transform;
}

CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    for (Node* up = get_parent(); up; up = up->get_parent()) {
        if (auto* layer = cast_to<CanvasLayer>(up)) return layer;
        if (cast_to<Viewport>(up)) return nullptr;
    }
    return nullptr;
}

Transform2D CanvasItem::get_canvas_transform() const {
    if (const CanvasLayer* layer = get_canvas_layer_node()) return layer->get_transform();
    if (const Viewport* viewport = get_viewport()) return viewport->get_canvas_transform();
    return {};
}

Vector2 CanvasItem::get_global_mouse_position() const {
    const Viewport* viewport = get_viewport();
    if (!viewport) return {};
    return get_canvas_transform().affine_inverse().xform(viewport->get_mouse_position());
}

Vector2 CanvasItem::get_local_mouse_position() const {
    return get_global_transform().affine_inverse().xform(get_global_mouse_position());
}

void CanvasItem::enter_tree_internal() {
    Node::enter_tree_internal();
    queue_redraw();
}

void CanvasItem::draw_now() {
    const ObjectId id = get_instance_id();
    redraw_queued_ = false;
    ++draw_count_;
    call_virtual(*this, "_draw", &CanvasItem::_draw);
    if (ObjectDB::is_alive(id)) emit_signal("draw");
}

void CanvasItem::_bind_methods(ClassBuilder<CanvasItem>& c) {
    c.doc("A node that is drawn: visibility, modulation, z-order and redraws.");
    c.method("is_visible", &CanvasItem::is_visible);
    c.method("set_visible", &CanvasItem::set_visible, {"visible"});
    c.property("visible", "is_visible", "set_visible");
    c.method("show", &CanvasItem::show);
    c.method("hide", &CanvasItem::hide);
    c.method("is_visible_in_tree", &CanvasItem::is_visible_in_tree);
    c.method("get_modulate", &CanvasItem::get_modulate);
    c.method("set_modulate", &CanvasItem::set_modulate, {"modulate"});
    c.property("modulate", "get_modulate", "set_modulate");
    c.method("get_self_modulate", &CanvasItem::get_self_modulate);
    c.method("set_self_modulate", &CanvasItem::set_self_modulate, {"self_modulate"});
    c.property("self_modulate", "get_self_modulate", "set_self_modulate");
    c.method("get_z_index", &CanvasItem::get_z_index);
    c.method("set_z_index", &CanvasItem::set_z_index, {"z_index"});
    c.property("z_index", "get_z_index", "set_z_index");
    c.method("is_z_relative", &CanvasItem::is_z_relative);
    c.method("set_z_as_relative", &CanvasItem::set_z_as_relative, {"enable"});
    c.property("z_as_relative", "is_z_relative", "set_z_as_relative");
    c.method("queue_redraw", &CanvasItem::queue_redraw);
    c.method("get_global_transform", &CanvasItem::get_global_transform);
    c.method("get_global_mouse_position", &CanvasItem::get_global_mouse_position);
    c.method("get_local_mouse_position", &CanvasItem::get_local_mouse_position);
    c.virtual_method("_draw", &CanvasItem::_draw);
    c.signal("draw");
    c.signal("visibility_changed");
}

}  // namespace engine
