// Decodes arbitrary bytes as a world snapshot and, when they decode and name
// only known definitions, runs ten frames of drone AI and tick on the state,
// as the world node would after taking it. Any float is valid snapshot
// input, so besides the sanitizers' checks nothing may abort or hang here.
// A decoded snapshot must also re-encode no longer than its input and
// decode again to the same length.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/def/registry.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/rng.hpp"
#include "core/util/worker_pool.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vx::DefRegistry registry = [] {
        // Two threads still run the sensing pass in parallel, without a
        // pool of one thread per processor in each of several fuzzing
        // processes competing for the machine.
        vx::WorkerPool::shared().set_thread_count(2);
        return vx::DefRegistry::builtin();
    }();
    constexpr float kFrame = 1.0f / 60.0f;

    auto world = vx::WorldSnapshot::deserialize(std::span(data, size));
    if (!world.ok()) return 0;
    const auto bytes = vx::WorldSnapshot::serialize(*world);
    if (bytes.size() > size) __builtin_trap();  // canonical varints are never longer
    const auto again = vx::WorldSnapshot::deserialize(bytes);
    if (!again.ok() || vx::WorldSnapshot::serialize(*again).size() != bytes.size())
        __builtin_trap();

    if (!world->unknown_definition_ids(registry).empty()) return 0;

    // The first ship plays the local player, so that lag compensation and
    // the drone controller run too.
    vx::SimConfig config;
    if (!world->ships.empty()) config.local_player = world->ships.front().id;
    vx::reseed_thread_rng(size);
    for (int frame = 0; frame < 10; ++frame) {
        world->run_drone_ai(registry, config.local_player, kFrame);
        (void)world->tick(registry, config, kFrame);
    }
    return 0;
}
