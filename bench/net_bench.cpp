// The engine-thread cost of the network nodes: one position report through
// the game bridge (encode, count, queue), and one clock reply.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "engine/os/time.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/register_types.hpp"

namespace {

void register_once() {
    static const bool registered = [] {
        vx::register_extension_classes();
        return true;
    }();
    (void)registered;
}

vx::ClientMsg position_report() {
    vx::ClientMsg::Position p;
    p.player_id = 100'001;
    p.x = 2512.25f;
    p.y = 1877.5f;
    p.heading = 1.25f;
    p.velocity = 180.0f;
    p.keys = "0001010";
    p.cloak = "0";
    p.timestamp = 1'234'567;
    p.old_sector_x = 2500.0f;
    p.old_sector_y = 1875.0f;
    p.error_check = 42;
    p.drones = {{2520.0f, 1880.0f, 0.5f, 150.0f}, {2505.0f, 1870.0f, 2.0f, 150.0f}};
    return p;
}

void BM_GameBridgeSendPosition(benchmark::State& state) {
    register_once();
    auto* bridge = engine::make_object<vx::VxGameBridge>();
    auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
    bridge->set_sender(std::move(tx));
    const vx::ClientMsg report = position_report();
    std::uint32_t queued = 0;
    for (auto _ : state) {
        bridge->send(report);
        // The connection task takes the frames; here they are dropped in
        // batches so that the queue stays short.
        if (++queued == 1024) {
            auto frames = rx.drain();
            benchmark::DoNotOptimize(frames);
            queued = 0;
        }
    }
    state.counters["bytes"] = static_cast<double>(bridge->take_counters().sent_bytes) /
                              static_cast<double>(state.iterations());
    bridge->free();
}
BENCHMARK(BM_GameBridgeSendPosition);

void BM_ClockRecordSample(benchmark::State& state) {
    register_once();
    engine::Time::get_singleton()->use_manual_clock(5'000'000);
    auto* clock = engine::make_object<vx::VxClockSync>();
    std::uint64_t k = 0;
    for (auto _ : state) {
        ++k;
        clock->record_sample(4960 + (k % 7), 1'000'000 + (k * 7919) % 101);
    }
    benchmark::DoNotOptimize(clock->median_offset());
    clock->free();
    engine::Time::get_singleton()->use_system_clock();
}
BENCHMARK(BM_ClockRecordSample);

}  // namespace

BENCHMARK_MAIN();
