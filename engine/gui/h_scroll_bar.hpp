#pragma once

#include "engine/gui/scroll_bar.hpp"

namespace engine {

// A horizontal scroll bar.
class HScrollBar : public ScrollBar {
    VX_CLASS(HScrollBar, ScrollBar)

  public:
    HScrollBar() : ScrollBar(false) {}

    static void _bind_methods(ClassBuilder<HScrollBar>& c);
};

}  // namespace engine
