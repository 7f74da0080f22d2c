/*
 * Registers the description only; the behaviour is inherited from ScrollBar.
 */
#include "engine/gui/v_scroll_bar.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void VScrollBar::_bind_methods(ClassBuilder<VScrollBar>& c) {
    c.doc("A vertical scroll bar.");
}

}  // namespace engine
