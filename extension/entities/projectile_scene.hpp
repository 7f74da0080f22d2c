#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The set-up the gun shot, missile and special-effect visuals share: place
// the node, then add one instance of "res://scenes/{folder}/{id}.tscn" as a
// child. The id goes into the path unchanged; a scene that does not load
// leaves the node empty with only the loader's own error. Every call adds
// one more instance: these nodes are set up once, before they enter the tree.
//
// Returns the added root (nullptr when nothing loaded). `T` is the class the
// caller needs the root to be; another class aborts the call.
template <class T>
T* add_projectile_scene(engine::Node2D& node, std::string_view folder, const engine::String& id);

// The path of a definition's scene in one of the projectile folders.
engine::String projectile_scene_path(std::string_view folder, const engine::String& id);

}  // namespace vx

#include "extension/entities/scene_instancing.hpp"

namespace vx {

template <class T>
T* add_projectile_scene(engine::Node2D& node, std::string_view folder, const engine::String& id) {
    SceneInstance<T> instance = instance_scene_as<T>(projectile_scene_path(folder, id));
    if (!instance) return nullptr;
    T* root = instance.release();
    node.add_child(root);
    return root;
}

}  // namespace vx
