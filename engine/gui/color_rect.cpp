/*
 * Paints the control's current rectangle in a stored colour; a redraw is queued only when
 * set_color brings a different colour, since the colour does not affect layout.
 */
#include "engine/gui/color_rect.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void ColorRect::set_color(Color color) {
    if (color_ == color) return;
    color_ = color;
    queue_redraw();
}

void ColorRect::draw_internal() { draw_rect(Rect2(Vector2(), get_size()), color_); }

void ColorRect::_bind_methods(ClassBuilder<ColorRect>& c) {
    c.doc("A control that fills its rectangle with one colour.");
    c.method("get_color", &ColorRect::get_color);
    c.method("set_color", &ColorRect::set_color, {"color"});
    c.property("color", "get_color", "set_color").exported();
}

}  // namespace engine
