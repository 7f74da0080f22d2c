/*
 * Turns a scene path into a new, parentless node tree for instance_scene_as. A resource that does
 * not load gives nullptr, while a wrong resource type or a failed instantiation aborts with the
 * path in the message.
 */
#include "extension/entities/scene_instancing.hpp"

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"

namespace vx {

namespace detail {

engine::Node* instance_scene_root(std::string_view path) {
    const engine::String file(path);
    engine::Ref<engine::Resource> resource =
        engine::ResourceLoader::load(file, "", engine::ResourceCacheMode::REUSE);
    if (!resource) return nullptr;
    // The scene pointer borrows from the resource reference, which has to outlive the
    // instantiation below.
    const auto* scene = engine::cast_to<engine::PackedScene>(resource.ptr());
    if (!scene) {
        core_abort(fmt::format("{} is not a PackedScene (found {}).", file,
                               resource->get_class().str()),
                   __FILE__, __LINE__);
    }
    engine::String error;
    engine::Node* root = scene->instantiate_state(error);
    if (!root) {
        core_abort(fmt::format("{} could not be instantiated: {}", file, error), __FILE__,
                   __LINE__);
    }
    return root;
}

void abort_wrong_root(std::string_view path, engine::Node* root, const std::string& wanted) {
    // The class name is copied before the free, because the message needs it when the root no
    // longer exists.
    const std::string found = root->get_class().str();
    root->free();
    core_abort(fmt::format("The root of {} is a {}, not a {}.", path, found, wanted), __FILE__,
               __LINE__);
}

}  // namespace detail

}  // namespace vx
