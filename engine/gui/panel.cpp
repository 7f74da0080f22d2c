/*
 * Fills the control's whole rectangle, from its own origin, with the "panel" style box looked up
 * at each draw.
 */
#include "engine/gui/panel.hpp"

#include "engine/object/class_db.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

void Panel::draw_internal() {
    get_theme_stylebox("panel")->draw(*this, Rect2(Vector2(), get_size()));
}

void Panel::_bind_methods(ClassBuilder<Panel>& c) {
    c.doc("A control that draws its panel style; it places no children.");
}

}  // namespace engine
