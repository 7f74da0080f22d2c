/*
 * Registers the description only; the line itself is inherited from Separator.
 */
#include "engine/gui/v_separator.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void VSeparator::_bind_methods(ClassBuilder<VSeparator>& c) {
    c.doc("A vertical line between controls in a row.");
}

}  // namespace engine
