/*
 * Gives each visible child a rectangle of its own minimum size, rounded up to whole pixels, around
 * one shared point. That point is the container's middle or its top-left corner, so several
 * children overlap. Changing the mode alters both the minimum and the places, so both are renewed.
 */
#include "engine/gui/center_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object/class_db.hpp"

namespace engine {

void CenterContainer::set_use_top_left(bool enable) {
    if (enable == use_top_left_) return;
    use_top_left_ = enable;
    update_minimum_size();
    queue_sort();
}

Vector2 CenterContainer::get_minimum_size() const {
    // Centred on the corner, the children need no room of their own.
    if (use_top_left_) return {};
    Vector2 largest;
    for (const Control* child : get_sortable_children()) {
        const Vector2 minimum = child->get_combined_minimum_size();
        largest = Vector2(std::max(largest.x, minimum.x), std::max(largest.y, minimum.y));
    }
    return largest;
}

void CenterContainer::sort_children() {
    const Vector2 size = get_size();
    for (Control* child : get_sortable_children()) {
        const Vector2 minimum(std::ceil(child->get_combined_minimum_size().x),
                              std::ceil(child->get_combined_minimum_size().y));
        // A 31 by 20 child in a 100 by 50 container lands at (34, 15), or at (-16, -10) around the
        // corner. A child larger than the container gets a negative start and sticks out on both
        // sides.
        const Vector2 at = use_top_left_ ? Vector2(std::floor(-minimum.x * 0.5f),
                                                   std::floor(-minimum.y * 0.5f))
                                         : Vector2(std::floor((size.x - minimum.x) * 0.5f),
                                                   std::floor((size.y - minimum.y) * 0.5f));
        fit_child_in_rect(child, Rect2(at, minimum));
    }
}

void CenterContainer::_bind_methods(ClassBuilder<CenterContainer>& c) {
    c.doc("Keeps its children at their minimum size in its centre.");
    c.method("is_using_top_left", &CenterContainer::is_using_top_left);
    c.method("set_use_top_left", &CenterContainer::set_use_top_left, {"enable"});
    c.property("use_top_left", "is_using_top_left", "set_use_top_left");
}

}  // namespace engine
