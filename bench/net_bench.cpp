// The engine-thread cost of the network nodes: one position report through
// the game bridge (encode, count, queue), one clock reply, and the socket's
// frame with nothing queued, with a thousand zone frames to decode, and with
// 200 position reports dispatched into a world of 200 remote ships.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "engine/os/time.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "engine/main/project_boot.hpp"
#include "engine/project/project_config.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/world/world.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/register_types.hpp"
#include "servers/loopback_servers.hpp"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Each benchmark that makes extension objects calls this first. The library may run a benchmark
// function several times in one process, and the function-local static keeps the registration to a
// single run.
void register_once() {
    static const bool registered = [] {
        vx::register_extension_classes();
        return true;
    }();
    (void)registered;
}

// A report with two drones and the text fields filled in. It is built once, before the timed loop,
// so building it costs the measurement nothing.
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
    // The sending end moves into the bridge. The receiving end stays here, as this function has to
    // empty the queue itself.
    auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
    bridge->set_sender(std::move(tx));
    const vx::ClientMsg report = position_report();
    std::uint32_t queued = 0;
    for (auto _ : state) {
        bridge->send(report);
        // The connection task takes the frames; here they are dropped in
        // batches so that the queue stays short.
        if (++queued == 1024) {
            // The drain is part of the timed loop, but it happens once in 1024 sends, so its cost
            // is spread thinly over the reports.
            auto frames = rx.drain();
            benchmark::DoNotOptimize(frames);
            queued = 0;
        }
    }
    // Average encoded size of one report: the bytes the bridge counted over the whole run, divided
    // by the number of sends. It has to be read before the bridge is freed.
    state.counters["bytes"] = static_cast<double>(bridge->take_counters().sent_bytes) /
                              static_cast<double>(state.iterations());
    // The bridge was never added to a tree, so no parent frees it.
    bridge->free();
}
BENCHMARK(BM_GameBridgeSendPosition);

