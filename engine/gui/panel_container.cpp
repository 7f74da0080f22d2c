/*
 * Insets children by the content margins of the "panel" style box and draws that same style over
 * the full rectangle. The margins are read from the theme on each call, for the minimum size as
 * well as for sorting.
 */
#include "engine/gui/panel_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object/class_db.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

PanelContainer::PanelContainer() {
    set_mouse_filter(MOUSE_FILTER_STOP);
}

std::array<float, 4> PanelContainer::get_content_margins() const {
    std::array<float, 4> margins{};
    const Ref<StyleBox> style = get_theme_stylebox("panel");
    if (style.is_null()) return margins;
    // Relies on the sides running from SIDE_LEFT to SIDE_BOTTOM as 0 to 3, the indices of the
    // array.
    for (std::int64_t side = SIDE_LEFT; side <= SIDE_BOTTOM; ++side) {
        const float margin = style->get_margin(side);
        // Finiteness is tested first because std::clamp would pass NaN through into the layout; a
        // margin of -3 becomes 0.
        margins[static_cast<std::size_t>(side)] =
            std::isfinite(margin) ? std::clamp(margin, 0.0f, kMaxExtent) : 0.0f;
    }
    return margins;
}

Vector2 PanelContainer::get_minimum_size() const {
    return largest_child_minimum_plus(get_content_margins());
}

void PanelContainer::sort_children() {
    const std::array<float, 4> m = get_content_margins();
    const Vector2 size = get_size();
    // Whole pixels: fractional style margins round to the nearest pixel.
    const float left = std::round(m[SIDE_LEFT]);
    const float top = std::round(m[SIDE_TOP]);
    // Each margin is rounded by itself: in a width of 100, margins of 4.4 and 4.6 become 4 and 5,
    // leaving 91.
    const Rect2 inner(left, top, std::max(size.x - left - std::round(m[SIDE_RIGHT]), 0.0f),
                      std::max(size.y - top - std::round(m[SIDE_BOTTOM]), 0.0f));
    for (Control* child : get_sortable_children()) fit_child_in_rect(child, inner);
}

void PanelContainer::draw_internal() {
    const Ref<StyleBox> style = get_theme_stylebox("panel");
    if (style.is_valid()) style->draw(*this, Rect2(Vector2(), get_size()));
}

void PanelContainer::_bind_methods(ClassBuilder<PanelContainer>& c) {
    c.doc("A container drawn with a panel style that keeps its children inside the style's margins.");
}

}  // namespace engine
