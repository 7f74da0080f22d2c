// Control geometry: anchors and offsets, the parent rectangle, minimum sizes,
// grow directions, presets, size flags and the control's own transform.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/gui/layout_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

namespace {

// Finite and within the pixel range; NaN becomes 0.
float clean_extent(float value) {
    // std::clamp would hand a NaN straight back, because comparisons with NaN are false, so it has
    // to be caught first. Infinities need no such test: they clamp to plus or minus kMaxExtent.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -Control::kMaxExtent, Control::kMaxExtent);
}

// A size: finite, 0 or more, within the pixel range.
Vector2 clean_size(Vector2 size) {
    // A negative, NaN or minus infinite component ends as 0, and plus infinity ends as kMaxExtent.
    return {std::max(clean_extent(size.x), 0.0f), std::max(clean_extent(size.y), 0.0f)};
}

bool is_horizontal(std::int64_t side) {
    return side == SIDE_LEFT || side == SIDE_RIGHT;
}

// Sides are numbered left 0, top 1, right 2, bottom 3, so the facing side is two steps on: 0 gives
// 2, and 3 gives 5 % 4 = 1. Only meaningful for a side that valid_side accepts.
std::int64_t opposite(std::int64_t side) {
    return (side + 2) % 4;
}

// Where a preset puts the control along one axis: at the start, centred, at
// the end, or stretched between both edges.
enum class Place { Begin, Center, End, Wide };

// One placement for each axis. A preset's number is its index in kPresets, so the order of the
// rows there must not change.
struct PresetPlacement {
    Place horizontal;
    Place vertical;
};

// The sixteen presets in their engine numbering.
constexpr std::array<PresetPlacement, 16> kPresets{{
    {Place::Begin, Place::Begin},    // 0 top left
    {Place::End, Place::Begin},      // 1 top right
    {Place::Begin, Place::End},      // 2 bottom left
    {Place::End, Place::End},        // 3 bottom right
    {Place::Begin, Place::Center},   // 4 center left
    {Place::Center, Place::Begin},   // 5 center top
    {Place::End, Place::Center},     // 6 center right
    {Place::Center, Place::End},     // 7 center bottom
    {Place::Center, Place::Center},  // 8 center
    {Place::Begin, Place::Wide},     // 9 left wide
    {Place::Wide, Place::Begin},     // 10 top wide
    {Place::End, Place::Wide},       // 11 right wide
    {Place::Wide, Place::End},       // 12 bottom wide
    {Place::Wide, Place::Center},    // 13 vcenter wide
    {Place::Center, Place::Wide},    // 14 hcenter wide
    {Place::Wide, Place::Wide},      // 15 full rect
}};

// The begin and end anchors of a placement.
std::pair<float, float> place_anchors(Place place) {
    switch (place) {
        case Place::Begin: return {0.0f, 0.0f};
        // Both anchors sit on the same point, so the parent's size moves the control but does not
        // stretch it; only Wide has anchors that differ.
        case Place::Center: return {0.5f, 0.5f};
        case Place::End: return {1.0f, 1.0f};
        case Place::Wide: return {0.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

// The begin and end edges of a placement in a parent of `extent` for a
// control of `size`, `margin` from the parent's edges.
std::pair<float, float> place_edges(Place place, float extent, float size, float margin) {
    // With extent 200, size 50 and margin 10, Begin gives 10 to 60, End gives 140 to 190 and Wide
    // gives 10 to 190. Wide ignores the size and Center ignores the margin.
    switch (place) {
        case Place::Begin: return {margin, margin + size};
        case Place::Center: {
            // Rounding down keeps the begin edge on a whole pixel: extent 200 and size 51 give
            // floor(74.5) = 74, so the edges are 74 and 125. A control larger than its parent gets
            // a negative begin and sticks out on both sides.
            const float begin = std::floor((extent - size) * 0.5f);
            return {begin, begin + size};
        }
        case Place::End: return {extent - size - margin, extent - margin};
        case Place::Wide: return {margin, extent - margin};
    }
    return {0.0f, 0.0f};
}

// Guards the index into kPresets. The -1 of the anchors_preset property does not pass, so
// set_anchors_preset_property handles it before asking here.
bool valid_preset(std::int64_t preset) {
    return preset >= 0 && preset < static_cast<std::int64_t>(kPresets.size());
}

// Must pass before a side is used as an index into anchors_ or offsets_, which hold one value per
// side.
bool valid_side(std::int64_t side) {
    return side >= SIDE_LEFT && side <= SIDE_BOTTOM;
}

// Size flags are FILL, EXPAND, SHRINK_CENTER and SHRINK_END bits.
constexpr std::int64_t kSizeFlagBits =
    Control::SIZE_FILL | Control::SIZE_EXPAND | Control::SIZE_SHRINK_CENTER | Control::SIZE_SHRINK_END;

// Names the control in error messages; a control without a name is shown by its class.
String label_of(const Control& control) {
    return control.get_name().empty() ? control.get_class().str() : control.get_name().str();
}

}  // namespace

// --- anchors and offsets -------------------------------------------------------

float Control::get_anchor(std::int64_t side) const {
    if (!valid_side(side)) {
        push_error("Control::get_anchor: " + std::to_string(side) +
                   " is not a side (0 to 3)");
        return 0.0f;
    }
    return anchors_[side];
}

float Control::get_offset(std::int64_t side) const {
    if (!valid_side(side)) {
        push_error("Control::get_offset: " + std::to_string(side) +
                   " is not a side (0 to 3)");
        return 0.0f;
    }
    return offsets_[side];
}

// Moves one anchor. With keep_offset the offset stays and the edge moves; without it the edge
// stays and the offset is recomputed. For a parent 400 wide, a left anchor of 0 and an offset of
// 100, setting the anchor to 0.5 gives offset 100 - 200 = -100, or with keep_offset an edge at
// 300. Outside the tree the extent is 0, so the offset comes out unchanged either way.
void Control::set_anchor(std::int64_t side, float anchor, bool keep_offset, bool push_opposite_anchor) {
    if (!valid_side(side)) {
        push_error("Control::set_anchor: " + std::to_string(side) +
                   " is not a side (0 to 3)");
        return;
    }
    // Only non-finite anchors are refused. Values below 0 or above 1 are accepted and put the
    // anchor point outside the parent.
    if (!std::isfinite(anchor)) {
        push_error("Control::set_anchor: the anchor of '" + label_of(*this) +
                   "' must be a finite number");
        return;
    }
    const Rect2 parent = get_parent_anchorable_rect();
    const float extent = is_horizontal(side) ? parent.size.x : parent.size.y;
    const std::int64_t other = opposite(side);
    // Both edges must be read before any anchor changes, since they are worked out from the old
    // anchors and are needed below to restore the positions.
    const float edge = offsets_[side] + anchors_[side] * extent;
    const float other_edge = offsets_[other] + anchors_[other] * extent;

    anchors_[side] = anchor;
    bool pushed = false;
    if (push_opposite_anchor) {
        const bool begin_side = side == SIDE_LEFT || side == SIDE_TOP;
        // The begin anchor may not pass the end anchor. Setting left to 0.8 while right is 0.5
        // drags right to 0.8; setting right to 0.2 while left is 0.5 drags left to 0.2.
        if ((begin_side && anchors_[other] < anchor) || (!begin_side && anchors_[other] > anchor)) {
            anchors_[other] = anchor;
            pushed = true;
        }
    }
    if (!keep_offset) {
        offsets_[side] = clean_extent(edge - anchors_[side] * extent);
        // The opposite offset needs a new value only when its anchor was pushed; otherwise its
        // edge has not moved.
        if (pushed) offsets_[other] = clean_extent(other_edge - anchors_[other] * extent);
    }
    update_geometry();
}

void Control::set_offset(std::int64_t side, float offset) {
    if (!valid_side(side)) {
        push_error("Control::set_offset: " + std::to_string(side) +
                   " is not a side (0 to 3)");
        return;
    }
    // NaN is refused and the old offset stays, while an infinite offset passes this test and is
    // clamped to the pixel range below.
    if (std::isnan(offset)) {
        push_error("Control::set_offset: the offset of '" + label_of(*this) + "' is not a number");
        return;
    }
    offsets_[side] = clean_extent(offset);
    update_geometry();
}

void Control::set_anchor_and_offset(std::int64_t side, float anchor, float offset,
                                    bool push_opposite_anchor) {
    // The anchor goes first because set_anchor, called here without keep_offset, rewrites this
    // side's offset; the requested offset then replaces it. If the opposite anchor is pushed, its
    // offset is adjusted so that its edge stays where it was.
    set_anchor(side, anchor, false, push_opposite_anchor);
    set_offset(side, offset);
}

void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
    if (!valid_preset(preset)) {
        push_error("Control::set_anchors_preset: " + std::to_string(static_cast<int>(preset)) +
                   " is not a layout preset (0 to 15)");
        return;
    }
    // The check above makes this index valid. The two placements are then turned into four
    // anchors, one begin and end pair for each axis.
    const PresetPlacement& placement = kPresets[static_cast<std::size_t>(preset)];
    const auto [left, right] = place_anchors(placement.horizontal);
    const auto [top, bottom] = place_anchors(placement.vertical);
    // No pushing: the preset's pairs are consistent once all four are set.
    set_anchor(SIDE_LEFT, left, keep_offsets, false);
    // Each set_anchor call updates the geometry by itself, so the control passes through
    // intermediate anchor sets until the fourth call is done.
    set_anchor(SIDE_RIGHT, right, keep_offsets, false);
    set_anchor(SIDE_TOP, top, keep_offsets, false);
    set_anchor(SIDE_BOTTOM, bottom, keep_offsets, false);
    // set_anchor does not touch this number, so it is recorded here for the anchors_preset
    // property.
    anchors_preset_ = preset;
}

// Places the edges where the preset wants them in the parent's present size, then stores them as
// offsets from the current anchors, which stay unchanged. For a 400 by 300 parent, bottom right
// anchors, a size of 100 by 40 and margin 10, the edges are 290, 390, 250 and 290, and the offsets
// become -110, -10, -50 and -10.
void Control::set_offsets_preset(LayoutPreset preset, LayoutPresetMode resize_mode,
                                 std::int64_t margin) {
    if (!valid_preset(preset)) {
        push_error("Control::set_offsets_preset: " + std::to_string(static_cast<int>(preset)) +
                   " is not a layout preset (0 to 15)");
        return;
    }
    if (resize_mode < PRESET_MODE_MINSIZE || resize_mode > PRESET_MODE_KEEP_SIZE) {
        push_error("Control::set_offsets_preset: " + std::to_string(static_cast<int>(resize_mode)) +
                   " is not a preset mode (0 to 3)");
        return;
    }
    const Vector2 parent = get_parent_anchorable_rect().size;
    const Vector2 minimum = get_combined_minimum_size();
    Vector2 size = size_;
    // The modes name the axis that is kept, so KEEP_HEIGHT is the one that cuts the width to the
    // minimum, and KEEP_WIDTH does the same to the height. KEEP_SIZE matches neither test and
    // leaves both as they are.
    if (resize_mode == PRESET_MODE_MINSIZE || resize_mode == PRESET_MODE_KEEP_HEIGHT)
        size.x = minimum.x;
    if (resize_mode == PRESET_MODE_MINSIZE || resize_mode == PRESET_MODE_KEEP_WIDTH)
        size.y = minimum.y;
    // The margin is clamped while still an integer, so a huge value is brought into the pixel
    // range before it becomes a float.
    const float gap = clean_extent(static_cast<float>(std::clamp<std::int64_t>(
        margin, -static_cast<std::int64_t>(kMaxExtent), static_cast<std::int64_t>(kMaxExtent))));
    const PresetPlacement& placement = kPresets[static_cast<std::size_t>(preset)];
    const auto [left, right] = place_edges(placement.horizontal, parent.x, size.x, gap);
    const auto [top, bottom] = place_edges(placement.vertical, parent.y, size.y, gap);
    // Inverse of the edge formula in update_geometry, edge = offset + anchor * extent, applied to
    // the four sides before a single geometry update.
    offsets_[SIDE_LEFT] = clean_extent(left - anchors_[SIDE_LEFT] * parent.x);
    offsets_[SIDE_RIGHT] = clean_extent(right - anchors_[SIDE_RIGHT] * parent.x);
    offsets_[SIDE_TOP] = clean_extent(top - anchors_[SIDE_TOP] * parent.y);
    offsets_[SIDE_BOTTOM] = clean_extent(bottom - anchors_[SIDE_BOTTOM] * parent.y);
    update_geometry();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode resize_mode,
                                             std::int64_t margin) {
    // Checked here as well so that a bad preset is reported once under this method's name, and not
    // by both calls below.
    if (!valid_preset(preset)) {
        push_error("Control::set_anchors_and_offsets_preset: " +
                   std::to_string(static_cast<int>(preset)) + " is not a layout preset (0 to 15)");
        return;
    }
    // Anchors first: set_offsets_preset measures its offsets from the anchors in force, so the
    // reverse order would base them on the old ones. It also replaces the four offsets, whatever
    // the first call left in them.
    set_anchors_preset(preset);
    set_offsets_preset(preset, resize_mode, margin);
}

void Control::set_anchors_preset_property(std::int64_t preset) {
    // -1 is the "custom" layout of scene files: the anchors stay as they are.
    if (preset == -1) {
        // Only the number is recorded; no anchor moves and no geometry update is needed.
        anchors_preset_ = -1;
        return;
    }
    if (!valid_preset(preset)) {
        push_error("Control: anchors_preset " + std::to_string(preset) +
                   " is not a layout preset (-1 to 15)");
        return;
    }
    set_anchors_preset(static_cast<LayoutPreset>(preset));
}

void Control::set_layout_mode(std::int64_t mode) {
    if (mode < LAYOUT_MODE_POSITION || mode > LAYOUT_MODE_UNCONTROLLED) {
        push_error("Control: layout_mode " + std::to_string(mode) + " is not a layout mode (0 to 3)");
        return;
    }
    // Only stored: changing the mode here moves no anchor or offset and triggers no layout.
    layout_mode_ = mode;
}

// --- position and size -------------------------------------------------------------

void Control::set_rect(const Rect2& rect) {
    // Turns a rectangle in parent coordinates into offsets while the anchors stay. With both
    // horizontal anchors at 0.5 in a parent 400 wide, x 150 and width 100 give offsets 150 - 200 =
    // -50 and 250 - 200 = 50.
    const Vector2 parent = get_parent_anchorable_rect().size;
    const Vector2 position(clean_extent(rect.position.x), clean_extent(rect.position.y));
    // The cleaned size is 0 or more, so the end never lies before the position. The minimum size
    // is not applied here but in update_geometry.
    const Vector2 end = position + clean_size(rect.size);
    offsets_[SIDE_LEFT] = clean_extent(position.x - anchors_[SIDE_LEFT] * parent.x);
    offsets_[SIDE_TOP] = clean_extent(position.y - anchors_[SIDE_TOP] * parent.y);
    offsets_[SIDE_RIGHT] = clean_extent(end.x - anchors_[SIDE_RIGHT] * parent.x);
    offsets_[SIDE_BOTTOM] = clean_extent(end.y - anchors_[SIDE_BOTTOM] * parent.y);
    update_geometry();
}

void Control::set_position(Vector2 position, bool keep_offsets) {
    if (std::isnan(position.x) || std::isnan(position.y)) {
        push_error("Control::set_position: the position of '" + label_of(*this) +
                   "' is not a number");
        return;
    }
    if (!keep_offsets) {
        // Passing the current size moves the begin and end offsets together, so the control is
        // shifted and not stretched.
        set_rect(Rect2(position, size_));
        return;
    }
    // The offsets stay: the anchors move so that the edges land there.
    const Vector2 parent = get_parent_anchorable_rect().size;
    const Vector2 start(clean_extent(position.x), clean_extent(position.y));
    const Vector2 end = start + size_;
    // Solves edge = offset + anchor * extent for the anchor: edge 100 and offset 20 in a parent
    // 400 wide give 80 / 400 = 0.2. An axis where the parent has no extent gets anchor 0, which
    // avoids a division by zero.
    const auto anchor_for = [](float edge, float offset, float extent) {
        return extent != 0.0f ? (edge - offset) / extent : 0.0f;
    };
    anchors_[SIDE_LEFT] = anchor_for(start.x, offsets_[SIDE_LEFT], parent.x);
    anchors_[SIDE_TOP] = anchor_for(start.y, offsets_[SIDE_TOP], parent.y);
    anchors_[SIDE_RIGHT] = anchor_for(end.x, offsets_[SIDE_RIGHT], parent.x);
    anchors_[SIDE_BOTTOM] = anchor_for(end.y, offsets_[SIDE_BOTTOM], parent.y);
    update_geometry();
}

void Control::set_size(Vector2 size, bool keep_offsets) {
    if (std::isnan(size.x) || std::isnan(size.y)) {
        push_error("Control::set_size: the size of '" + label_of(*this) + "' is not a number");
        return;
    }
    // The size is raised to the minimum before the edges are derived. update_geometry then has
    // nothing left to grow, so the control extends from its present position to the right and
    // downwards, whatever its grow directions are.
    const Vector2 minimum = get_combined_minimum_size();
    Vector2 wanted = clean_size(size);
    wanted.x = std::max(wanted.x, minimum.x);
    wanted.y = std::max(wanted.y, minimum.y);
    if (!keep_offsets) {
        set_rect(Rect2(position_, wanted));
        return;
    }
    const Vector2 parent = get_parent_anchorable_rect().size;
    const Vector2 end = position_ + wanted;
    // Only the end anchors move, because the begin edges stay in place. On an axis where the
    // parent has no extent, no anchor can produce the edge, so the old one is kept.
    if (parent.x != 0.0f) anchors_[SIDE_RIGHT] = (end.x - offsets_[SIDE_RIGHT]) / parent.x;
    if (parent.y != 0.0f) anchors_[SIDE_BOTTOM] = (end.y - offsets_[SIDE_BOTTOM]) / parent.y;
    update_geometry();
}

void Control::set_global_position(Vector2 position, bool keep_offsets) {
    Transform2D parent_transform;
    // The global point is taken back into the parent's coordinates, since set_position works
    // there. A parent that is not a CanvasItem contributes no transform of its own, and the
    // default one is used.
    if (const auto* parent = cast_to<CanvasItem>(get_parent())) {
        parent_transform = parent->get_global_transform();
    }
    set_position(parent_transform.affine_inverse().xform(position), keep_offsets);
}

void Control::set_begin(Vector2 point) {
    // The point is stored as the raw offsets, not converted through the anchors as set_rect does.
    // It equals the top left corner only while those anchors are 0: with a left anchor of 0.5 in a
    // parent 400 wide, x 10 puts the edge at 210.
    offsets_[SIDE_LEFT] = clean_extent(point.x);
    offsets_[SIDE_TOP] = clean_extent(point.y);
    update_geometry();
}

void Control::set_end(Vector2 point) {
    // Raw offsets again, counted from the right and bottom anchors; with both anchors at 1, a
    // point of (-10, -10) ends the control 10 pixels inside the parent's far corner.
    offsets_[SIDE_RIGHT] = clean_extent(point.x);
    offsets_[SIDE_BOTTOM] = clean_extent(point.y);
    update_geometry();
}

Rect2 Control::get_global_rect() const {
    const Transform2D transform = get_global_transform();
    // The rectangle is aligned to the axes: global scale is applied to the size, but a rotation
    // shows only in where the origin lands.
    return Rect2(transform.origin, transform.get_scale() * size_);
}

Rect2 Control::get_parent_anchorable_rect() const {
    // Outside the tree the rectangle is empty, so anchors contribute nothing and the offsets alone
    // give the edges. enter_tree_internal recomputes the geometry once there is a parent to
    // measure.
    if (!is_inside_tree()) return {};
    Node* parent = get_parent();
    // The rectangle starts at zero because a child's position is relative to its parent control.
    // This test has to come before the CanvasItem one, which a Control would also match and which
    // gives an empty rectangle.
    if (const auto* control = cast_to<Control>(parent)) return Rect2(Vector2(), control->size_);
    // A Node2D has no rectangle; a canvas layer, a viewport or a plain node
    // leaves the viewport's visible rectangle.
    if (cast_to<CanvasItem>(parent)) return {};
    if (const Viewport* viewport = get_viewport()) return viewport->get_visible_rect();
    return {};
}

void Control::set_h_grow_direction(GrowDirection direction) {
    if (direction < GROW_DIRECTION_BEGIN || direction > GROW_DIRECTION_BOTH) {
        push_error("Control: grow_horizontal " + std::to_string(static_cast<int>(direction)) +
                   " is not a grow direction (0 to 2)");
        return;
    }
    // The direction matters only while the anchored size is below the minimum, but that may be the
    // case now, so the geometry is worked out again.
    h_grow_ = direction;
    update_geometry();
}

void Control::set_v_grow_direction(GrowDirection direction) {
    if (direction < GROW_DIRECTION_BEGIN || direction > GROW_DIRECTION_BOTH) {
        push_error("Control: grow_vertical " + std::to_string(static_cast<int>(direction)) +
                   " is not a grow direction (0 to 2)");
        return;
    }
    v_grow_ = direction;
    update_geometry();
}

// Derives position_ and size_ from anchors, offsets, the parent rectangle and the minimum size;
// the setters above change their inputs and then call this. If the size changed inside the tree,
// it also redraws, updates anchored children and emits "resized". A pure move only stores the new
// position.
void Control::update_geometry() {
    const Rect2 parent = get_parent_anchorable_rect();
    float edges[4];
    for (int side = 0; side < 4; ++side) {
        // Even sides are left and right and use the width; odd ones are top and bottom and use the
        // height.
        const float extent = side % 2 == 0 ? parent.size.x : parent.size.y;
        edges[side] = clean_extent(offsets_[side] + anchors_[side] * extent);
    }
    Vector2 position(edges[SIDE_LEFT], edges[SIDE_TOP]);
    // Edges that cross, with the end before the begin, give size 0 and not a negative one; the
    // minimum may then enlarge it.
    Vector2 size(std::max(edges[SIDE_RIGHT] - edges[SIDE_LEFT], 0.0f),
                 std::max(edges[SIDE_BOTTOM] - edges[SIDE_TOP], 0.0f));

    // Too small: grow to the minimum towards the grow direction.
    const Vector2 minimum = get_combined_minimum_size();
    // With start 100, extent 20 and wanted 50, BEGIN gives 70 to 120, BOTH gives 85 to 135, and
    // the remaining direction leaves the start alone and gives 100 to 150.
    const auto grow = [](float& start, float& extent, float wanted, GrowDirection direction) {
        if (extent >= wanted) return;
        if (direction == GROW_DIRECTION_BEGIN) start -= wanted - extent;
        if (direction == GROW_DIRECTION_BOTH) start -= (wanted - extent) * 0.5f;
        extent = wanted;
    };
    grow(position.x, size.x, minimum.x, h_grow_);
    grow(position.y, size.y, minimum.y, v_grow_);

    // Outside the tree the unrounded values are kept and nobody is notified; the rounded result
    // follows when the control enters.
    const bool in_tree = is_inside_tree();
    if (in_tree) {
        // Controls sit on whole pixels.
        position = Vector2(std::round(position.x), std::round(position.y));
        size = Vector2(std::round(size.x), std::round(size.y));
    }
    // Compared after rounding, so a change of a fraction of a pixel that rounds to the same size
    // sets off no redraw, child updates or signal.
    const bool size_changed = size != size_;
    position_ = position;
    size_ = size;
    if (!in_tree || !size_changed) return;

    // The id is taken while the control surely exists. Child updates emit signals, and a handler
    // may free this control before the last line is reached.
    const ObjectId self = get_instance_id();
    queue_redraw();
    size_changed_internal();
    if (!lays_out_children()) {
        // Children anchored to this control follow its new size.
        std::vector<ObjectId> children;
        // Ids are collected before any child is updated, because a child's "resized" handler may
        // add, remove or free children and so change the list being walked.
        for (Node* child : get_children()) {
            if (cast_to<Control>(child)) children.push_back(child->get_instance_id());
        }
        for (const ObjectId id : children) {
            auto* child = cast_to<Control>(ObjectDB::get_instance(id));
            // Skips a child that has been freed or moved to another parent by an earlier child's
            // handler.
            if (child && child->get_parent() == this) child->update_geometry();
        }
    }
    // Emitted after the children have been updated, so a handler sees them already fitted to the
    // new size.
    if (ObjectDB::is_alive(self)) emit_signal("resized");
}

void Control::viewport_size_changed(Viewport& viewport) {
    // The controls whose parent rectangle is the viewport's: the first
    // controls below plain nodes and canvas layers, not below Node2Ds and
    // not inside nested viewports.
    std::vector<ObjectId> found;
    // An explicit stack walks the tree from the viewport down. It starts with the viewport itself,
    // so the test that skips viewports applies only to nested ones.
    std::vector<Node*> pending{&viewport};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        for (Node* child : node->get_children()) {
            if (cast_to<Control>(child)) {
                // The walk stops at a control: the ones below it depend on its size and are
                // reached through its own update_geometry.
                found.push_back(child->get_instance_id());
            } else if (!cast_to<CanvasItem>(child) && !cast_to<Viewport>(child)) {
                pending.push_back(child);
            }
        }
    }
    // Updating starts only after the walk has ended, since handlers run by it may alter the tree.
    // Controls freed in the meantime are no longer found by their id.
    for (const ObjectId id : found) {
        if (auto* control = cast_to<Control>(ObjectDB::get_instance(id))) control->update_geometry();
    }
}

// --- minimum sizes -------------------------------------------------------------------

Vector2 Control::get_minimum_size() const {
    Vector2 minimum;
    // An extension's override is called through the engine boundary, which runs the lambda; it
    // writes its result into the local by reference. If the override never gets to assign it, the
    // local keeps its initial value.
    if (is_extension_instance()) {
        EngineBoundary::run_callback(*this, "_get_minimum_size", true,
                                     [&] { minimum = _get_minimum_size(); });
    } else {
        minimum = _get_minimum_size();
    }
    return minimum;
}

Vector2 Control::get_combined_minimum_size() const {
    // The larger value wins on each axis separately: an own minimum of 80 by 20 and a custom one
    // of 50 by 40 give 80 by 40. The result is kept until minimum_size_valid_ is cleared, so code
    // that changes what _get_minimum_size returns must call update_minimum_size.
    if (!minimum_size_valid_) {
        const Vector2 own = clean_size(get_minimum_size());
        minimum_size_cache_ = Vector2(std::max(own.x, custom_minimum_size_.x),
                                      std::max(own.y, custom_minimum_size_.y));
        minimum_size_valid_ = true;
    }
    return minimum_size_cache_;
}

void Control::set_custom_minimum_size(Vector2 size) {
    if (std::isnan(size.x) || std::isnan(size.y)) {
        push_error("Control::set_custom_minimum_size: the size of '" + label_of(*this) +
                   "' is not a number");
        return;
    }
    const Vector2 clean = clean_size(size);
    // Compared after cleaning, so setting a negative size when the custom minimum is already 0
    // does nothing.
    if (clean == custom_minimum_size_) return;
    custom_minimum_size_ = clean;
    update_minimum_size();
}

void Control::update_minimum_size() {
    // The cache is dropped even outside the tree, so the next query is correct at once; only the
    // resizing and the signal wait for the queue.
    minimum_size_valid_ = false;
    if (!is_inside_tree()) return;
    // Several changes before the next flush lead to one queue entry. flush_minimum_size_change
    // clears the flag.
    if (!minimum_size_update_queued_) {
        minimum_size_update_queued_ = true;
        LayoutQueue::get_singleton()->queue_minimum_size(*this);
    }
}

void Control::flush_minimum_size_change() {
    // Cleared before anything else, so a change made by a signal handler during this flush can
    // queue the control again.
    minimum_size_update_queued_ = false;
    // The minimum is computed afresh here and not taken from a cache that a query may have filled
    // since the control was queued.
    minimum_size_valid_ = false;
    const Vector2 now = get_combined_minimum_size();
    // last_minimum_size_ is the value last handled here. An equal result ends the work, which also
    // keeps the change from spreading to the parent container.
    if (now == last_minimum_size_) return;
    last_minimum_size_ = now;
    const ObjectId self = get_instance_id();
    update_geometry();
    // update_geometry and the signal below both run handlers that may free this control, so its
    // existence is checked after each before members are used again.
    if (!ObjectDB::is_alive(self)) return;
    emit_signal("minimum_size_changed");
    if (!ObjectDB::is_alive(self)) return;
    // The parent container queues its own minimum in turn, and its flush notifies the next
    // container, so a change climbs level by level until a minimum stays the same.
    notify_parent_container();
}

void Control::notify_parent_container() {
    // Internal children (a scroll container's bars) are placed by their
    // parent and never change its layout.
    if (!is_inside_tree() || is_internal()) return;
    // Only a parent that lays out its children is told. Under other controls a child's minimum or
    // size flags have no effect on the parent.
    if (auto* parent = cast_to<Control>(get_parent()); parent && parent->lays_out_children()) {
        // The container's own minimum depends on its children's.
        parent->update_minimum_size();
        // Queued in addition to the minimum: a changed size flag or stretch ratio can call for a
        // new arrangement even when the container's minimum stays the same.
        LayoutQueue::get_singleton()->queue_sort(*parent);
    }
}

// --- size flags ----------------------------------------------------------------------

void Control::set_h_size_flags(std::int64_t flags) {
    // One unknown bit rejects the whole value and the old flags stay; the known bits are not
    // applied on their own.
    if ((flags & ~kSizeFlagBits) != 0) {
        push_error("Control: size_flags_horizontal " + std::to_string(flags) +
                   " has bits other than FILL, EXPAND, SHRINK_CENTER and SHRINK_END");
        return;
    }
    // Setting the same flags again emits no signal and queues no sort.
    if (flags == h_size_flags_) return;
    h_size_flags_ = flags;
    emit_signal("size_flags_changed");
    notify_parent_container();
}

void Control::set_v_size_flags(std::int64_t flags) {
    if ((flags & ~kSizeFlagBits) != 0) {
        push_error("Control: size_flags_vertical " + std::to_string(flags) +
                   " has bits other than FILL, EXPAND, SHRINK_CENTER and SHRINK_END");
        return;
    }
    // As on the horizontal axis, only a real change reaches the signal and the container; both
    // axes share one signal, which does not say which of them changed.
    if (flags == v_size_flags_) return;
    v_size_flags_ = flags;
    emit_signal("size_flags_changed");
    notify_parent_container();
}

void Control::set_stretch_ratio(float ratio) {
    // NaN and infinities would poison the share-out; they count as no share.
    const float clean = std::isfinite(ratio) ? ratio : 0.0f;
    // This relies on the cleaned value: a NaN never equals anything, so it would pass as a change
    // on each call.
    if (clean == stretch_ratio_) return;
    stretch_ratio_ = clean;
    emit_signal("size_flags_changed");
    notify_parent_container();
}

// --- transform -------------------------------------------------------------------------

void Control::set_rotation(float radians) {
    // A rotation that is not finite silently becomes 0, where set_scale reports an error and keeps
    // the old value. Rotation does not enter update_geometry, so a redraw is enough and the layout
    // is left alone.
    rotation_ = std::isfinite(radians) ? radians : 0.0f;
    queue_redraw();
}

float Control::get_rotation_degrees() const {
    // Only radians are stored; degrees are converted on each read and write, so a value read back
    // may differ by a float rounding error.
    return rotation_ * (180.0f / std::numbers::pi_v<float>);
}

void Control::set_rotation_degrees(float degrees) {
    set_rotation(degrees * (std::numbers::pi_v<float> / 180.0f));
}

void Control::set_scale(Vector2 scale) {
    // One bad component rejects the pair, so the previous scale stays on both axes.
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y)) {
        push_error("Control::set_scale: the scale of '" + label_of(*this) + "' must be finite");
        return;
    }
    scale_ = scale;
    queue_redraw();
}

