#pragma once

#include "engine/scene/control.hpp"

namespace engine {

// A line between controls in a box: the base of HSeparator and VSeparator.
// It needs its theme constant `separation` (4 by default) across the line
// and draws its "separator" style in the middle.
class Separator : public Control {
    VX_CLASS(Separator, Control)

  public:
    bool is_vertical() const { return vertical_; }
    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<Separator>& c);

  protected:
    explicit Separator(bool vertical = false) : vertical_(vertical) {}
    void draw_internal() override;
    void theme_changed_internal() override;

  private:
    bool vertical_ = false;
};

}  // namespace engine
