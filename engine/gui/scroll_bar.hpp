#pragma once

#include "engine/gui/range.hpp"

namespace engine {

// A bar whose grabber shows which part (page) of a longer content (min to
// max) is in view at the value: the base of HScrollBar and VScrollBar. Its
// step is 0, so it scrolls by whole or fractional pixels alike;
// custom_step (-1 for none) is the size of one arrow step. Across the bar
// it needs kThickness pixels.
class ScrollBar : public Range {
    VX_CLASS(ScrollBar, Range)

  public:
    static constexpr float kThickness = 8.0f;

    bool is_vertical() const { return vertical_; }
    double get_custom_step() const { return custom_step_; }
    void set_custom_step(double step);
    // Moves the value by `amount` within the bounds.
    void scroll(double amount) { set_value(get_value() + amount); }

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<ScrollBar>& c);

  protected:
    explicit ScrollBar(bool vertical = false);

  private:
    bool vertical_ = false;
    double custom_step_ = -1.0;
};

}  // namespace engine
