/*
 * Makes the reference count readable through the class's bound methods; the counting itself is
 * inline.
 */
#include "engine/object/ref_counted.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

void RefCounted::_bind_methods(ClassBuilder<RefCounted>& c) {
    c.method("get_reference_count", &RefCounted::get_reference_count);
}

}  // namespace engine
