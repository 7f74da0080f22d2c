/*
 * Checks that AsyncRuntime runs the coroutines it is given, logs one that throws, and on stop()
 * ends those still waiting. The coroutines report through an atomic counter because they run on
 * worker threads.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include "extension/net/transport/async_runtime.hpp"
#include "support/net/debug_recorder.hpp"
#include "support/net/task_harness.hpp"

namespace vx {
namespace {

asio::awaitable<void> mark(std::atomic<int>& counter) {
    ++counter;
    co_return;
}

asio::awaitable<void> fail() {
    throw std::runtime_error("boom");
    // Never reached, but it makes this a coroutine: without it the exception would leave the call
    // fail() itself instead of the spawned task.
    co_return;
}

asio::awaitable<void> sleep_then_mark(std::atomic<int>& counter) {
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
    co_await timer.async_wait(asio::use_awaitable);
    ++counter;
}

TEST(AsyncRuntime, RunsSpawnedTasksAndSurvivesOneThatThrows) {
    test::DebugRecorder debug;
    std::atomic<int> counter{0};
    AsyncRuntime runtime(2);
    EXPECT_EQ(runtime.worker_count(), 2u);
    runtime.spawn(fail());
    for (int i = 0; i < 10; ++i) runtime.spawn(mark(counter));
    EXPECT_TRUE(test::wait_until([&] { return counter == 10; }));
    EXPECT_TRUE(debug.wait_for("task ended by an exception: boom"));
}

TEST(AsyncRuntime, StopEndsPendingTasksAndDropsLaterOnes) {
    std::atomic<int> counter{0};
    AsyncRuntime runtime;
    // hardware_concurrency() may return 0, so one worker is the least.
    EXPECT_EQ(runtime.worker_count(), std::max(1u, std::thread::hardware_concurrency()));
    runtime.spawn(sleep_then_mark(counter));
    // The timer runs for an hour, so stop() has to end the wait, not sit it out. Calling it twice
    // must do no harm.
    runtime.stop();
    runtime.stop();
    runtime.spawn(mark(counter));
    EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace vx
