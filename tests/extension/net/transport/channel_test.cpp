/*
 * Exercises the channel that carries values between threads and coroutines: order, closing from
 * either end, cancellation, runtime shutdown and several producers at once. An end is let go by
 * assigning a default-constructed one over it or by moving it away. Polling tests call try_recv
 * and drain on the test thread, while awaiting tests spawn a coroutine on an AsyncRuntime and
 * watch atomics through wait_until. Where a coroutine borrows locals by reference, the runtime is
 * declared after them, so it is destroyed first.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include "extension/net/transport/async_runtime.hpp"
#include "extension/net/transport/channel.hpp"
#include "support/net/task_harness.hpp"

namespace vx {
namespace {

using test::wait_until;

TEST(Channel, TakesInOrderAndClosesWithTheLastSender) {
    auto [tx, rx] = make_channel<int>();
    // With a live sender, an empty queue gives nullopt but does not count as closed, so a poller
    // must ask is_closed to learn that the stream has ended.
    EXPECT_EQ(rx.try_recv(), std::nullopt);
    EXPECT_FALSE(rx.is_closed());

    Sender<int> clone = tx.clone();
    EXPECT_TRUE(tx.send(1));
    EXPECT_TRUE(clone.send(2));
    EXPECT_TRUE(tx.send(3));
    tx = Sender<int>();
    EXPECT_FALSE(rx.is_closed()) << "a clone still holds the channel open";
    clone = Sender<int>();
    EXPECT_FALSE(rx.is_closed()) << "closed only once drained";

    EXPECT_EQ(rx.try_recv(), 1);
    const auto rest = rx.drain();
    EXPECT_EQ(std::vector<int>(rest.begin(), rest.end()), (std::vector<int>{2, 3}));
    EXPECT_TRUE(rx.is_closed());
    EXPECT_EQ(rx.try_recv(), std::nullopt);
}

TEST(Channel, DroppedReceiverFailsLaterSendsAndDiscardsTheQueue) {
    auto [tx, rx] = make_channel<std::shared_ptr<int>>();
    auto queued = std::make_shared<int>(7);
    // The only shared_ptr moves into the queue, so the weak_ptr expires exactly when the channel
    // destroys the value.
    std::weak_ptr<int> watch = queued;
    ASSERT_TRUE(tx.send(std::move(queued)));

    rx = Receiver<std::shared_ptr<int>>();
    EXPECT_TRUE(watch.expired()) << "queued values are destroyed with the receiver";
    EXPECT_TRUE(tx.is_closed());
    EXPECT_FALSE(tx.send(std::make_shared<int>(8)));
    EXPECT_FALSE(tx.clone().send(std::make_shared<int>(9)));
}

TEST(Channel, EmptySendersAndReceiversAreInert) {
    Sender<int> sender;
    Receiver<int> receiver;
    EXPECT_FALSE(sender.send(1));
    EXPECT_FALSE(static_cast<bool>(sender.clone()));
    EXPECT_EQ(receiver.try_recv(), std::nullopt);
    // An empty receiver reports closed, so a loop that polls until is_closed ends at once instead
    // of spinning.
    EXPECT_TRUE(receiver.is_closed());
}

// A coroutine that awaits the receiver and counts what it got.
asio::awaitable<void> consume(Receiver<int>& rx, std::atomic<int>& received, std::atomic<bool>& closed) {
    while (auto value = co_await rx.recv()) received += *value;
    // Reached when recv yields an empty optional, which happens once the last sender is gone and
    // the queue is drained.
    closed = true;
}

TEST(Channel, AwaitedReceiveWakesOnSendAndOnClose) {
    auto [tx, rx] = make_channel<int>();
    std::atomic<int> received{0};
    std::atomic<bool> closed{false};
    // The coroutine holds references to rx and both atomics, so the runtime has to stay below them
    // in declaration order.
    AsyncRuntime runtime(2);
    runtime.spawn(consume(rx, received, closed));

    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it park on the empty queue
    tx.send(5);
    EXPECT_TRUE(wait_until([&] { return received == 5; }));
    tx.send(6);
    EXPECT_TRUE(wait_until([&] { return received == 11; }));
    EXPECT_FALSE(closed);
    tx = Sender<int>();
    EXPECT_TRUE(wait_until([&] { return closed.load(); }));
}

asio::awaitable<void> receive_or_time_out(Receiver<int>& rx, std::atomic<int>& outcome) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(20));
    // The operator finishes with the first of the two waits and cancels the other. Index 0 is the
    // receive, index 1 the timer.
    auto first = co_await (rx.recv() || timer.async_wait(asio::use_awaitable));
    outcome = first.index() == 1 ? 1 : 2;
    // The cancelled wait left nothing behind: the receiver still works.
    auto value = co_await rx.recv();
    // The offset keeps this result apart from the first stage's 1 and 2: the value 4 sent by the
    // test gives 14.
    if (value) outcome = 10 + *value;
}

TEST(Channel, CancelledReceiveEndsTheWaitAndKeepsTheChannelUsable) {
    auto [tx, rx] = make_channel<int>();
    std::atomic<int> outcome{0};
    AsyncRuntime runtime(2);
    runtime.spawn(receive_or_time_out(rx, outcome));
    ASSERT_TRUE(wait_until([&] { return outcome != 0; }));
    EXPECT_EQ(outcome, 1) << "the timer wins, the receive is cancelled";
    tx.send(4);
    EXPECT_TRUE(wait_until([&] { return outcome == 14; }));
}

// Taking the receiver by value makes the coroutine frame its owner, so destroying the frame closes
// the channel for the sender.
asio::awaitable<void> wait_forever(Receiver<int> rx) { (void)co_await rx.recv(); }

TEST(Channel, StoppingTheRuntimeDestroysAWaitingReceiver) {
    auto [tx, rx] = make_channel<int>();
    {
        AsyncRuntime runtime(2);
        runtime.spawn(wait_forever(std::move(rx)));
        // Gives the coroutine time to suspend in recv, so the runtime is torn down with a wait
        // pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The waiting coroutine, and with it the receiver, went with the runtime;
    // the sender that outlived both must neither touch freed memory nor wake
    // anything.
    EXPECT_TRUE(tx.is_closed());
    EXPECT_FALSE(tx.send(1));
}

// Producers on plain threads, one awaiting consumer on the runtime: every
// value arrives, each producer's values in their order.
TEST(Channel, ManyProducersOneAwaitingConsumer) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    auto [tx, rx] = make_channel<std::pair<int, int>>();

    std::vector<int> next_expected(kProducers, 0);
    std::atomic<int> out_of_order{0};
    std::atomic<int> total{0};
    std::atomic<bool> closed{false};
    // The coroutine reaches its captures through this lambda object, so the lambda must outlive
    // the runtime and cannot be a temporary.
    auto consumer = [&](Receiver<std::pair<int, int>> receiver) -> asio::awaitable<void> {
        while (auto item = co_await receiver.recv()) {
            auto [producer, index] = *item;
            if (index != next_expected[producer]) ++out_of_order;
            // Resuming from the index just seen counts a gap once: expecting 3 and getting 5 adds
            // one, and 6 is expected next.
            next_expected[producer] = index + 1;
            ++total;
        }
        closed = true;
    };

    AsyncRuntime runtime(3);
    runtime.spawn(consumer(std::move(rx)));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([p, sender = tx.clone()] {
            for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(sender.send({p, i}));
        });
    }
    // Each producer owns a clone that goes with its thread. Without dropping the original too, the
    // consumer would never see the channel close.
    tx = Sender<std::pair<int, int>>();
    for (auto& producer : producers) producer.join();

    ASSERT_TRUE(wait_until([&] { return closed.load(); }, std::chrono::seconds(20)));
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_EQ(out_of_order, 0);
}

TEST(Channel, ManyProducersAndAPollingConsumer) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    auto [tx, rx] = make_channel<std::pair<int, int>>();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([p, sender = tx.clone()] {
            for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(sender.send({p, i}));
        });
    }
    tx = Sender<std::pair<int, int>>();

    // The engine thread's way: take what is there, never wait on the channel.
    std::vector<int> next_expected(kProducers, 0);
    int total = 0;
    int out_of_order = 0;
    // is_closed stays false while values are queued, so the loop cannot end before the last batch
    // is drained, even if all producers have finished.
    while (!rx.is_closed()) {
        for (auto [producer, index] : rx.drain()) {
            if (index != next_expected[producer]) ++out_of_order;
            next_expected[producer] = index + 1;
            ++total;
        }
    }
    for (auto& producer : producers) producer.join();
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_EQ(out_of_order, 0);
}

}  // namespace
}  // namespace vx
