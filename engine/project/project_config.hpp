#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/input_binding.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// One node the engine creates under the tree's root at start-up, before the
// main scene: the node's name and the class it is an instance of.
struct ProjectAutoload {
    String name;
    String class_name;
};

struct ProjectInputAction {
    String name;
    std::vector<InputBinding> bindings;
};

// What the game project's file says: its name, its main scene (a class name),
// its autoloads in the order listed, its input actions with their default
// bindings, the physics rate and the window size.
struct ProjectConfig {
    String name;
    String main_scene;
    std::vector<ProjectAutoload> autoloads;
    std::vector<ProjectInputAction> input_actions;
    int physics_ticks_per_second = 60;
    Vector2 window_size{1280.0f, 720.0f};
};

// The project file's name inside the project folder.
inline constexpr std::string_view kProjectFileName = "project.cfg";

// Parses the INI-like project file:
//
//   ; comment (also "#")
//   [application]   name = "VX Client"        main_scene = VxUiController
//   [autoload]      World = VxWorld           (one line per node, in order)
//   [input]         fire_gun = Space, MouseLeft    dock = G    zoom = Ctrl+Z
//   [physics]       ticks_per_second = 60
//   [display]       width = 1280              height = 720
//
// Values may be wrapped in double quotes. A line that cannot be used (no
// "=", an unknown section or key, a bad value, a duplicate name, an unknown
// key name in a binding) is skipped with a warning "<source>:<line>: ..."
// appended to `warnings`; the rest of the file still counts.
ProjectConfig parse_project_config(std::string_view text, std::vector<String>& warnings,
                                   std::string_view source = kProjectFileName);

// Reads <folder>/project.cfg and parses it, printing each warning on the
// engine's warning output. Nothing (with an error) when the file cannot be read.
std::optional<ProjectConfig> load_project_config(std::string_view folder);

}  // namespace engine