void Control::set_pivot_offset(Vector2 pivot) {
    // NaN becomes 0 and infinities are clamped. The pivot affects only the transform, never
    // position_ or size_.
    pivot_offset_ = Vector2(clean_extent(pivot.x), clean_extent(pivot.y));
    queue_redraw();
}

Transform2D Control::get_transform() const {
    // Rotation and scale about the pivot, then the position.
    const Transform2D turn = Transform2D::from_rotation_scale_origin(rotation_, scale_, {});
    // Read from right to left: the pivot is moved to the origin, the control is turned and scaled
    // there, then moved to its place. With position (100, 50), pivot (20, 10) and a half turn at
    // scale 1, the corner (0, 0) goes to (-20, -10), then (20, 10), then (140, 70), while the
    // pivot itself lands on (120, 60) as it would without the turn.
    Transform2D transform = Transform2D::from_translation(position_ + pivot_offset_) * turn *
                            Transform2D::from_translation(-pivot_offset_);
    return transform;
}

// --- tree ------------------------------------------------------------------------------

void Control::enter_tree_internal() {
    CanvasItem::enter_tree_internal();
    // Out of the tree the parent rectangle was empty: the anchors act now.
    minimum_size_valid_ = false;
    // Works out the minimum size again as well, since update_minimum_size queues nothing outside
    // the tree and a change made there has not been applied yet.
    update_geometry();
    // A container that gains this control must recompute its minimum and sort its children.
    notify_parent_container();
}

