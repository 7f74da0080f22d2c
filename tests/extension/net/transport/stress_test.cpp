#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/net/test_server.hpp"
#include "support/net/task_harness.hpp"

namespace vx {
namespace {

using test::Bytes;
using test::TestConnection;
using test::TestServer;

// Several engine-side producers share one zone connection through cloned
// senders while an echo server sends everything back: every frame comes back
// once, each producer's frames in the order it sent them.
TEST(TransportStress, ManyProducersThroughOneConnection) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    TestServer server([](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        while (auto frame = c.read_frame()) {
            if (!c.write_frame(*frame)) break;
        }
    });
    test::TaskHarness task;
    task.start_game(server.addr());
    ASSERT_EQ(task.next_status(), SocketStatus{SocketStatus::GameConnected{}});

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([p, sender = task.outbound().clone()] {
            for (int i = 0; i < kPerProducer; ++i) {
                const std::string text = std::to_string(p) + ":" + std::to_string(i);
                sender.send(FrameBuffer(Bytes(text.begin(), text.end())));
            }
        });
    }
    for (auto& producer : producers) producer.join();

    std::vector<int> next_expected(kProducers, 0);
    int received = 0;
    int out_of_order = 0;
    std::uint32_t flushes = 0;
    while (received < kProducers * kPerProducer) {
        const auto frame = task.next_frame();
        ASSERT_TRUE(frame.has_value()) << "after " << received << " frames";
        flushes += task.stats().take_flushes();
        const std::string text(frame->data(), frame->data() + frame->size());
        const int producer = std::stoi(text.substr(0, text.find(':')));
        const int index = std::stoi(text.substr(text.find(':') + 1));
        if (index != next_expected[producer]) ++out_of_order;
        next_expected[producer] = index + 1;
        ++received;
    }
    EXPECT_EQ(out_of_order, 0);

    task.close_outbound();
    EXPECT_EQ(task.statuses_until_end(), (std::vector<SocketStatus>{{SocketStatus::GameConnected{}},
                                                                      {SocketStatus::GameDisconnected{}}}));
    // Counted once the writer is done, so no flush is still in flight.
    flushes += task.stats().take_flushes();
    EXPECT_GE(flushes, 1u);
    EXPECT_LE(flushes, static_cast<std::uint32_t>(kProducers * kPerProducer));
}

}  // namespace
}  // namespace vx
