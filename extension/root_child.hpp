#pragma once

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/node_path.hpp"

namespace vx {

// The autoloads ("World", "NetworkSocket", the bridges, "ClockSync") hang
// directly under the tree's root, and every game class reaches them the same
// way: the root's child `name` as a T, or nullptr when `node` is outside a
// tree, the child is missing or it is of another class.
template <class T = engine::Node>
T* root_child(const engine::Node& node, const char* name) {
    engine::SceneTree* tree = node.get_tree();
    engine::Window* root = tree ? tree->get_root() : nullptr;
    return root ? root->get_node_as<T>(engine::NodePath(name)) : nullptr;
}

}  // namespace vx
