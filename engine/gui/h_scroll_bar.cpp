/*
 * Supplies only the class description; scrolling behaviour is inherited through ScrollBar.
 */
#include "engine/gui/h_scroll_bar.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void HScrollBar::_bind_methods(ClassBuilder<HScrollBar>& c) {
    c.doc("A horizontal scroll bar.");
}

}  // namespace engine
