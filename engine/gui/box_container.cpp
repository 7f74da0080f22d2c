/*
 * Measures and places the visible children of a row or column through one code path, with
 * vertical_ choosing which axis runs along and which across. get_minimum_size and sort_children
 * both round the children's minimums up and read the same separation, so the asked size and the
 * placement agree. sort_children first gathers a slot per child, then settles the slot sizes, then
 * walks the slots with a running offset and hands each rectangle to fit_child_in_rect. The setters
 * never place anything themselves; they queue a sort.
 */
#include "engine/gui/box_container.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// One child's part of the row.
struct BoxSlot {
    Control* child = nullptr;
    float minimum = 0.0f;
    float ratio = 0.0f;
    // Starts from the child's flags and is cleared when the child drops out of the share-out.
    bool stretches = false;
    // Starts at the minimum, so a child that never stretches needs no further step.
    float size = 0.0f;
};

// Whole pixels: a fractional minimum takes the next pixel.
float whole(float value) {
    return std::ceil(value);
}

}  // namespace

void BoxContainer::set_alignment(std::int64_t alignment) {
    // A value out of range is refused and the old alignment stays; it is not clamped.
    if (alignment < ALIGNMENT_BEGIN || alignment > ALIGNMENT_END) {
        push_error("BoxContainer::set_alignment: " + std::to_string(alignment) +
                   " is not an alignment (0 to 2)");
        return;
    }
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment moves the row without changing its minimum, so a sort is enough.
    queue_sort();
}

void BoxContainer::set_vertical(bool vertical) {
    if (vertical == vertical_) return;
    vertical_ = vertical;
    // Turning the box swaps which extents are summed and which are compared, so the minimum must
    // be worked out again.
    update_minimum_size();
    queue_sort();
}

Vector2 BoxContainer::get_minimum_size() const {
    const float separation = get_layout_constant("separation");
    float along = 0.0f;
    float across = 0.0f;
    bool first = true;
    for (const Control* child : get_sortable_children()) {
        const Vector2 minimum = child->get_combined_minimum_size();
        const float child_along = whole(vertical_ ? minimum.y : minimum.x);
        const float child_across = whole(vertical_ ? minimum.x : minimum.y);
        // The first child adds no separation: widths 10, 20 and 30 with separation 4 give 10 + 24
        // + 34 = 68.
        along += child_along + (first ? 0.0f : separation);
        across = std::max(across, child_across);
        first = false;
    }
    along = std::min(along, kMaxExtent);
    return vertical_ ? Vector2(across, along) : Vector2(along, across);
}

void BoxContainer::sort_children() {
    const std::vector<Control*> children = get_sortable_children();
    // This return also protects slots.size() - 1 below, which is unsigned and would wrap around
    // for no children.
    if (children.empty()) return;
    const float separation = get_layout_constant("separation");
    const Vector2 size = get_size();
    const float length = vertical_ ? size.y : size.x;
    const float thickness = vertical_ ? size.x : size.y;

    std::vector<BoxSlot> slots;
    slots.reserve(children.size());
    float minimum_total = 0.0f;
    float ratio_total = 0.0f;
    for (Control* child : children) {
        BoxSlot slot;
        slot.child = child;
        const Vector2 minimum = child->get_combined_minimum_size();
        slot.minimum = whole(vertical_ ? minimum.y : minimum.x);
        slot.size = slot.minimum;
        const std::int64_t flags = vertical_ ? child->get_v_size_flags() : child->get_h_size_flags();
        const float ratio = child->get_stretch_ratio();
        // An expanding child with ratio 0 counts as fixed. So ratio_total is above 0 exactly when
        // some child stretches, and the division by it below is valid.
        slot.stretches = (flags & SIZE_EXPAND) != 0 && ratio > 0.0f;
        slot.ratio = slot.stretches ? ratio : 0.0f;
        minimum_total += slot.minimum;
        ratio_total += slot.ratio;
        slots.push_back(slot);
    }
    const float separations = separation * static_cast<float>(slots.size() - 1);
    // When the container is too short the spare is 0, not negative: children keep their minimums
    // and the row runs past the edge.
    const float spare = std::max(length - separations - minimum_total, 0.0f);

    // The space the expanding children share: their minimums and the spare.
    float shared = spare;
    for (const BoxSlot& slot : slots) {
        if (slot.stretches) shared += slot.minimum;
    }
    // Read before the loop lowers ratio_total, so the choice to align rests on the flags and
    // ratios the children came with.
    bool any_stretch = ratio_total > 0.0f;
    // Share out; a child whose share is below its minimum keeps the minimum
    // and leaves, and the rest is shared again. Each pass removes one child,
    // so this ends.
    while (ratio_total > 0.0f) {
        bool fits = true;
        float carried = 0.0f;
        BoxSlot* last = nullptr;
        float handed_out = 0.0f;
        for (BoxSlot& slot : slots) {
            if (!slot.stretches) continue;
            // The fraction cut from one child is carried to the next: 100 shared by three equal
            // ratios gives 33, 33 and 34.
            const float exact = shared * slot.ratio / ratio_total + carried;
            // With 100 to share, equal ratios and minimums 70 and 10, the first share of 50 is too
            // small. That child keeps 70, and the next pass gives the remaining 30 to the second.
            if (exact < slot.minimum) {
                slot.stretches = false;
                ratio_total -= slot.ratio;
                shared -= slot.minimum;
                // An abandoned pass may already have written a share here, so the minimum is put
                // back.
                slot.size = slot.minimum;
                fits = false;
                break;
            }
            slot.size = std::floor(exact);
            carried = exact - slot.size;
            handed_out += slot.size;
            last = &slot;
        }
        if (!fits) continue;
        // Rounding error of the float sums goes to the last one, so the row
        // ends at the edge.
        if (last) last->size += std::round(shared - handed_out);
        break;
    }

    float offset = 0.0f;
    if (!any_stretch) {
        // Only a row without stretching children has room to move in. A spare of 15 shifts it by 7
        // for the centre and by 15 for the end.
        const float room = std::floor(spare);
        if (alignment_ == ALIGNMENT_CENTER) offset = std::floor(room * 0.5f);
        if (alignment_ == ALIGNMENT_END) offset = room;
    }
    for (const BoxSlot& slot : slots) {
        // This is the child's slot, not always its final size: without SIZE_FILL,
        // fit_child_in_rect keeps the child at its minimum inside it.
        const Rect2 rect = vertical_ ? Rect2(0.0f, offset, thickness, slot.size)
                                     : Rect2(offset, 0.0f, slot.size, thickness);
        fit_child_in_rect(slot.child, rect);
        offset += slot.size + separation;
    }
}

void BoxContainer::_bind_methods(ClassBuilder<BoxContainer>& c) {
    c.doc("Places its children in a row or a column, sharing spare space among the expanding ones.");
    c.method("get_alignment", &BoxContainer::get_alignment);
    c.method("set_alignment", &BoxContainer::set_alignment, {"alignment"});
    c.property("alignment", "get_alignment", "set_alignment");
    c.method("is_vertical", &BoxContainer::is_vertical);
    c.method("set_vertical", &BoxContainer::set_vertical, {"vertical"});
    c.property("vertical", "is_vertical", "set_vertical");
}

}  // namespace engine
