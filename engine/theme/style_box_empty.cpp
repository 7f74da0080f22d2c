/*
 * Registers the class description; margins and their accessors come from StyleBox.
 */
#include "engine/theme/style_box_empty.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void StyleBoxEmpty::_bind_methods(ClassBuilder<StyleBoxEmpty>& c) {
    c.doc("A style that draws nothing; only its content margins count.");
}

}  // namespace engine
