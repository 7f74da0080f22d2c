#pragma once

#include "engine/project/project_config.hpp"

namespace engine {

class Node;
class SceneTree;

// Puts the project's input actions and their default bindings into the
// input map (replacing what it held).
void load_input_actions(const ProjectConfig& config);

// Starts a game project on a fresh tree: applies the physics rate, the
// window size and title and the input actions; creates the autoloads in
// their listed order under the root, all before the tree starts, so that
// every autoload already sees its siblings in its _ready; starts the tree;
// then adds the main scene, which becomes the current scene. An autoload or
// main scene whose class is not registered, cannot be created or is not a
// node is skipped with a warning. Returns the main scene, nullptr without one.
// The main scene may also be a scene file ("res://..."), instanced in
// place of a class.
Node* boot_project(SceneTree& tree, const ProjectConfig& config);

// Whether a main scene names a scene file rather than a class.
bool is_scene_path(const String& main_scene);

}  // namespace engine
