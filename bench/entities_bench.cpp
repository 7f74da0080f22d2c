// The entity visuals' share of a combat frame.
//
// Gun-shot churn: every shot in flight is one visual, so a fight creates
// and frees them constantly. One iteration is one shot's whole life as the
// world runs it: create the visual, set it up from the cached scene of its
// gun, add it to the projectile container and queue it for freeing; after
// every batch (the argument: shots per frame) one frame runs, which frees
// them. Goal: under 10 us per shot. Unnamed siblings are named one by one
// by the engine, so a bigger batch costs more per shot.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/main/engine.hpp"
#include "engine/object/object.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/entities/gun_projectile.hpp"
#include "game_bench_tree.hpp"

namespace {

void BM_GunShotChurn(benchmark::State& state) {
    engine::OutputCapture out;
    vx::bench::GameBenchTree game;
    engine::SceneTree* tree = game.tree.get();
    auto* projectiles = engine::make_object<engine::Node2D>();
    projectiles->set_name("Projectiles");
    tree->get_root()->add_child(projectiles);
    // Held for the whole run, as a running game keeps its shot scenes cached.
    engine::Ref<engine::Resource> cached = engine::ResourceLoader::load("res://scenes/projectiles/laser.tscn");
    if (!cached) {
        state.SkipWithError("the game project's laser scene does not load");
        return;
    }

    const auto shots_per_frame = static_cast<int>(state.range(0));
    int in_frame = 0;
    std::int64_t fire_id = 0;
    for (auto _ : state) {
        auto* shot = engine::make_object<vx::VxGunProjectile>();
        shot->setup(++fire_id, "laser", 10.0f, 20.0f, 0.5f);
        projectiles->add_child(shot);
        shot->queue_free();
        if (++in_frame == shots_per_frame) {
            in_frame = 0;
            tree->step();
        }
    }
    tree->step();
    state.SetItemsProcessed(state.iterations());
    if (!out->errors().empty()) state.SkipWithError("the shots reported errors");
}
BENCHMARK(BM_GunShotChurn)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
