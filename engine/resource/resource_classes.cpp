// Registers the resource classes with ClassDB when it is first used, and the
// text scene and resource format with the ResourceLoader when the engine
// library loads. Other registrars may have brought Resource along as the
// base of their own resource classes already, so each is registered once.
#include <memory>

#include "engine/object/class_db.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_format_text.hpp"
#include "engine/resource/resource_loader.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_resource_classes() {
    register_once<Resource>();
    register_once<PackedScene>();
}

const EngineClassRegistrar kRegisterResourceClasses(&register_resource_classes);

const bool kTextFormatRegistered = [] {
    ResourceLoader::add_format_loader(std::make_shared<ResourceFormatText>());
    return true;
}();

}  // namespace

}  // namespace engine
