/*
 * Supplies only the class description; the row layout is inherited through BoxContainer.
 */
#include "engine/gui/h_box_container.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void HBoxContainer::_bind_methods(ClassBuilder<HBoxContainer>& c) {
    c.doc("A box container that places its children in a row, left to right.");
}

}  // namespace engine
