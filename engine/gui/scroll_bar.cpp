/*
 * Sets up a Range with step 0 as a bar of fixed thickness and registers its custom step and signal
 * with the class database.
 */
#include "engine/gui/scroll_bar.hpp"

#include <cmath>

#include "engine/object/class_db.hpp"

namespace engine {

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical) {
    set_step(0.0);
}

void ScrollBar::set_custom_step(double step) {
    // NaN and infinity become -1, meaning no custom step; other negative values are stored as
    // given.
    custom_step_ = std::isfinite(step) ? step : -1.0;
}

Vector2 ScrollBar::get_minimum_size() const {
    return vertical_ ? Vector2(kThickness, 0.0f) : Vector2(0.0f, kThickness);
}

void ScrollBar::_bind_methods(ClassBuilder<ScrollBar>& c) {
    c.doc("A bar that shows and moves the visible part of a longer content.");
    c.method("get_custom_step", &ScrollBar::get_custom_step);
    c.method("set_custom_step", &ScrollBar::set_custom_step, {"step"});
    c.property("custom_step", "get_custom_step", "set_custom_step");
    c.signal("scrolling");
}

}  // namespace engine
