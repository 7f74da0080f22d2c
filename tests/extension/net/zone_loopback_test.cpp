// The bridge and the clock over a real zone connection: the connection task
// on a runtime, against the loopback zone server (which answers time-sync
// requests with its own clock, here set far ahead of the engine's), on the
// engine's real clock at 60 frames a second.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/async_runtime.hpp"
#include "extension/net/transport/connection_tasks.hpp"
#include "extension/net/transport/frame_format.hpp"
#include "net_node_fixture.hpp"
#include "support/net/task_harness.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/server_clock.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

std::uint64_t engine_ms() { return engine::Time::get_singleton()->get_ticks_msec(); }

// The time-sync requests the zone server received: the client's stamp and
// the server's clock at arrival.
struct TimeRequest {
    std::uint64_t stamp;
    std::uint64_t server_ms;
};
std::vector<TimeRequest> time_requests(servers::LoopbackServers& srv) {
    std::vector<TimeRequest> out;
    for (const auto& arrival : srv.zone().log().arrivals()) {
        if (!arrival.message) continue;
        if (const auto* r = std::get_if<ClientMsg::TimeSyncRequest>(&arrival.message->value)) {
            out.push_back({r->client_time, arrival.server_ms});
        }
    }
    return out;
}
std::vector<ClientMsg::Chat> chat_lines(servers::LoopbackServers& srv) {
    std::vector<ClientMsg::Chat> out;
    for (const auto& arrival : srv.zone().log().arrivals()) {
        if (!arrival.message) continue;
        if (const auto* c = std::get_if<ClientMsg::Chat>(&arrival.message->value)) out.push_back(*c);
    }
    return out;
}

// "GameBridge" and "ClockSync" under the root of a tree on the real clock,
// the bridge wired to a zone connection task.
class ZoneLoopbackTest : public NetNodeTest {
protected:
    void SetUp() override {
        NetNodeTest::SetUp();
        engine::Time::get_singleton()->use_system_clock();
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
        bridge = engine::make_object<VxGameBridge>();
        bridge->set_name("GameBridge");
        tree->get_root()->add_child(bridge);
        clock = engine::make_object<VxClockSync>();
        clock->set_name("ClockSync");
        tree->get_root()->add_child(clock);
    }
    void TearDown() override {
        tree.reset();  // drops the bridge's sender: the connection ends
        runtime.stop();
        NetNodeTest::TearDown();
    }

    void connect(const std::string& addr) {
        auto [status_tx, status_rx] = make_channel<SocketStatus>();
        auto [out_tx, out_rx] = make_channel<FrameBuffer>();
        auto [in_tx, in_rx] = make_channel<FrameBuffer>();
        status = std::move(status_rx);
        inbound = std::move(in_rx);
        runtime.spawn(run_game_connection(addr, std::move(status_tx), std::move(out_rx), std::move(in_tx),
                                          std::make_shared<WireStats>()));
        bridge->set_sender(std::move(out_tx));
    }

    // Hands every time-sync reply that has arrived to the clock, as the
    // world does; returns how many there were.
    int forward_replies() {
        int count = 0;
        for (const FrameBuffer& frame : inbound.drain()) {
            auto msg = ServerMsg::deserialize(frame.bytes());
            EXPECT_TRUE(msg.ok());
            if (!msg.ok()) continue;
            if (const auto* reply = std::get_if<ServerMsg::TimeSyncReply>(&msg->value)) {
                engine::borrow_mut(*clock)->record_sample(reply->client_time, reply->server_time);
                ++count;
            }
        }
        return count;
    }

    AsyncRuntime runtime{2};
    Receiver<SocketStatus> status;
    Receiver<FrameBuffer> inbound;
    std::unique_ptr<engine::SceneTree> tree;
    VxGameBridge* bridge = nullptr;
    VxClockSync* clock = nullptr;
};

TEST_F(ZoneLoopbackTest, TheClockFollowsTheServer) {
    servers::LoopbackOptions options;
    options.profile.clock_offset_ms = 1'000'000'000;
    servers::LoopbackServers server(std::move(options));
    // How far the server's clock is ahead of the engine's (the two readings
    // may straddle a millisecond).
    const std::int64_t ahead = static_cast<std::int64_t>(servers::server_ms() - engine_ms()) + 1'000'000'000;
    connect(server.zone_addr());

    // 6.5 s of frames at 60 Hz, each frame's time measured on the real
    // clock as the engine's loop does.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    double longest_frame_ms = 0.0;
    int replies = 0;
    for (int frame = 1; Clock::now() - start < 6500ms; ++frame) {
        std::this_thread::sleep_until(start + frame * 1s / 60.0);
        const auto now = Clock::now();
        const double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        longest_frame_ms = std::max(longest_frame_ms, delta * 1000.0);
        tree->iteration(delta);
        replies += forward_replies();
    }
    ASSERT_TRUE(wait_until([&] { return (replies += forward_replies()) >= 4; }));

    const std::vector<TimeRequest> requests = time_requests(server);
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const std::uint64_t gap = requests[i].stamp - requests[i - 1].stamp;
        // The clock's readings come a little after each frame's start, and
        // whole milliseconds: a few of slack both ways.
        EXPECT_GE(gap, 1995u) << "request " << i;
        EXPECT_LE(static_cast<double>(gap), 2000.0 + longest_frame_ms + 5.0) << "request " << i;
    }

    ASSERT_EQ(clock->sample_count(), 4u);
    const std::uint64_t longest_round_trip =
        *std::max_element(clock->round_trips().begin(), clock->round_trips().begin() + 4);
    const std::int64_t error = clock->median_offset() - ahead;
    EXPECT_LE(static_cast<std::uint64_t>(std::llabs(error)), longest_round_trip + 2)
        << "median offset " << clock->median_offset();
    EXPECT_EQ(status.try_recv(), (std::optional<SocketStatus>(SocketStatus{SocketStatus::GameConnected{}})));
    EXPECT_THAT(out->errors(), testing::IsEmpty());
    EXPECT_THAT(out->warnings(), testing::IsEmpty());
}

TEST_F(ZoneLoopbackTest, AnOversizedChatLineLeavesTheConnectionUp) {
    servers::LoopbackServers server;
    connect(server.zone_addr());
    ASSERT_TRUE(wait_until([&] { return status.try_recv().has_value(); }));  // connected

    call(*bridge, "send_chat_global", {std::string(9'000'000, 'x')});
    EXPECT_THAT(out->warnings(), testing::ElementsAre(testing::StartsWith("game_bridge: serialize failed: ")));
    EXPECT_EQ(bridge->sent_messages(), 0u);

    call(*bridge, "send_chat_global", {"still here"});
    ASSERT_TRUE(wait_until([&] { return !chat_lines(server).empty(); }));
    const std::vector<ClientMsg::Chat> received = chat_lines(server);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, "still here");
    // No failure or disconnection was reported.
    EXPECT_FALSE(status.try_recv().has_value());
    EXPECT_THAT(out->errors(), testing::IsEmpty());
}

}  // namespace
}  // namespace vx::test
