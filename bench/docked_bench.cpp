// The docked screens' share of a frame.
//
// Steady frame: the docked phase with one sub-screen shown (the argument:
// 0 hangar, 1 equipment, 2 cargo, 3 team) and nothing changing in the
// world; the screen reads the world, builds its change keys and polls its
// buttons. Goal: under 0.1 ms a frame.
//
// Rebuild: the screens' full redraws, each forced by a funds change: the
// cargo table of 20 goods and the equipment catalogue view of 30 entries,
// followed by the frame that frees the old nodes; and the hangar's page of
// three ship cards, rebuilt on a page turn. Goal: under 2 ms each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/main/engine.hpp"
#include "engine/object/object.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "game_bench_tree.hpp"
#include "extension/ui/ui_controller/cargo_scene.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/equipment_scene.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "extension/world/world.hpp"

namespace {

// A started tree with a docked world holding one ship with modules and
// cargo, and a host node for the screens.
struct DockedBench {
    engine::OutputCapture out;
    vx::bench::GameBenchTree game;
    engine::SceneTree* tree = game.tree.get();
    vx::VxWorld* world = nullptr;
    engine::Control* host = nullptr;

    DockedBench() {
        world = engine::make_object<vx::VxWorld>();
        world->set_name("World");
        tree->get_root()->add_child(world);
        host = engine::make_object<engine::Control>();
        host->set_name("Host");
        tree->get_root()->add_child(host);
        tree->step();
        world->set_local_player(100001);
        world->docked_station_id = 0;
        world->funds = 5000000;
        world->hangar_ship_defs[0] = "human_scout";
        world->hangar_guns[0] = {"laser", ""};
        world->hangar_cargo[0] = {{"food", 4}};
        std::vector<std::pair<std::string, std::int64_t>> prices;
        for (int i = 0; i < 20; ++i) prices.emplace_back(fmt::format("good{}", i), 100 + i);
        world->apply_trade_prices(0, std::move(prices));
    }
    void drain() {
        (void)world->take_outbox();
        out->clear();
    }
};

std::vector<std::string> goods_lines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(fmt::format("good{}\tGood {}\t{}", i, i, 100 + i));
    return lines;
}

void BM_DockedSteadyFrame(benchmark::State& state) {
    DockedBench bench;
    vx::DockedScene docked;
    docked.enter(bench.host, bench.world);
    docked.switch_sub_scene(static_cast<std::uint8_t>(state.range(0)), bench.world);
    for (int i = 0; i < 3; ++i) {
        docked.update(bench.world, 1.0f / 60.0f);
        bench.tree->step();
    }
    bench.drain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(docked.update(bench.world, 1.0f / 60.0f));
        // The cargo screen's timed price request is the one thing a quiet
        // frame queues; drop it so the outbox does not grow.
        if (bench.world->outbox.size() > 64) bench.drain();
    }
    docked.exit(bench.host);
}
BENCHMARK(BM_DockedSteadyFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_CargoRebuild(benchmark::State& state) {
    DockedBench bench;
    vx::CargoScene cargo;
    cargo.enter(bench.host, bench.world);
    cargo.goods = vx::CargoScene::parse_goods(goods_lines(20));
    cargo.update(bench.world, 0.0f);
    for (auto _ : state) {
        bench.world->funds += 1;
        cargo.update(bench.world, 0.0f);
        bench.tree->step();
    }
    cargo.exit(bench.host);
}
BENCHMARK(BM_CargoRebuild)->Unit(benchmark::kMicrosecond);

void BM_EquipmentCatalogueRebuild(benchmark::State& state) {
    DockedBench bench;
    vx::EquipmentScene equipment;
    equipment.enter(bench.host, bench.world);
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back(fmt::format("gun{}\tGun {}\t{}\t{}", i, i, i % 3, 1000 * i));
    equipment.catalog["gun"] = vx::EquipmentScene::parse_catalog(lines);
    equipment.selection = std::pair(std::string("gun"), std::int64_t{0});
    equipment.update(bench.world, 0.0f);
    for (auto _ : state) {
        bench.world->funds += 1;
        equipment.update(bench.world, 0.0f);
        bench.tree->step();
    }
    equipment.exit(bench.host);
}
BENCHMARK(BM_EquipmentCatalogueRebuild)->Unit(benchmark::kMicrosecond);

void BM_HangarCardPageRebuild(benchmark::State& state) {
    DockedBench bench;
    vx::HangarScene hangar;
    hangar.enter(bench.host, bench.world);
    // Slot 1 is empty: Buy Ship opens the fighter cards on page 0.
    hangar.view_slot = 1;
    hangar.refresh_slot_view(*bench.world);
    hangar.buy_button->get()->set_pressed(true);
    hangar.update(bench.world, 0.0f);
    if (!hangar.purchase_open || hangar.cards.size() < 6) {
        state.SkipWithError("the purchase panel did not open with two full pages");
        return;
    }
    for (auto _ : state) {
        hangar.page ^= 1;
        hangar.build_ship_cards(*bench.world);
        bench.tree->step();
    }
    hangar.exit(bench.host);
}
BENCHMARK(BM_HangarCardPageRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
