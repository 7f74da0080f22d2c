#pragma once

#include "engine/scene/control.hpp"
#include "engine/variant/color.hpp"

namespace engine {

// A control that fills its rectangle with one colour (white by default).
class ColorRect : public Control {
    VX_CLASS(ColorRect, Control)

  public:
    Color get_color() const { return color_; }
    void set_color(Color color);

    static void _bind_methods(ClassBuilder<ColorRect>& c);

  protected:
    void draw_internal() override;

  private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
