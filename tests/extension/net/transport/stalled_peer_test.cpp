// A peer that answers the version exchange and then never reads: once the
// client lets go of every outbound sender, the connection must still end,
// although a write is stuck on the full socket.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/net/debug_recorder.hpp"
#include "support/net/task_harness.hpp"
#include "support/net/test_server.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using test::TaskHarness;
using test::TestConnection;
using test::TestServer;

TEST(StalledPeer, DroppingTheLastSenderEndsAConnectionWithAWritePending) {
    std::atomic<bool> release{false};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        // Reads nothing more until the test is over.
        while (!release.load()) std::this_thread::sleep_for(5ms);
    });
    TaskHarness task;
    // Far more than the socket buffers hold; copies share one payload. All
    // of it is queued before the start, so the writer takes it as one batch:
    // queued later, a busy machine could let the writer flush the first
    // frame alone before the rest arrived.
    const FrameBuffer chunk(std::vector<std::uint8_t>(1 << 20, 0x5A));
    for (int i = 0; i < 64; ++i) task.outbound().send(chunk);
    task.start_game(server.addr());
    ASSERT_EQ(task.next_status(), SocketStatus{SocketStatus::GameConnected{}});
    // Let the writer fill the buffers and stall.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(task.stats().take_flushes(), 0u) << "the peer was expected to stop the first batch";

    test::DebugRecorder debug;
    task.close_outbound();
    const std::vector<SocketStatus> statuses = task.statuses_until_end(5s);
    EXPECT_TRUE(task.ended());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1], SocketStatus{SocketStatus::GameDisconnected{}});
    // Letting go is no failure of the connection.
    EXPECT_FALSE(debug.contains("flush failed"));
    EXPECT_FALSE(debug.contains("send failed"));
    release = true;
}

TEST(StalledPeer, EventsCarryTheGenerationTheTaskWasStartedWith) {
    TestServer server([](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        c.wait_for_close();
    });
    auto [status_tx, status_rx] = make_channel<SocketStatus>();
    auto [out_tx, out_rx] = make_channel<FrameBuffer>();
    auto [in_tx, in_rx] = make_channel<FrameBuffer>();
    {
        AsyncRuntime runtime(1);
        runtime.spawn(run_game_connection(server.addr(), std::move(status_tx), std::move(out_rx), std::move(in_tx),
                                          std::make_shared<WireStats>(), 41));
        ASSERT_TRUE(test::wait_until([&] { return status_rx.queued() == 1; }));
        out_tx = Sender<FrameBuffer>();
        ASSERT_TRUE(test::wait_until([&] { return status_rx.queued() == 2; }));
    }
    const auto events = status_rx.drain();
    ASSERT_EQ(events.size(), 2u);
    for (const SocketStatus& e : events) EXPECT_EQ(e.generation, 41u);
    EXPECT_TRUE(std::holds_alternative<SocketStatus::GameConnected>(events[0].event));
    EXPECT_TRUE(std::holds_alternative<SocketStatus::GameDisconnected>(events[1].event));
}

}  // namespace
}  // namespace vx
