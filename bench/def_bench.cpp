// Cost of building the built-in registry (once per world) and of the
// default-loadout builders (ship cards, AI ships, drone launches).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"

namespace {

void BM_BuiltinRegistry(benchmark::State& state) {
    for (auto _ : state) {
        vx::DefRegistry registry = vx::DefRegistry::builtin();
        benchmark::DoNotOptimize(registry);
    }
}
BENCHMARK(BM_BuiltinRegistry);

// One default loadout of every built-in hull per iteration.
void BM_DefaultLoadoutsAllHulls(benchmark::State& state, vx::LoadoutMode mode) {
    const vx::DefRegistry registry = vx::DefRegistry::builtin();
    const std::vector<std::string> hulls(registry.ship_ids().begin(), registry.ship_ids().end());
    for (auto _ : state) {
        for (const std::string& hull : hulls) {
            vx::ShipLoadout loadout = vx::ShipLoadout::build_default(registry, hull, mode);
            benchmark::DoNotOptimize(loadout);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hulls.size()));
}
BENCHMARK_CAPTURE(BM_DefaultLoadoutsAllHulls, best, vx::LoadoutMode::Best);
BENCHMARK_CAPTURE(BM_DefaultLoadoutsAllHulls, basic, vx::LoadoutMode::Basic);

// Pricing the basic default of every hull, as the hangar's ship cards do.
void BM_BasicLoadoutPriceAllHulls(benchmark::State& state) {
    const vx::DefRegistry registry = vx::DefRegistry::builtin();
    std::vector<vx::ShipLoadout> loadouts;
    for (const std::string& hull : registry.ship_ids())
        loadouts.push_back(vx::ShipLoadout::basic_for_ship(registry, hull));
    for (auto _ : state) {
        for (const vx::ShipLoadout& loadout : loadouts)
            benchmark::DoNotOptimize(loadout.price(registry));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loadouts.size()));
}
BENCHMARK(BM_BasicLoadoutPriceAllHulls);

}  // namespace

BENCHMARK_MAIN();
