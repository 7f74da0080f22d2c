/*
 * Insets every child by four theme constants: the same margins() feed both the minimum size and
 * the placement, so the two agree.
 */
#include "engine/gui/margin_container.hpp"

#include <algorithm>

#include "engine/object/class_db.hpp"

namespace engine {

std::array<float, 4> MarginContainer::margins() const {
    // The order must match the SIDE_ constants that index the array in sort_children.
    return {get_layout_constant("margin_left"), get_layout_constant("margin_top"),
            get_layout_constant("margin_right"), get_layout_constant("margin_bottom")};
}

Vector2 MarginContainer::get_minimum_size() const {
    return largest_child_minimum_plus(margins());
}

void MarginContainer::sort_children() {
    const std::array<float, 4> m = margins();
    const Vector2 size = get_size();
    // A 100 by 40 container with margins 10, 5, 10, 5 gives children 80 by 30 at (10, 5). Margins
    // larger than the container leave a size of 0, not a negative one.
    const Rect2 inner(m[SIDE_LEFT], m[SIDE_TOP],
                      std::max(size.x - m[SIDE_LEFT] - m[SIDE_RIGHT], 0.0f),
                      std::max(size.y - m[SIDE_TOP] - m[SIDE_BOTTOM], 0.0f));
    for (Control* child : get_sortable_children()) fit_child_in_rect(child, inner);
}

void MarginContainer::_bind_methods(ClassBuilder<MarginContainer>& c) {
    c.doc("Places its children inside margins taken from its theme constants.");
}

}  // namespace engine
