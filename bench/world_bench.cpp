// One world frame of a busy zone.
//
// 200 ships: the local ship and 199 remote ones of mixed hulls, each fed
// position reports at 20 Hz and drawn 200 ms in the past from its history,
// with gun shots and missiles in flight and every ship and shot visual live
// from the game project's scenes. One iteration is one engine frame: the
// world's physics step (input, tick, events, every visual placed), the
// visuals' own frames and the redraw. The tick runs on one worker thread.
// Goal: under 2 ms per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/util/worker_pool.hpp"
#include "engine/main/engine.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "game_bench_tree.hpp"
#include "extension/world/world.hpp"

namespace {

constexpr std::int64_t kLocal = 100001;
constexpr int kShips = 200;
constexpr int kShots = 150;

void BM_WorldFrame(benchmark::State& state) {
    engine::OutputCapture out;
    vx::WorkerPool::shared().set_thread_count(1);
    engine::seed(1);
    vx::bench::GameBenchTree game(60);
    engine::SceneTree* tree = game.tree.get();
    auto* world = engine::make_object<vx::VxWorld>();
    world->set_name("World");
    tree->get_root()->add_child(world);
    world->set_map_size(5000.0f);
    world->set_local_player(kLocal);
    world->add_ship(kLocal, "me", 2500, 2500, 1, "human_scout", 0);

    const char* hulls[] = {"human_scout", "tuskan_avenger", "feral_raider", "alkari_hauler", "human_hornet"};
    for (int i = 1; i < kShips; ++i) {
        world->add_ship(200000 + i, "Pilot " + std::to_string(i), 500 + (i % 20) * 200.0f, 500 + (i / 20) * 200.0f,
                        1 + i % 3, hulls[i % std::size(hulls)], 0);
    }
    std::int64_t next_shot = 1000;
    // Keeps about kShots shots and missiles in flight as the old ones expire.
    auto fire = [&] {
        while (world->projectile_count() < kShots) {
            const std::int64_t i = next_shot++;
            const auto fire_id = (i << 20) | 3 | (std::int64_t{5} << 2);
            world->add_projectile(fire_id, 1, 200001 + i % (kShips - 1), 500 + (i % 20) * 200.0f,
                                  500 + (i / 20 % 20) * 200.0f, 300.0f, static_cast<float>(i),
                                  i % 3 == 0 ? "seek1" : "laser", 0, i % 3 == 0, false);
        }
    };

    std::uint64_t frame = 0;
    auto feed = [&] {
        fire();
        // Every third frame, each remote ship reports where it is.
        if (frame % 3 != 0) return;
        const auto now = static_cast<std::int64_t>(engine::Time::get_singleton()->get_ticks_msec());
        for (int i = 1; i < kShips; ++i) {
            const float phase = static_cast<float>(frame) * 0.01f + static_cast<float>(i);
            world->update_position(200000 + i, 500 + (i % 20) * 200.0f + 50.0f * std::cos(phase),
                                   500 + (i / 20) * 200.0f + 50.0f * std::sin(phase), phase, 100.0f, 0, now, "U");
        }
    };
    for (int warm = 0; warm < 12; ++warm, ++frame) {
        feed();
        tree->step(1.0 / 60.0);
    }
    for (auto _ : state) {
        feed();
        tree->step(1.0 / 60.0);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kShips);
    state.counters["ships"] = static_cast<double>(world->ship_count());
    state.counters["shots"] = static_cast<double>(world->projectile_node_count());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