void BM_ClockRecordSample(benchmark::State& state) {
    register_once();
    // The clock stands still at this value, so the samples differ only through the arguments
    // passed below.
    engine::Time::get_singleton()->use_manual_clock(5'000'000);
    auto* clock = engine::make_object<vx::VxClockSync>();
    std::uint64_t k = 0;
    for (auto _ : state) {
        ++k;
        // Varies both arguments in a repeatable pattern. The first cycles through 4960 to 4966.
        // The second advances by 41 modulo 101, because 7919 % 101 is 41, giving 1000041, 1000082,
        // 1000022 and so on. As 7 and 101 share no factor, a pair of values recurs only after 707
        // samples.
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
    // The servers start first because their ports are needed to connect. The socket is then driven
    // by hand: with no tree around it, nothing else calls _ready or _process.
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
        // Polls until the first zone session is ready, for at most five seconds. The emptiness
        // test comes first because the second test indexes session 0.
        while (servers->zone().log().sessions().empty() || !servers->zone().log().sessions()[0].ready) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Ten untimed frames let the socket take in what connecting has queued, so that this work
        // does not land in a benchmark's first measured frame.
        for (int i = 0; i < 10; ++i) socket->_process(1.0 / 60.0);
    }
    ~SocketBench() {
        // The socket is freed by hand, as no tree owns it, and goes while the servers it is
        // connected to still exist.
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
    // Nothing is sent during the loop, so this is the base cost that the loaded frames below can
    // be compared with.
    for (auto _ : state) bench.socket->_process(1.0 / 60.0);
}
BENCHMARK(BM_SocketFrameIdle);

// One frame that drains and decodes 1,000 queued 64-byte zone frames.
void BM_SocketFrameThousandZoneFrames(benchmark::State& state) {
    SocketBench bench;
    // The 62 letters leave two bytes of a 64-byte frame for the encoding around the text. The
    // frame_bytes counter reports the size actually produced.
    const vx::ServerMsg notice = vx::ServerMsg::ServerNotice{std::string(62, 'n')};
    const std::vector<std::uint8_t> frame = notice.serialize();
    const std::vector<std::vector<std::uint8_t>> frames(1000, frame);
    const vx::servers::SessionId session = bench.servers->zone().log().sessions()[0].id;
    for (auto _ : state) {
        // Sending and crossing the loopback connection happen with the timer stopped. The wait
        // ends only when all 1,000 frames are queued, so the one timed _process call finds the
        // full load and never waits for the network.
        state.PauseTiming();
        bench.servers->zone().send_payloads(session, frames);
        bench.wait_queued(frames.size());
        state.ResumeTiming();
        bench.socket->_process(1.0 / 60.0);
    }
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_SocketFrameThousandZoneFrames)->Unit(benchmark::kMicrosecond);

// One frame that decodes and dispatches 200 position reports, one for each
// of 200 remote ships of the world.
void BM_SocketFramePositionReports(benchmark::State& state) {
    register_once();
    engine::ProjectSettings::get_singleton()->set_resource_path(VX_BENCH_SOURCE_DIR "/game");
    if (auto config = engine::load_project_config(VX_BENCH_SOURCE_DIR "/game")) engine::load_input_actions(*config);
    vx::servers::LoopbackOptions options;
    options.profile.token_policy = vx::servers::TokenPolicy::kAnyToken;
    // Declared before the tree, so the servers outlive it and the socket inside it.
    vx::servers::LoopbackServers servers(std::move(options));
    auto tree = std::make_unique<engine::SceneTree>();
    tree->initialize();
    auto* world = engine::make_object<vx::VxWorld>();
    world->set_name("World");
    tree->get_root()->add_child(world);
    auto* socket = engine::make_object<vx::VxNetworkSocket>();
    socket->set_name("NetworkSocket");
    tree->get_root()->add_child(socket);
    socket->connect_game("127.0.0.1", servers.zone_port());
    while (servers.zone().log().sessions().empty() || !servers.zone().log().sessions()[0].ready) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The join first: its connected event and zone description clear the zone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The player id stays negative until the join has been handled, and that happens inside the
    // tree's frames, so the loop has to run frames as well as sleep.
    while (world->get_local_player_id() < 0 && std::chrono::steady_clock::now() < deadline) {
        tree->iteration(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Thirty more frames, half a second of game time, let the remaining join traffic pass before
    // the ships are added. A zone clear arriving later would remove them.
    for (int i = 0; i < 30; ++i) tree->iteration(1.0 / 60.0);
    constexpr int kShips = 200;
    // Ships get the ids 200001 to 200200. The reports use the same ids, so each one finds its
    // ship.
    for (int i = 0; i < kShips; ++i) {
        world->add_ship(200'001 + i, "Remote", 100.0f + i, 200.0f, 1, "human_scout", 0.0f);
    }
    std::vector<std::vector<std::uint8_t>> reports;
    // These first reports only give the list its 200 entries. The loop overwrites each one before
    // anything is sent.
    for (int i = 0; i < kShips; ++i) {
        reports.push_back(vx::ServerMsg(vx::ServerMsg::Position{static_cast<std::uint64_t>(200'001 + i), 300.0f + i,
                                                                400.0f, 1.0f, 90.0f, "UL", "", 0, {}})
                              .serialize());
    }
    const vx::servers::SessionId session = servers.zone().log().sessions()[0].id;
    std::uint64_t stamp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh timestamps, so that every report is a new sample.
        stamp += 50;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            reports[i] = vx::ServerMsg(vx::ServerMsg::Position{static_cast<std::uint64_t>(200'001 + i),
                                                               300.0f + static_cast<float>(i), 400.0f, 1.0f, 90.0f,
                                                               "UL", "", stamp, {}})
                             .serialize();
        }
        servers.zone().send_payloads(session, reports);
        while (socket->queued_game_frames() < reports.size()) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        state.ResumeTiming();
        // Only the socket's own frame is timed. Calling it directly keeps the world's and the
        // ships' frame work out of the result.
        socket->_process(1.0 / 60.0);
    }
    // Read before the tree is reset, because the world is freed with it.
    state.counters["ships"] = static_cast<double>(world->world.ships.size());
    tree.reset();
}
// A fixed count: one run, so that one tree is started per process.
BENCHMARK(BM_SocketFramePositionReports)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
