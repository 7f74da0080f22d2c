#pragma once

#include "engine/theme/style_box.hpp"

namespace engine {

// A style that draws nothing and keeps only its content margins: the look
// of controls that show no background.
class StyleBoxEmpty : public StyleBox {
    VX_CLASS(StyleBoxEmpty, StyleBox)

  public:
    void draw(CanvasItem& /*item*/, Rect2 /*rect*/) const override {}

    static void _bind_methods(ClassBuilder<StyleBoxEmpty>& c);
};

}  // namespace engine
