#include "engine/render/display_list_builder.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/scene/canvas_item.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

namespace {

struct Entry {
    std::int64_t layer = 0;
    std::size_t canvas = 0;  // 0: the viewport's canvas; then layers by first appearance
    std::int64_t z = 0;
    std::size_t order = 0;
    DisplayItem item;
};

// The modulates down the canvas-item chain (a plain node ends it) times the
// item's own self_modulate.
Color chain_modulate(const CanvasItem& item) {
    Color color = item.get_self_modulate();
    for (const CanvasItem* up = &item; up; up = cast_to<CanvasItem>(up->get_parent())) {
        color = color * up->get_modulate();
    }
    return color;
}

// Where `item` and its canvas-item descendants may draw: a control that
// clips its contents confines them to its rectangle on the viewport (the
// bounding box when rotated), within any clip above it.
std::optional<Rect2> clip_of(const CanvasItem& item, const std::optional<Rect2>& inherited) {
    const auto* control = cast_to<Control>(&item);
    if (!control || !control->is_clipping_contents()) return inherited;
    const Transform2D t = control->get_global_transform_with_canvas();
    const Vector2 size = control->get_size();
    const Vector2 corners[] = {t.xform({0.0f, 0.0f}), t.xform({size.x, 0.0f}),
                               t.xform({0.0f, size.y}), t.xform(size)};
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    for (const Vector2& corner : corners) {
        lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
        hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y)};
    }
    if (inherited) {
        lo = {std::max(lo.x, inherited->position.x), std::max(lo.y, inherited->position.y)};
        hi = {std::min(hi.x, inherited->get_end().x), std::min(hi.y, inherited->get_end().y)};
    }
    return Rect2(lo, {std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)});
}

void collect(const Node& node, std::vector<Entry>& entries,
             std::unordered_map<const CanvasLayer*, std::size_t>& canvases,
             const std::optional<Rect2>& clip) {
    for (Node* child : node.get_children()) {
        // A nested viewport draws its own picture.
        if (cast_to<Viewport>(child)) continue;
        // The clip follows the canvas-item chain: a layer or a plain node
        // between starts a fresh one.
        std::optional<Rect2> child_clip;
        if (auto* item = cast_to<CanvasItem>(child)) {
            child_clip = clip_of(*item, clip);
            // Visibility follows the canvas-item chain (a hidden item hides
            // its canvas-item children, not what hangs below a plain node).
            if (const auto& commands = item->get_draw_commands();
                commands && !commands->empty() && item->is_visible_in_tree()) {
                Entry entry;
                const CanvasLayer* layer = item->get_canvas_layer_node();
                if (layer) {
                    entry.layer = layer->get_layer();
                    entry.canvas = canvases.try_emplace(layer, canvases.size() + 1).first->second;
                }
                entry.z = item->get_effective_z_index();
                entry.order = entries.size();
                entry.item.transform = item->get_global_transform_with_canvas();
                entry.item.modulate = chain_modulate(*item);
                entry.item.clip = child_clip;
                entry.item.commands = commands;
                entries.push_back(std::move(entry));
            }
        } else if (auto* layer = cast_to<CanvasLayer>(child); layer && !layer->is_visible()) {
            continue;
        }
        collect(*child, entries, canvases, child_clip);
    }
}

}  // namespace

DisplayList build_display_list(const Viewport& viewport) {
    DisplayList list;
    const Vector2 size = viewport.get_size();
    list.width = std::isfinite(size.x) && size.x > 0.0f ? static_cast<std::int64_t>(size.x) : 0;
    list.height = std::isfinite(size.y) && size.y > 0.0f ? static_cast<std::int64_t>(size.y) : 0;
    std::vector<Entry> entries;
    std::unordered_map<const CanvasLayer*, std::size_t> canvases;
    collect(viewport, entries, canvases, std::nullopt);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.canvas != b.canvas) return a.canvas < b.canvas;
        if (a.z != b.z) return a.z < b.z;
        return a.order < b.order;
    });
    list.items.reserve(entries.size());
    for (Entry& entry : entries) list.items.push_back(std::move(entry.item));
    return list;
}

}  // namespace engine
