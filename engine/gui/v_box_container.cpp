/*
 * Registers the description only; the column layout is chosen by the constructor's argument to
 * BoxContainer.
 */
#include "engine/gui/v_box_container.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void VBoxContainer::_bind_methods(ClassBuilder<VBoxContainer>& c) {
    c.doc("A box container that places its children in a column, top to bottom.");
}

}  // namespace engine
