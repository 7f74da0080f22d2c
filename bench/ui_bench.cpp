// The HUD's repaints: one radar refresh with 200 points (goal: under 1 ms)
// and one frame of the open sector map over a zone of 20 stations, 100
// wrecks and 200 ships (goal: its drawing under 0.5 ms). The world's own
// simulation is switched off so that the frame is the map's work.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/state/debris_record.hpp"
#include "core/state/station.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/main/engine.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/register_types.hpp"
#include "extension/ui/radar.hpp"
#include "extension/ui/sector_map.hpp"
#include "extension/world/world.hpp"

namespace {

// The function-local static runs its lambda on the first call only, so the classes are registered
// once although both benchmarks call this and the library may enter each benchmark function
// several times while it settles the iteration count.
void register_once() {
    static const bool registered = [] {
        vx::register_extension_classes();
        return true;
    }();
    (void)registered;
}

// Sets the manual clock to 0 and clears the frame state before the tree exists, so that each run
// starts from the same time and frame. The caller owns the tree and must keep the pointer while it
// uses nodes in it.
std::unique_ptr<engine::SceneTree> make_tree() {
    engine::Time::get_singleton()->use_manual_clock(0);
    engine::Engine::get_singleton()->reset_frame_state();
    auto tree = std::make_unique<engine::SceneTree>();
    tree->get_root()->set_size({1280.0f, 720.0f});
    tree->initialize();
    return tree;
}

void BM_RadarRefresh200Points(benchmark::State& state) {
    register_once();
    engine::OutputCapture out;
    auto tree = make_tree();
    auto* radar = engine::make_object<vx::VxRadar>();
    auto* view = engine::make_object<engine::TextureRect>();
    view->set_name("Texture");
    // The view is parented, owned and flagged as unique before the radar joins the tree, so the
    // radar enters with its child fully set up.
    radar->add_child(view);
    view->set_owner(radar);
    view->set_unique_name_in_owner(true);
    tree->get_root()->add_child(radar);

    engine::Array points;
    for (int i = 0; i < 200; ++i) {
        engine::Dictionary point;
        // Both coordinates stay within -300 to 299. Point 17 gives 629 % 600 - 300 = -271 and 901
        // % 600 - 300 = 1. As 37 and 53 share no factor with 600, no two points have the same x or
        // the same y.
        point.set("position", engine::Vector2(static_cast<float>((i * 37) % 600 - 300),
                                              static_cast<float>((i * 53) % 600 - 300)));
        point.set("color", engine::Color(1.0f, 0.3f, 0.3f, 1.0f));
        points.push_back(point);
    }
    // The same array is handed over each time, so building the points is not timed. Reading the
    // image pointer keeps the result observable.
    for (auto _ : state) {
        radar->set_radar_points(points);
        benchmark::DoNotOptimize(radar->image().ptr());
    }
    tree.reset();
}
BENCHMARK(BM_RadarRefresh200Points)->Unit(benchmark::kMicrosecond);

void BM_SectorMapFrame(benchmark::State& state) {
    register_once();
    engine::OutputCapture out;
    auto tree = make_tree();
    auto* world = engine::make_object<vx::VxWorld>();
    world->set_name("World");
    tree->get_root()->add_child(world);
    world->set_physics_process(false);
    world->set_map_size(5000.0f);
    for (std::uint64_t i = 0; i < 20; ++i) {
        vx::Station station;
        // Counting from 1 keeps the packed value above zero: the first station gets 1 << 20 =
        // 1048576.
        station.id = vx::BaseId::from_packed((i + 1) << 20);
        station.def_id = "starbase";
        station.team = static_cast<std::uint8_t>(i % 4);
        // The stations lie on the falling diagonal, from (0, 5000) to (4750, 250).
        station.x = static_cast<float>(i * 250);
        station.y = static_cast<float>(5000 - i * 250);
        world->world.stations.push_back(station);
    }
    for (std::uint64_t i = 0; i < 100; ++i) {
        vx::DebrisRecord wreck;
        wreck.id = i + 1;
        wreck.x = static_cast<float>(i * 50);
        wreck.y = static_cast<float>(i * 37 % 5000);
        world->world.debris.push_back(wreck);
    }
    // Ids run from 100001 to 100200, and the first one is the local player set below.
    for (std::int64_t i = 0; i < 200; ++i) {
        world->add_ship(100001 + i, "pilot", static_cast<float>(i * 25), static_cast<float>(i * 19 % 5000),
                        i % 3, "human_scout", 0.0f);
    }
    world->set_local_player(100001);
    auto* map = engine::make_object<vx::VxSectorMap>();
    map->set_name("SectorMap");
    tree->get_root()->add_child(map);
    map->set_open(true);
    // One untimed step lets the newly opened map do its first-frame work outside the measurement.
    tree->step();
    for (auto _ : state) {
        // This times the whole tree's step, not the map's drawing alone.
        tree->step();
        benchmark::DoNotOptimize(map->canvas()->get_draw_commands().get());
    }
    tree.reset();
}
BENCHMARK(BM_SectorMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
