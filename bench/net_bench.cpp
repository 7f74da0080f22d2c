// The engine-thread cost of the network nodes: one position report through
// the game bridge (encode, count, queue), one clock reply, and the socket's
// frame with nothing queued and with a thousand zone frames to decode.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "engine/os/time.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/register_types.hpp"
#include "servers/loopback_servers.hpp"

#include <chrono>
#include <memory>
#include <thread>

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

// A ready socket, outside any tree, with both connections up against the
// loopback servers (taking any zone token).
struct SocketBench {
    SocketBench() {
        register_once();
        vx::servers::LoopbackOptions options;
        options.profile.token_policy = vx::servers::TokenPolicy::kAnyToken;
        servers = std::make_unique<vx::servers::LoopbackServers>(std::move(options));
        socket = engine::make_object<vx::VxNetworkSocket>();
        socket->_ready();
        socket->connect_auth("127.0.0.1", servers->account_port());
        socket->connect_game("127.0.0.1", servers->zone_port());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (servers->zone().log().sessions().empty() || !servers->zone().log().sessions()[0].ready) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 10; ++i) socket->_process(1.0 / 60.0);
    }
    ~SocketBench() {
        socket->free();
        servers.reset();
    }
    // Waits until `count` frames are queued for the socket.
    void wait_queued(std::size_t count) const {
        while (socket->queued_game_frames() < count) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    std::unique_ptr<vx::servers::LoopbackServers> servers;
    vx::VxNetworkSocket* socket = nullptr;
};

void BM_SocketFrameIdle(benchmark::State& state) {
    SocketBench bench;
    for (auto _ : state) bench.socket->_process(1.0 / 60.0);
}
BENCHMARK(BM_SocketFrameIdle);

// One frame that drains and decodes 1,000 queued 64-byte zone frames.
void BM_SocketFrameThousandZoneFrames(benchmark::State& state) {
    SocketBench bench;
    const vx::ServerMsg notice = vx::ServerMsg::ServerNotice{std::string(62, 'n')};
    const std::vector<std::uint8_t> frame = notice.serialize();
    const std::vector<std::vector<std::uint8_t>> frames(1000, frame);
    const vx::servers::SessionId session = bench.servers->zone().log().sessions()[0].id;
    for (auto _ : state) {
        state.PauseTiming();
        bench.servers->zone().send_payloads(session, frames);
        bench.wait_queued(frames.size());
        state.ResumeTiming();
        bench.socket->_process(1.0 / 60.0);
    }
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_SocketFrameThousandZoneFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
