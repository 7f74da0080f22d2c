// Registers the resource classes with ClassDB when it is first used. Other
// registrars may have brought Resource along as the base of their own
// resource classes already, so each is registered only once.
#include "engine/object/class_db.hpp"
#include "engine/resource/resource.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_resource_classes() {
    register_once<Resource>();
}

const EngineClassRegistrar kRegisterResourceClasses(&register_resource_classes);

}  // namespace

}  // namespace engine
