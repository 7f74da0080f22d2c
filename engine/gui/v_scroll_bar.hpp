#pragma once

#include "engine/gui/scroll_bar.hpp"

namespace engine {

// A vertical scroll bar.
class VScrollBar : public ScrollBar {
    VX_CLASS(VScrollBar, ScrollBar)

  public:
    VScrollBar() : ScrollBar(true) {}

    static void _bind_methods(ClassBuilder<VScrollBar>& c);
};

}  // namespace engine
