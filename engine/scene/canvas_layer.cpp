/*
 * Switches a canvas layer on or off as a whole and registers the class for access by name. Showing
 * or hiding changes one flag on the layer and leaves the items' own flags alone, so the work lies
 * in finding the items whose inherited visibility may have changed and telling them before the
 * signal goes out.
 */
#include "engine/scene/canvas_layer.hpp"

#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Tell the top of every canvas-item chain on this layer; each passes it
    // down its own chain. Nested layers and viewports have their own state.
    std::vector<ObjectId> tops;
    // The stack is filled in reverse so that nodes pop in tree order: children A, B go in as B, A
    // and A comes out first.
    std::vector<Node*> pending(get_children().rbegin(), get_children().rend());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (cast_to<CanvasLayer>(node) || cast_to<Viewport>(node)) continue;
        // With item A on the layer, item B under A, a plain node under B and item C under that
        // node, the tops are A and C; B is left to A's own propagation.
        if (auto* item = cast_to<CanvasItem>(node);
            item && !cast_to<CanvasItem>(node->get_parent())) {
            tops.push_back(item->get_instance_id());
        }
        const auto& children = node->get_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    // Ids are looked up again here because a notification runs overridable code, which may free an
    // item still waiting in the list.
    for (const ObjectId id : tops) {
        if (auto* item = cast_to<CanvasItem>(ObjectDB::get_instance(id)))
            item->propagate_visibility_changed();
    }
    emit_signal("visibility_changed");
}

void CanvasLayer::_bind_methods(ClassBuilder<CanvasLayer>& c) {
    c.doc("A canvas of its own, drawn by layer number and unaffected by the camera.");
    c.method("get_layer", &CanvasLayer::get_layer);
    c.method("set_layer", &CanvasLayer::set_layer, {"layer"});
    c.property("layer", "get_layer", "set_layer");
    c.method("is_visible", &CanvasLayer::is_visible);
    c.method("set_visible", &CanvasLayer::set_visible, {"visible"});
    c.property("visible", "is_visible", "set_visible");
    c.method("show", &CanvasLayer::show);
    c.method("hide", &CanvasLayer::hide);
    c.method("get_offset", &CanvasLayer::get_offset);
    c.method("set_offset", &CanvasLayer::set_offset, {"offset"});
    c.property("offset", "get_offset", "set_offset");
    c.method("get_rotation", &CanvasLayer::get_rotation);
    c.method("set_rotation", &CanvasLayer::set_rotation, {"radians"});
    c.property("rotation", "get_rotation", "set_rotation");
    c.method("get_scale", &CanvasLayer::get_scale);
    c.method("set_scale", &CanvasLayer::set_scale, {"scale"});
    c.property("scale", "get_scale", "set_scale");
    c.signal("visibility_changed");
}

}  // namespace engine
