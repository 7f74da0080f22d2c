#include "extension/register_types.hpp"

#include "engine/object/class_db.hpp"
#include "extension/debug/probe.hpp"

namespace vx {

void register_extension_classes() { engine::ClassDB::register_class<VxProbe>(); }

}  // namespace vx
