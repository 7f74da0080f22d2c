/*
 * Gives nodes visibility, z-order, transforms and a recorded list of draw commands. The inherited
 * values are worked out on demand by walking up the parents, so nothing has to be refreshed when
 * an ancestor changes. Drawing is a recording: draw_now opens a window in which the draw methods
 * append to recording_, then publishes the result as an immutable shared list in commands_.
 * Handlers and overrides may free nodes, so code that runs them holds on to object ids and checks
 * them before going on.
 */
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
    // Follows the assignment because the propagation evaluates is_visible_in_tree, which reads the
    // new flag.
    propagate_visibility_changed();
}

// False outside the tree or as soon as one item in the chain is hidden. The chain ends at the
// first parent that is not a CanvasItem, so a hidden item above a plain Node does not hide the
// items below that node.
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

// Works in two phases: the subtree is gathered first, then each item is notified. Handlers can
// free or move nodes, which would upset a walk in progress, so the second phase holds only ids and
// looks each one up again.
void CanvasItem::propagate_visibility_changed() {
    std::vector<ObjectId> items;
    std::vector<CanvasItem*> pending{this};
    while (!pending.empty()) {
        CanvasItem* item = pending.back();
        pending.pop_back();
        items.push_back(item->get_instance_id());
        for (Node* child : item->get_children()) {
            // Children that are not canvas items are not descended into, which matches where
            // is_visible_in_tree ends its chain.
            if (auto* child_item = cast_to<CanvasItem>(child)) pending.push_back(child_item);
        }
    }
    for (const ObjectId id : items) {
        auto* item = cast_to<CanvasItem>(ObjectDB::get_instance(id));
        if (!item) continue;
        // An item that is still hidden by an ancestor gets the notification but no redraw.
        if (item->is_visible_in_tree()) item->queue_redraw();
        item->visibility_changed_internal();
        // Checked a second time because the internal hook has run since the lookup.
        if (ObjectDB::is_alive(id)) item->emit_signal("visibility_changed");
    }
}

void CanvasItem::set_z_index(std::int64_t z_index) {
    // A value out of range is refused and the old index stays; it is not clamped.
    if (z_index < kZMin || z_index > kZMax) {
        push_error("CanvasItem::set_z_index: " + std::to_string(z_index) + " is outside " +
                   std::to_string(kZMin) + ".." + std::to_string(kZMax));
        return;
    }
    z_index_ = z_index;
}

// Adds up the indices until an item that is not relative, whose own index still counts. A relative
// item at 2 under an absolute parent at 5 gives 7, whatever lies above the parent. Only the final
// sum is clamped, so a chain of large values stays within kZMin..kZMax.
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
        // The parent goes on the left, so a point passes through the item's own transform first
        // and the topmost ancestor's last. A parent that is not a CanvasItem ends the chain.
        transform = parent->get_transform() * transform;
    }
    return transform;
}

CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    for (Node* up = get_parent(); up; up = up->get_parent()) {
        if (auto* layer = cast_to<CanvasLayer>(up)) return layer;
        // A viewport met before any layer ends the search, so a layer outside that viewport does
        // not affect the items inside it.
        if (cast_to<Viewport>(up)) return nullptr;
    }
    return nullptr;
}

Transform2D CanvasItem::get_canvas_transform() const {
    // A layer's transform is used in place of the viewport's canvas transform; the two are not
    // combined.
    if (const CanvasLayer* layer = get_canvas_layer_node()) return layer->get_transform();
    if (const Viewport* viewport = get_viewport()) return viewport->get_canvas_transform();
    return {};
}

Vector2 CanvasItem::get_global_mouse_position() const {
    const Viewport* viewport = get_viewport();
    if (!viewport) return {};
    // Undoes the canvas transform: if that only scales by 2, a mouse at (200, 100) gives the
    // canvas position (100, 50).
    return get_canvas_transform().affine_inverse().xform(viewport->get_mouse_position());
}

Vector2 CanvasItem::get_local_mouse_position() const {
    return get_global_transform().affine_inverse().xform(get_global_mouse_position());
}

void CanvasItem::enter_tree_internal() {
    Node::enter_tree_internal();
    queue_redraw();
}

// The order matters: clear the old recording, open the window, run the class's own drawing, then
// _draw, then the "draw" signal, and publish last. Readers of commands_ therefore do not see a
// half-finished list.
void CanvasItem::draw_now() {
    const ObjectId id = get_instance_id();
    // Cleared before the drawing and not after it, so this pass does not wipe a redraw request
    // made from within _draw.
    redraw_queued_ = false;
    ++draw_count_;
    recording_.clear();
    drawing_ = true;
    // The class's own content comes first, so _draw paints over it.
    draw_internal();
    call_virtual(*this, "_draw", &CanvasItem::_draw);
    if (ObjectDB::is_alive(id)) emit_signal("draw");
    // An override or handler may have freed the node, in which case no member may be touched any
    // more.
    if (!ObjectDB::is_alive(id)) return;
    drawing_ = false;
    // A new list is made for each draw, so whoever still holds the previous pointer keeps an
    // unchanged list.
    commands_ = std::make_shared<const std::vector<DrawCommand>>(std::move(recording_));
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    recording_.clear();
}

bool CanvasItem::can_draw(const char* method) const {
    if (drawing_) return true;
    push_error(std::string("CanvasItem::") + method +
               ": Drawing is only allowed inside this node's `_draw()`, functions connected "
               "to its `draw` signal, or when it receives NOTIFICATION_DRAW.");
    return false;
}

