/*
 * Ties a resource's lifetime to the loader's cache, hands copying to ResourceDuplicator and
 * exposes the accessors to the class system.
 */
#include "engine/resource/resource.hpp"

#include "engine/object/class_db.hpp"
#include "engine/resource/resource_duplicator.hpp"
#include "engine/resource/resource_loader.hpp"

namespace engine {

Resource::~Resource() {
    // A resource not marked as cached skips the loader on destruction.
    if (cached_) ResourceLoader::forget(this);
}

Ref<Resource> Resource::duplicate(bool deep) const {
    return ResourceDuplicator(deep).copy(*this);
}

void Resource::_bind_methods(ClassBuilder<Resource>& c) {
    c.doc("Data shared by reference between nodes and scenes, loaded from a file or made in code.");
    c.method("get_path", &Resource::get_path);
    c.method("set_path", &Resource::set_path, {"path"});
    // Properties name their getter and setter by the strings bound above, so a renamed method must
    // be changed here too. Unlike the next two properties, the path is not marked exported.
    c.property("resource_path", "get_path", "set_path");
    c.method("get_name", &Resource::get_name);
    c.method("set_name", &Resource::set_name, {"name"});
    c.property("resource_name", "get_name", "set_name").exported();
    c.method("is_local_to_scene", &Resource::is_local_to_scene);
    c.method("set_local_to_scene", &Resource::set_local_to_scene, {"enable"});
    c.property("resource_local_to_scene", "is_local_to_scene", "set_local_to_scene").exported();
    c.method("duplicate", &Resource::duplicate, {"deep"}).defaults({false});
}

}  // namespace engine