// --- registration ------------------------------------------------------------------------

void Control::bind_layout_methods(ClassBuilder<Control>& c) {
    // Methods are registered under their script names, and a property then refers to its getter
    // and setter by those same strings. Renaming one means changing the strings in both places.
    c.method("get_position", &Control::get_position);
    c.method("set_position", &Control::set_position, {"position", "keep_offsets"})
        .defaults({false});
    c.property("position", "get_position", "set_position");
    c.method("get_size", &Control::get_size);
    c.method("set_size", &Control::set_size, {"size", "keep_offsets"}).defaults({false});
    c.property("size", "get_size", "set_size");
    c.method("get_global_position", &Control::get_global_position);
    c.method("set_global_position", &Control::set_global_position, {"position", "keep_offsets"})
        .defaults({false});
    c.property("global_position", "get_global_position", "set_global_position");
    c.method("get_rect", &Control::get_rect);
    c.method("get_global_rect", &Control::get_global_rect);
    c.method("get_begin", &Control::get_begin);
    c.method("set_begin", &Control::set_begin, {"position"});
    c.method("get_end", &Control::get_end);
    c.method("set_end", &Control::set_end, {"position"});
    c.method("get_parent_area_size", &Control::get_parent_area_size);

    c.method("get_anchor", &Control::get_anchor, {"side"});
    // The two defaults belong to the last two parameters: keep_offset is false and
    // push_opposite_anchor is true, so by default the edge stays and the facing anchor is pushed.
    c.method("set_anchor", &Control::set_anchor,
             {"side", "anchor", "keep_offset", "push_opposite_anchor"})
        .defaults({false, true});
    c.method("get_offset", &Control::get_offset, {"offset"});
    c.method("set_offset", &Control::set_offset, {"side", "offset"});
    c.method("set_anchor_and_offset", &Control::set_anchor_and_offset,
             {"side", "anchor", "offset", "push_opposite_anchor"})
        .defaults({false});
    c.method("set_anchors_preset", &Control::set_anchors_preset, {"preset", "keep_offsets"})
        .defaults({false});
    // The defaults are resize_mode 0, which is PRESET_MODE_MINSIZE, and margin 0, so a call with
    // only a preset shrinks the control to its minimum size.
    c.method("set_offsets_preset", &Control::set_offsets_preset,
             {"preset", "resize_mode", "margin"})
        .defaults({0, 0});
    c.method("set_anchors_and_offsets_preset", &Control::set_anchors_and_offsets_preset,
             {"preset", "resize_mode", "margin"})
        .defaults({0, 0});
    // A property's accessors take no side argument, so the template is instantiated once for each
    // side to give the four anchors separate getters and setters.
    c.method("_get_anchor_left", &Control::get_anchor_side<SIDE_LEFT>);
    c.method("_set_anchor_left", &Control::set_anchor_side<SIDE_LEFT>, {"anchor"});
    c.method("_get_anchor_top", &Control::get_anchor_side<SIDE_TOP>);
    c.method("_set_anchor_top", &Control::set_anchor_side<SIDE_TOP>, {"anchor"});
    c.method("_get_anchor_right", &Control::get_anchor_side<SIDE_RIGHT>);
    c.method("_set_anchor_right", &Control::set_anchor_side<SIDE_RIGHT>, {"anchor"});
    c.method("_get_anchor_bottom", &Control::get_anchor_side<SIDE_BOTTOM>);
    c.method("_set_anchor_bottom", &Control::set_anchor_side<SIDE_BOTTOM>, {"anchor"});
    c.property("anchor_left", "_get_anchor_left", "_set_anchor_left");
    c.property("anchor_top", "_get_anchor_top", "_set_anchor_top");
    c.property("anchor_right", "_get_anchor_right", "_set_anchor_right");
    c.property("anchor_bottom", "_get_anchor_bottom", "_set_anchor_bottom");
    // The offsets follow the same pattern, with one accessor pair for each side.
    c.method("_get_offset_left", &Control::get_offset_side<SIDE_LEFT>);
    c.method("_set_offset_left", &Control::set_offset_side<SIDE_LEFT>, {"offset"});
    c.method("_get_offset_top", &Control::get_offset_side<SIDE_TOP>);
    c.method("_set_offset_top", &Control::set_offset_side<SIDE_TOP>, {"offset"});
    c.method("_get_offset_right", &Control::get_offset_side<SIDE_RIGHT>);
    c.method("_set_offset_right", &Control::set_offset_side<SIDE_RIGHT>, {"offset"});
    c.method("_get_offset_bottom", &Control::get_offset_side<SIDE_BOTTOM>);
    c.method("_set_offset_bottom", &Control::set_offset_side<SIDE_BOTTOM>, {"offset"});
    c.property("offset_left", "_get_offset_left", "_set_offset_left");
    c.property("offset_top", "_get_offset_top", "_set_offset_top");
    c.property("offset_right", "_get_offset_right", "_set_offset_right");
    c.property("offset_bottom", "_get_offset_bottom", "_set_offset_bottom");
    c.method("_get_anchors_layout_preset", &Control::get_anchors_preset);
    // The property goes through set_anchors_preset_property and not set_anchors_preset, because it
    // must accept -1.
    c.method("_set_anchors_layout_preset", &Control::set_anchors_preset_property, {"preset"});
    c.property("anchors_preset", "_get_anchors_layout_preset", "_set_anchors_layout_preset");
    c.method("_get_layout_mode", &Control::get_layout_mode);
    c.method("_set_layout_mode", &Control::set_layout_mode, {"mode"});
    c.property("layout_mode", "_get_layout_mode", "_set_layout_mode");

    c.method("get_h_grow_direction", &Control::get_h_grow_direction);
    c.method("set_h_grow_direction", &Control::set_h_grow_direction, {"direction"});
    c.property("grow_horizontal", "get_h_grow_direction", "set_h_grow_direction");
    c.method("get_v_grow_direction", &Control::get_v_grow_direction);
    c.method("set_v_grow_direction", &Control::set_v_grow_direction, {"direction"});
    c.property("grow_vertical", "get_v_grow_direction", "set_v_grow_direction");

    c.method("get_minimum_size", &Control::get_minimum_size);
    // This is the overridable hook; get_minimum_size above is the call that runs it and guards
    // extension overrides.
    c.virtual_method("_get_minimum_size", &Control::_get_minimum_size);
    c.method("get_custom_minimum_size", &Control::get_custom_minimum_size);
    c.method("set_custom_minimum_size", &Control::set_custom_minimum_size, {"size"});
    c.property("custom_minimum_size", "get_custom_minimum_size", "set_custom_minimum_size");
    c.method("get_combined_minimum_size", &Control::get_combined_minimum_size);
    c.method("update_minimum_size", &Control::update_minimum_size);

    c.method("get_h_size_flags", &Control::get_h_size_flags);
    c.method("set_h_size_flags", &Control::set_h_size_flags, {"flags"});
    c.property("size_flags_horizontal", "get_h_size_flags", "set_h_size_flags");
    c.method("get_v_size_flags", &Control::get_v_size_flags);
    c.method("set_v_size_flags", &Control::set_v_size_flags, {"flags"});
    c.property("size_flags_vertical", "get_v_size_flags", "set_v_size_flags");
    c.method("get_stretch_ratio", &Control::get_stretch_ratio);
    c.method("set_stretch_ratio", &Control::set_stretch_ratio, {"ratio"});
    c.property("size_flags_stretch_ratio", "get_stretch_ratio", "set_stretch_ratio");

    c.method("get_rotation", &Control::get_rotation);
    c.method("set_rotation", &Control::set_rotation, {"radians"});
    c.property("rotation", "get_rotation", "set_rotation");
    // rotation and rotation_degrees are two views of the same stored angle, so writing one changes
    // the other.
    c.method("get_rotation_degrees", &Control::get_rotation_degrees);
    c.method("set_rotation_degrees", &Control::set_rotation_degrees, {"degrees"});
    c.property("rotation_degrees", "get_rotation_degrees", "set_rotation_degrees");
    c.method("get_scale", &Control::get_scale);
    c.method("set_scale", &Control::set_scale, {"scale"});
    c.property("scale", "get_scale", "set_scale");
    c.method("get_pivot_offset", &Control::get_pivot_offset);
    c.method("set_pivot_offset", &Control::set_pivot_offset, {"pivot_offset"});
    c.property("pivot_offset", "get_pivot_offset", "set_pivot_offset");
    c.method("get_transform", &Control::get_transform);

    // These names must match the strings passed to emit_signal above. "size_flags_changed" also
    // covers changes of the stretch ratio.
    c.signal("resized");
    c.signal("minimum_size_changed");
    c.signal("size_flags_changed");
}

}  // namespace engine
