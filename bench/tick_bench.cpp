// Whole simulation ticks of busy zones, every ship turning, thrusting,
// firing its guns and now and then its missiles, some with a locked target
// for their turrets, with the projectiles they fire in flight.
//
// BM_Tick: 50, 200, 1,000 and 3,000 ships in zones sized to their
// population, as crowded as 200 ships in the default 5000-unit zone, so the
// cost per ship shows how the tick scales. BM_TickDefaultZone: 1,000 and
// 3,000 ships crammed into the default zone, where every ship has dozens of
// shots around it. Each runs with one worker (the sensing pass on the
// calling thread) and with all cores; the pass goes parallel only from a
// thousand ships on, so below that both runs take the same path.
//
// Ships are made invulnerable so that the zone stays in a steady state: hits
// are still detected, consume their projectile and produce their events,
// but nobody dies and drops out of the measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/worker_pool.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpTicks = 180;  // three seconds: the shots in flight reach their steady number

const char* const kHulls[] = {"human_hornet", "tuskan_interceptor", "feral_raider", "alkari_chaser"};

// The side of a zone as crowded as `ships_per_default_zone` ships in the
// default one.
float zone_size_for(std::size_t ships, double ships_per_default_zone) {
    return static_cast<float>(5000.0 * std::sqrt(static_cast<double>(ships) / ships_per_default_zone));
}

vx::WorldState busy_zone(const vx::DefRegistry& registry, std::size_t ships, float zone_size) {
    vx::WorldState world;
    world.time_ms = 1'000'000;
    std::vector<vx::ShipLoadout> loadouts;
    for (const char* hull : kHulls) loadouts.push_back(vx::ShipLoadout::best_for_ship(registry, hull));
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<float>(state >> 40) / 16777216.0f;
    };
    for (std::size_t i = 0; i < ships; ++i) {
        const auto kind = i % 5 == 0 ? vx::ShipKind::Ai : vx::ShipKind::Remote;
        vx::Ship ship(1000 + i, kind, "pilot " + std::to_string(i), static_cast<std::uint8_t>(1 + i % 3),
                      loadouts[i % 4], 100.0f + (zone_size - 200.0f) * next(),
                      100.0f + (zone_size - 200.0f) * next(), registry);
        ship.angle = 6.2831855f * next() - 3.1415927f;
        ship.invuln_timer = 1.0e9f;
        ship.input.thrust = 1.0f;
        ship.input.turn = 0.2f + 0.6f * next();
        ship.input.fire_gun = true;
        ship.input.cycle = i % 4 == 0 ? 1 : 0;
        world.ships.push_back(std::move(ship));
    }
    return world;
}

void run_ticks(benchmark::State& state, float zone_size) {
    const auto ships = static_cast<std::size_t>(state.range(0));
    const auto threads = static_cast<std::size_t>(state.range(1));
    vx::WorkerPool::shared().set_thread_count(threads);
    const vx::DefRegistry registry = vx::DefRegistry::builtin();
    vx::SimConfig config;
    config.world_size = zone_size;

    vx::WorldState world = busy_zone(registry, ships, zone_size);
    std::uint64_t tick = 0;
    const auto step = [&] {
        // Missiles on a press every half second; cycling only on the first tick.
        const bool missile = (tick / 15) % 2 == 0;
        for (vx::Ship& ship : world.ships) {
            ship.input.fire_missile = missile;
            if (tick == 1) ship.input.cycle = 0;
        }
        std::vector<vx::TickEvent> events = world.tick(registry, config, kDt);
        benchmark::DoNotOptimize(events);
        ++tick;
    };
    for (int i = 0; i < kWarmUpTicks; ++i) step();

    std::size_t projectiles = 0;
    for (auto _ : state) {
        step();
        projectiles += world.projectiles.size();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ships"] = static_cast<double>(ships);
    state.counters["projectiles"] = static_cast<double>(projectiles) / iterations;
    state.counters["per_ship"] =
        benchmark::Counter(static_cast<double>(ships), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    vx::WorkerPool::shared().set_thread_count(0);
}

void BM_Tick(benchmark::State& state) {
    run_ticks(state, zone_size_for(static_cast<std::size_t>(state.range(0)), 200.0));
}

void BM_TickDefaultZone(benchmark::State& state) { run_ticks(state, 5000.0f); }

void add_args(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> sizes) {
    const auto all = static_cast<std::int64_t>(std::thread::hardware_concurrency());
    for (const std::int64_t ships : sizes) {
        b->Args({ships, 1});
        if (all > 1) b->Args({ships, all});
    }
    b->ArgNames({"ships", "workers"});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Tick)->Apply([](benchmark::internal::Benchmark* b) { add_args(b, {50, 200, 1000, 3000}); })->UseRealTime();
BENCHMARK(BM_TickDefaultZone)
    ->Apply([](benchmark::internal::Benchmark* b) { add_args(b, {1000, 3000}); })
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
