#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/main/engine.hpp"
#include "engine/os/time.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/core_abort_hook.hpp"
#include "extension/register_types.hpp"

namespace vx::bench {

// The game project folder: VX_SOURCE_DIR when set (a benchmark run from an
// installed build), else the source tree the program was built from.
inline std::filesystem::path game_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : VX_BENCH_SOURCE_DIR) / "game";
}

// The extension's classes and the core's abort hook, once per program.
inline void register_extension_once() {
    static const bool registered = [] {
        vx::register_extension_classes();
        vx::install_core_abort_hook();
        return true;
    }();
    (void)registered;
}

// A started scene tree on the game project, as the extension's benchmarks
// run their frames in: classes registered, a manual clock at 0, fresh frame
// state, res:// on the game folder and, when asked, a physics tick rate.
// Destroying it frees the tree first, then puts the resource path and the
// system clock back, so one benchmark leaves nothing to the next.
struct GameBenchTree {
    std::unique_ptr<engine::SceneTree> tree;

    explicit GameBenchTree(int physics_ticks_per_second = 0) {
        register_extension_once();
        engine::Time::get_singleton()->use_manual_clock(0);
        engine::Engine::get_singleton()->reset_frame_state();
        if (physics_ticks_per_second > 0) {
            engine::Engine::get_singleton()->set_physics_ticks_per_second(physics_ticks_per_second);
        }
        engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
    }

    ~GameBenchTree() {
        tree.reset();
        engine::ProjectSettings::get_singleton()->set_resource_path("");
        engine::Time::get_singleton()->use_system_clock();
    }

    GameBenchTree(const GameBenchTree&) = delete;
    GameBenchTree& operator=(const GameBenchTree&) = delete;

    engine::Window* root() const { return tree->get_root(); }
};

}  // namespace vx::bench
