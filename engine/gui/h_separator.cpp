/*
 * Supplies only the class description; drawing and sizing are inherited through Separator.
 */
#include "engine/gui/h_separator.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void HSeparator::_bind_methods(ClassBuilder<HSeparator>& c) {
    c.doc("A horizontal line between controls in a column.");
}

}  // namespace engine