// The gate for each draw method: outside the drawing window the command is dropped after an error
// that names the method.
void CanvasItem::record(const char* method, DrawCommand&& command) {
    if (can_draw(method)) recording_.push_back(std::move(command));
}

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, float width, bool antialiased) {
    record("draw_line", DrawLineCommand{from, to, color, width, antialiased});
}

void CanvasItem::draw_circle(Vector2 position, float radius, Color color, bool filled,
                             float width, bool antialiased) {
    record("draw_circle", DrawCircleCommand{position, radius, color, filled, width, antialiased});
}

void CanvasItem::draw_rect(Rect2 rect, Color color, bool filled, float width, bool antialiased) {
    record("draw_rect", DrawRectCommand{rect, color, filled, width, antialiased});
}

void CanvasItem::draw_string(const Ref<Font>& font, Vector2 pos, const String& text,
                             HorizontalAlignment alignment, float width, std::int64_t font_size,
                             Color modulate) {
    // Tested ahead of the font, so a call at the wrong time gives that one error and not a
    // complaint about a null font. The test inside record() then passes.
    if (!can_draw("draw_string")) return;
    if (font.is_null()) {
        push_error("CanvasItem::draw_string: the font is null");
        return;
    }
    record("draw_string",
           DrawStringCommand{font, pos, text, alignment, width, font_size, modulate});
}

void CanvasItem::draw_texture(const Ref<Texture2D>& texture, Vector2 position, Color modulate) {
    if (!can_draw("draw_texture")) return;
    if (texture.is_null()) {
        push_error("CanvasItem::draw_texture: the texture is null");
        return;
    }
    record("draw_texture",
           DrawTextureCommand{texture, Rect2(position, texture->get_size()), Rect2(), false,
                              modulate, false});
}

void CanvasItem::draw_texture_rect(const Ref<Texture2D>& texture, Rect2 rect, bool tile,
                                   Color modulate, bool transpose) {
    if (!can_draw("draw_texture_rect")) return;
    if (texture.is_null()) {
        push_error("CanvasItem::draw_texture_rect: the texture is null");
        return;
    }
    // The rectangle is recorded as given, including a negative size, which AnimatedSprite2D uses
    // for its flips.
    record("draw_texture_rect",
           DrawTextureCommand{texture, rect, Rect2(), tile, modulate, transpose});
}

void CanvasItem::draw_texture_rect_region(const Ref<Texture2D>& texture, Rect2 rect,
                                          Rect2 src_rect, Color modulate, bool transpose) {
    if (!can_draw("draw_texture_rect_region")) return;
    if (texture.is_null()) {
        push_error("CanvasItem::draw_texture_rect_region: the texture is null");
        return;
    }
    record("draw_texture_rect_region",
           DrawTextureCommand{texture, rect, src_rect, false, modulate, transpose});
}

// Takes a ready-made command, so it lacks the null checks of the methods above.
void CanvasItem::draw_command(DrawCommand command) { record("draw_command", std::move(command)); }

void CanvasItem::draw_string_bound(const Ref<Font>& font, Vector2 pos, const String& text,
                                   std::int64_t alignment, float width, std::int64_t font_size,
                                   Color modulate) {
    // The bound form receives a plain integer. A value outside the enum's range falls back to left
    // alignment before the cast, so draw_string gets a known enumerator.
    if (alignment < HORIZONTAL_ALIGNMENT_LEFT || alignment > HORIZONTAL_ALIGNMENT_FILL) {
        alignment = HORIZONTAL_ALIGNMENT_LEFT;
    }
    draw_string(font, pos, text, static_cast<HorizontalAlignment>(alignment), width, font_size,
                modulate);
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
    // Defaults belong to the trailing parameters: two values for five names cover width and
    // antialiased, and the first three must be passed.
    c.method("draw_line", &CanvasItem::draw_line, {"from", "to", "color", "width", "antialiased"})
        .defaults({-1.0, false});
    c.method("draw_circle", &CanvasItem::draw_circle,
             {"position", "radius", "color", "filled", "width", "antialiased"})
        .defaults({true, -1.0, false});
    c.method("draw_rect", &CanvasItem::draw_rect, {"rect", "color", "filled", "width", "antialiased"})
        .defaults({true, -1.0, false});
    // Registered under the public name but bound to the variant that takes the alignment as an
    // integer, matching the std::int64_t default.
    c.method("draw_string", &CanvasItem::draw_string_bound,
             {"font", "pos", "text", "alignment", "width", "font_size", "modulate"})
        .defaults({std::int64_t{0}, -1.0, Font::kDefaultSize, Color(1.0f, 1.0f, 1.0f, 1.0f)});
    c.method("draw_texture", &CanvasItem::draw_texture, {"texture", "position", "modulate"})
        .defaults({Color(1.0f, 1.0f, 1.0f, 1.0f)});
    c.method("draw_texture_rect", &CanvasItem::draw_texture_rect,
             {"texture", "rect", "tile", "modulate", "transpose"})
        .defaults({Color(1.0f, 1.0f, 1.0f, 1.0f), false});
    c.method("draw_texture_rect_region", &CanvasItem::draw_texture_rect_region,
             {"texture", "rect", "src_rect", "modulate", "transpose"})
        .defaults({Color(1.0f, 1.0f, 1.0f, 1.0f), false});
    // draw_now calls the override by this same name, so the two strings have to agree.
    c.virtual_method("_draw", &CanvasItem::_draw);
    c.signal("draw");
    c.signal("visibility_changed");
}

}  // namespace engine
