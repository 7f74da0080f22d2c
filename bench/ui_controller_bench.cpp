// The flight phase's share of a frame.
//
// Steady frame: the flight HUD with every widget bound and no refresh due;
// the phase pushes the local ship's bars, weapons panel and target panel.
// Goal: under 0.1 ms a frame.
//
// Refresh frame: the half-second refresh with 200 players in the registry,
// the information bar, the current-player panel and the online list
// redrawn. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/main/engine.hpp"
#include "engine/object/object.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "game_bench_tree.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/world/world.hpp"

namespace {

constexpr std::int64_t kMe = 100001;

// A started tree with a flying local ship locked on a second ship, `players`
// registry entries, and the flight phase entered under a host node.
struct FlightBench {
    engine::OutputCapture out;
    vx::bench::GameBenchTree game;
    engine::SceneTree* tree = game.tree.get();
    vx::VxWorld* world = nullptr;
    engine::Node* host = nullptr;
    vx::UndockedScene scene;

    explicit FlightBench(int players) {
        world = engine::make_object<vx::VxWorld>();
        world->set_name("World");
        tree->get_root()->add_child(world);
        host = engine::make_object<engine::Node>();
        host->set_name("Host");
        tree->get_root()->add_child(host);
        tree->step();
        world->set_local_player(kMe);
        world->add_ship(kMe, "ME", 0.0f, 0.0f, 1, "human_hornet", 0.0f);
        world->add_ship(kMe + 1, "THEM", 300.0f, 100.0f, 2, "human_hornet", 0.0f);
        world->world.ship_by_id(kMe)->lock = static_cast<std::uint32_t>(kMe + 1);
        for (int i = 0; i < players; ++i) {
            world->upsert_player_entry(kMe + i, fmt::format("PILOT{}", i), static_cast<std::int64_t>(i % 3), i, 0, "");
        }
        scene.enter(host, world);
        scene.update(world, 0.016f);
        tree->step();
    }
    ~FlightBench() { scene.exit(host); }
};

void BM_FlightFrameNoRefresh(benchmark::State& state) {
    FlightBench bench(20);
    for (auto _ : state) {
        // Tiny steps keep the half-second refresh from coming due.
        benchmark::DoNotOptimize(bench.scene.update(bench.world, 1e-9f));
    }
}
BENCHMARK(BM_FlightFrameNoRefresh)->Unit(benchmark::kMicrosecond);

void BM_FlightRefreshFrame(benchmark::State& state) {
    FlightBench bench(200);
    for (auto _ : state) {
        // A step of a whole refresh period makes every frame a refresh.
        benchmark::DoNotOptimize(bench.scene.update(bench.world, vx::UndockedScene::kRefreshPeriod));
    }
}
BENCHMARK(BM_FlightRefreshFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
