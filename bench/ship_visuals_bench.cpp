// The ship visuals' share of a combat frame.
//
// 200 remote ship visuals from the game project's scenes, a mix of hulls,
// flying at varied speeds with low hulls, so thrusters, sparks and the
// tenth-frame recolouring all run. One iteration is one engine frame: the
// physics step (every visual's _physics_process) and the redraw pass that
// each remote visual asks for. Goal: under 0.5 ms per frame on one core,
// the visuals' part of the world frame's 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/def/registry.hpp"
#include "engine/main/engine.hpp"
#include "engine/object/object.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/entities/ship_visual.hpp"
#include "game_bench_tree.hpp"

namespace {

// state.range(0): 1 flies the ships, 0 docks them, which leaves the engine's
// own walk over the same trees as the baseline.
void BM_RemoteShipVisualsFrame(benchmark::State& state) {
    engine::OutputCapture out;
    engine::seed(1);
    vx::bench::GameBenchTree game(60);
    engine::SceneTree* tree = game.tree.get();
    auto* ships = engine::make_object<engine::Node2D>();
    ships->set_name("Ships");
    tree->get_root()->add_child(ships);

    const vx::DefRegistry registry = vx::DefRegistry::builtin();
    const char* hulls[] = {"human_scout", "tuskan_avenger", "feral_raider", "alkari_hauler",
                           "super_freighter", "drone", "carrier", "light_destroyer"};
    constexpr int kShips = 200;
    for (int i = 0; i < kShips; ++i) {
        const char* hull = hulls[i % std::size(hulls)];
        const vx::ShipDef& def = registry.ship(hull);
        auto* visual = engine::make_object<vx::VxShipVisual>();
        visual->setup(i + 1, "Pilot", 1 + i % 3, hull, static_cast<float>(i % 20) * 60.0f,
                      static_cast<float>(i / 20) * 60.0f, false, def.max_velocity,
                      def.max_structure, def.collider_radius, def.turret_slots);
        visual->set_current_velocity(def.max_velocity * static_cast<float>(i % 11) / 10.0f);
        visual->set_structure_hp(def.max_structure * 0.2f);
        visual->set_is_docked(state.range(0) == 0);
        ships->add_child(visual);
    }
    tree->step();

    for (auto _ : state) tree->step();
    state.SetItemsProcessed(state.iterations() * kShips);
    if (!out->errors().empty()) state.SkipWithError("the visuals reported errors");
}
BENCHMARK(BM_RemoteShipVisualsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
