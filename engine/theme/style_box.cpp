/*
 * Keeps a content margin per side and derives sizes and the content rectangle from them. The
 * setters store every unusable value as -1, and get_margin replaces -1 with the subclass's
 * get_style_margin. Minimum size and content rectangle both go through get_margin, so they agree.
 * A side out of range is reported and changes nothing.
 */
#include "engine/theme/style_box.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

// Relies on the side constants running without gaps from SIDE_LEFT to SIDE_BOTTOM; callers use a
// side that passes as an array index.
bool is_valid_side(std::int64_t side) { return side >= SIDE_LEFT && side <= SIDE_BOTTOM; }

float StyleBox::get_content_margin(std::int64_t side) const {
    if (!is_valid_side(side)) {
        push_error("StyleBox::get_content_margin: side " + std::to_string(side) + " is out of range");
        // Also the value of an unset margin, so only the reported error tells the two apart.
        return -1.0f;
    }
    return content_margin_[static_cast<std::size_t>(side)];
}

void StyleBox::set_content_margin(std::int64_t side, float offset) {
    if (!is_valid_side(side)) {
        push_error("StyleBox::set_content_margin: side " + std::to_string(side) + " is out of range");
        return;
    }
    // Infinity would pass the >= 0 test, hence isfinite. Both -5 and infinity are stored as -1,
    // while 0 stays a real margin.
    content_margin_[static_cast<std::size_t>(side)] =
        std::isfinite(offset) && offset >= 0.0f ? offset : -1.0f;
}

void StyleBox::set_content_margin_all(float offset) {
    for (std::int64_t side = SIDE_LEFT; side <= SIDE_BOTTOM; ++side) set_content_margin(side, offset);
}

float StyleBox::get_margin(std::int64_t side) const {
    if (!is_valid_side(side)) {
        push_error("StyleBox::get_margin: side " + std::to_string(side) + " is out of range");
        return 0.0f;
    }
    const float set = content_margin_[static_cast<std::size_t>(side)];
    // With a border of 2 on a flat style, a content margin of 0 gives 0, and an unset one gives 2.
    return set >= 0.0f ? set : get_style_margin(side);
}

Vector2 StyleBox::get_minimum_size() const {
    return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT),
            get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
}

// The size stops at 0 but the position still moves: a width of 10 with margins of 8 and 8 gives
// width 0, starting 8 further right.
Rect2 StyleBox::get_content_rect(Rect2 rect) const {
    const float left = get_margin(SIDE_LEFT);
    const float top = get_margin(SIDE_TOP);
    const Vector2 size(std::max(rect.size.x - left - get_margin(SIDE_RIGHT), 0.0f),
                       std::max(rect.size.y - top - get_margin(SIDE_BOTTOM), 0.0f));
    return Rect2(Vector2(rect.position.x + left, rect.position.y + top), size);
}

// The base style draws nothing; subclasses override this.
void StyleBox::draw(CanvasItem& /*item*/, Rect2 /*rect*/) const {}

void StyleBox::_bind_methods(ClassBuilder<StyleBox>& c) {
    c.doc("How a control's background or frame is drawn, and the margins its content keeps.");
    c.method("get_content_margin", &StyleBox::get_content_margin, {"margin"});
    c.method("set_content_margin", &StyleBox::set_content_margin, {"margin", "offset"});
    c.method("set_content_margin_all", &StyleBox::set_content_margin_all, {"offset"});
    c.method("get_margin", &StyleBox::get_margin, {"margin"});
    c.method("get_minimum_size", &StyleBox::get_minimum_size);
    c.method("get_content_margin_left", &StyleBox::get_content_margin_left);
    c.method("set_content_margin_left", &StyleBox::set_content_margin_left, {"offset"});
    c.method("get_content_margin_top", &StyleBox::get_content_margin_top);
    c.method("set_content_margin_top", &StyleBox::set_content_margin_top, {"offset"});
    c.method("get_content_margin_right", &StyleBox::get_content_margin_right);
    c.method("set_content_margin_right", &StyleBox::set_content_margin_right, {"offset"});
    c.method("get_content_margin_bottom", &StyleBox::get_content_margin_bottom);
    c.method("set_content_margin_bottom", &StyleBox::set_content_margin_bottom, {"offset"});
    // Properties refer to their accessors by name, so these strings must match the methods bound
    // above.
    c.property("content_margin_left", "get_content_margin_left", "set_content_margin_left").exported();
    c.property("content_margin_top", "get_content_margin_top", "set_content_margin_top").exported();
    c.property("content_margin_right", "get_content_margin_right", "set_content_margin_right").exported();
    c.property("content_margin_bottom", "get_content_margin_bottom", "set_content_margin_bottom").exported();
}

}  // namespace engine
