#include "core/util/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/util/abort.hpp"

namespace vx {
namespace {

using std::chrono::steady_clock;

TEST(WorkerPool, RunsEveryIndexExactlyOnce) {
    for (const std::size_t threads : {1u, 2u, 4u, 0u}) {
        WorkerPool pool(threads);
        for (const std::size_t count : {0u, 1u, 2u, 3u, 17u, 1000u, 10007u}) {
            std::vector<std::atomic<int>> hits(count);
            pool.for_each(count, [&](std::size_t i) { hits[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(hits[i].load(), 1) << "threads " << threads << " count " << count
                                             << " index " << i;
            }
        }
    }
}

// Every body waits until two different threads have entered one, so the
// loop can only finish if the caller and a worker both take part.
TEST(WorkerPool, CallerAndWorkerShareTheLoop) {
    WorkerPool pool(2);
    EXPECT_EQ(pool.started_workers(), 0u) << "no thread before the first loop";
    std::mutex mutex;
    std::set<std::thread::id> seen;
    pool.for_each(64, [&](std::size_t) {
        const auto deadline = steady_clock::now() + std::chrono::seconds(5);
        {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        }
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (seen.size() >= 2) return;
            }
            if (steady_clock::now() > deadline) return;
            std::this_thread::yield();
        }
    });
    EXPECT_EQ(pool.started_workers(), 1u);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count(std::this_thread::get_id()), 1u);
}

// Every body waits until all eight threads have entered one: the loop can
// only finish if every worker, asleep after a long idle spell, was woken.
TEST(WorkerPool, SleepingWorkersAreAllWokenForALoop) {
    constexpr std::size_t kThreads = 8;
    WorkerPool pool(kThreads);
    const auto gather = [&] {
        std::mutex mutex;
        std::set<std::thread::id> seen;
        const auto deadline = steady_clock::now() + std::chrono::seconds(5);
        pool.for_each(256, [&](std::size_t) {
            {
                std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
            }
            for (;;) {
                {
                    std::lock_guard lock(mutex);
                    if (seen.size() >= kThreads) return;
                }
                if (steady_clock::now() > deadline) return;
                std::this_thread::yield();
            }
        });
        return seen.size();
    };
    EXPECT_EQ(gather(), kThreads);
    for (const bool prepared : {false, true}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // long enough to fall asleep
        if (prepared) pool.prepare(256);
        EXPECT_EQ(gather(), kThreads) << (prepared ? "after prepare" : "woken by the loop");
    }
    // A hint from inside a loop, or to a pool without workers, is harmless.
    pool.for_each(10, [&](std::size_t) { pool.prepare(256); });
    WorkerPool alone(1);
    alone.prepare(256);
    int sum = 0;
    alone.for_each(5, [&](std::size_t i) { sum += static_cast<int>(i); });
    EXPECT_EQ(sum, 10);
}

// A loop takes one thread per `grain` indices: with 8 threads and a grain
// of 100, 250 indices are run by at most 2 threads and 5000 by all 8.
TEST(WorkerPool, LoopsTakeTheThreadsTheirLengthIsWorth) {
    constexpr std::size_t kThreads = 8;
    WorkerPool pool(kThreads);
    struct Case {
        std::size_t count;
        std::size_t min_parallel;
        std::size_t grain;
        std::size_t expected;
    };
    const Case cases[] = {
        {250, 2, 100, 2}, {5000, 2, 100, 8}, {99, 2, 100, 1}, {1000, 1001, 1, 1}, {1001, 1001, 1, 8}, {1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pool.threads_for(c.count, c.min_parallel, c.grain), c.expected) << c.count << " / " << c.grain;
    }
    // The helpers beyond a loop's share stay out of it, however long it runs.
    for (int round = 0; round < 20; ++round) {
        std::mutex mutex;
        std::set<std::thread::id> seen;
        pool.for_each(
            250,
            [&](std::size_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
            },
            2, 100);
        ASSERT_LE(seen.size(), 2u) << "round " << round;
    }
}

// A pool destroyed right after its first loop: its workers may not even
// have started running by then (the caller can finish the loop alone), and
// must still see that they are to stop.
TEST(WorkerPool, StopsWorkersThatStartAfterTheirFirstLoop) {
    for (int round = 0; round < 200; ++round) {
        WorkerPool pool(4);
        std::atomic<int> sum{0};
        pool.for_each(8, [&](std::size_t) { sum.fetch_add(1); });
        EXPECT_EQ(sum.load(), 8);
    }
}

TEST(WorkerPool, ShortLoopsAndSingleThreadPoolsStayOnTheCaller) {
    const auto caller = std::this_thread::get_id();
    struct Case {
        std::size_t threads;
        std::size_t count;
        std::size_t min_parallel;
    };
    for (const Case c : {Case{1, 500, 2}, Case{4, 15, 16}, Case{4, 1, 2}}) {
        WorkerPool pool(c.threads);
        std::atomic<bool> elsewhere{false};
        pool.for_each(
            c.count,
            [&](std::size_t) {
                if (std::this_thread::get_id() != caller) elsewhere = true;
            },
            c.min_parallel);
        EXPECT_FALSE(elsewhere.load()) << c.threads << " threads, " << c.count << " indices";
        EXPECT_EQ(pool.started_workers(), 0u);
    }
}

TEST(WorkerPool, CarriesTheCoreAbortBackToTheCaller) {
    for (const std::size_t threads : {1u, 4u}) {
        WorkerPool pool(threads);
        try {
            pool.for_each(1000, [](std::size_t i) {
                if (i == 637) core_abort("Invalid definition ID.", "def/registry", 106);
            });
            FAIL() << "no exception with " << threads << " threads";
        } catch (const CoreAbort& abort) {
            EXPECT_EQ(abort.message(), "Invalid definition ID.");
            EXPECT_EQ(abort.file(), "def/registry");
            EXPECT_EQ(abort.line(), 106);
        }
        // The pool stays usable after a failed loop.
        std::atomic<int> sum{0};
        pool.for_each(100, [&](std::size_t) { sum.fetch_add(1); });
        EXPECT_EQ(sum.load(), 100);
    }
}

TEST(WorkerPool, LowestFailingIndexWinsWhateverTheThreadCount) {
    for (const std::size_t threads : {1u, 3u, 8u}) {
        WorkerPool pool(threads);
        for (int round = 0; round < 20; ++round) {
            try {
                pool.for_each(400, [](std::size_t i) {
                    if (i % 50 == 7) throw std::runtime_error("index " + std::to_string(i));
                });
                FAIL();
            } catch (const std::runtime_error& error) {
                ASSERT_STREQ(error.what(), "index 7") << threads << " threads";
            }
        }
    }
}

TEST(WorkerPool, NestedLoopRunsOnTheCallerInsteadOfDeadlocking) {
    WorkerPool pool(4);
    std::vector<std::atomic<int>> hits(40 * 40);
    pool.for_each(40, [&](std::size_t outer) {
        pool.for_each(40, [&](std::size_t inner) { hits[outer * 40 + inner].fetch_add(1); });
    });
    for (const auto& hit : hits) ASSERT_EQ(hit.load(), 1);
}

TEST(WorkerPool, TwoCallersAtOnceBothComplete) {
    WorkerPool pool(4);
    constexpr std::size_t kCount = 5000;
    std::vector<std::atomic<int>> a(kCount);
    std::vector<std::atomic<int>> b(kCount);
    std::thread other([&] {
        for (int round = 0; round < 50; ++round) {
            pool.for_each(kCount, [&](std::size_t i) { a[i].fetch_add(1); });
        }
    });
    for (int round = 0; round < 50; ++round) {
        pool.for_each(kCount, [&](std::size_t i) { b[i].fetch_add(1); });
    }
    other.join();
    for (std::size_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(a[i].load(), 50);
        ASSERT_EQ(b[i].load(), 50);
    }
}

TEST(WorkerPool, ThreadCountCanBeChangedBetweenLoops) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.thread_count(), 3u);
    std::atomic<int> sum{0};
    pool.for_each(100, [&](std::size_t) { sum.fetch_add(1); });
    EXPECT_EQ(pool.started_workers(), 2u);

    pool.set_thread_count(5);
    EXPECT_EQ(pool.thread_count(), 5u);
    EXPECT_EQ(pool.started_workers(), 0u) << "the old workers stop, new ones start on use";
    pool.for_each(100, [&](std::size_t) { sum.fetch_add(1); });
    EXPECT_EQ(pool.started_workers(), 4u);
    EXPECT_EQ(sum.load(), 200);

    pool.set_thread_count(0);
    const unsigned processors = std::thread::hardware_concurrency();
    EXPECT_EQ(pool.thread_count(), processors == 0 ? 1u : processors);
}

TEST(WorkerPool, ChangingTheThreadCountFromALoopIsRefused) {
    WorkerPool pool(1);
    EXPECT_THROW(pool.for_each(3, [&](std::size_t) { pool.set_thread_count(2); }),
                 std::logic_error);
}

// Many short loops in a row, of changing lengths: the hand-over between
// loops must never let a late worker claim indices of the next loop under
// the previous loop's claim, or run a body of a loop that has returned.
TEST(WorkerPool, BackToBackLoopsOfChangingLengthRunEachIndexOnce) {
    WorkerPool pool(0);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t count = 2 + static_cast<std::size_t>(round % 9) * 11;
        std::vector<std::atomic<int>> hits(count);
        pool.for_each(count, [&](std::size_t i) { hits[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace vx
