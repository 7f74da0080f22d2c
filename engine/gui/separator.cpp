/*
 * Reserves layout room from the theme's separation constant but draws with the thickness of the
 * style box, so the reserved and the drawn thickness can differ.
 */
#include "engine/gui/separator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object/class_db.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

Vector2 Separator::get_minimum_size() const {
    // A negative theme value such as -3 becomes 0, and kMaxExtent caps the other end.
    const float separation = static_cast<float>(std::clamp<std::int64_t>(
        get_theme_constant("separation"), 0, static_cast<std::int64_t>(kMaxExtent)));
    return vertical_ ? Vector2(separation, 0.0f) : Vector2(0.0f, separation);
}

void Separator::draw_internal() {
    const Ref<StyleBox> style = get_theme_stylebox("separator");
    if (style.is_null()) return;
    const Vector2 size = get_size();
    if (vertical_) {
        // A control 11 wide with a style 4 wide gives floor(3.5) = 3, so the line starts on a
        // whole pixel.
        const float width = style->get_minimum_size().x;
        style->draw(*this, Rect2(std::floor((size.x - width) * 0.5f), 0.0f, width, size.y));
    } else {
        const float height = style->get_minimum_size().y;
        style->draw(*this, Rect2(0.0f, std::floor((size.y - height) * 0.5f), size.x, height));
    }
}

void Separator::theme_changed_internal() {
    Control::theme_changed_internal();
    update_minimum_size();
}

void Separator::_bind_methods(ClassBuilder<Separator>& c) {
    c.doc("A line between controls.");
}

}  // namespace engine
