#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vx {

// A small data-parallel pool for index loops: `for_each(n, body)` runs
// body(i) for every i in [0, n) spread over the pool's threads and returns
// once all have run. The calling thread takes part, so a pool of one thread
// runs everything on the caller. The worker threads start on the first loop
// that needs them. An exception thrown by a body (the core's abort
// included) is carried back and rethrown on the caller: when several
// indices throw, the one of the lowest index wins, so the outcome does not
// depend on the number of threads or on scheduling. A loop started while
// the pool is already running one (from a body, or from another thread)
// runs on its caller alone instead of waiting.
//
// A loop takes only as many threads as its length is worth (see
// `min_parallel` and `grain`): every thread beyond the caller costs a
// wake-up, and the data it reads and writes has to move between the cores'
// caches, which a short loop does not earn back. The hot path takes no
// lock: idle workers sleep on a word of their own, and a loop wakes the
// first of those it needs, each woken worker waking up to two more.
class WorkerPool {
public:
    // `threads` counts every thread that takes part in a loop, the caller
    // included; 0 means one per processor.
    explicit WorkerPool(std::size_t threads = 0);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool, one thread per processor until told otherwise.
    static WorkerPool& shared();

    std::size_t thread_count() const;

    // Worker threads running now (not counting callers): 0 until the first
    // loop that needs them.
    std::size_t started_workers() const;

    // Changes the number of threads of later loops (0: one per processor).
    // Waits for a loop running on another thread, stops the current worker
    // threads; the new ones start on the next loop that needs them.
    void set_thread_count(std::size_t threads);

    // The threads, caller included, that a loop of `count` indices takes:
    // the caller alone below `min_parallel` indices, else one thread per
    // `grain` indices, at least one and at most thread_count().
    std::size_t threads_for(std::size_t count, std::size_t min_parallel, std::size_t grain) const;

    // A hint that a loop of `count` indices with these settings follows
    // shortly: the sleeping workers it will use wake up now and poll for
    // it for a short while, so that their wake-up overlaps the caller's
    // work in between instead of delaying the loop.
    void prepare(std::size_t count, std::size_t min_parallel = 2, std::size_t grain = 1);

    // Runs body(i) for i in [0, count) on threads_for(count, min_parallel,
    // grain) threads.
    template <class Body>
    void for_each(std::size_t count, Body&& body, std::size_t min_parallel = 2, std::size_t grain = 1) {
        using Fn = std::remove_reference_t<Body>;
        run(count, threads_for(count, min_parallel, grain),
            const_cast<void*>(static_cast<const void*>(std::addressof(body))),
            [](void* context, std::size_t index) { (*static_cast<Fn*>(context))(index); });
    }

private:
    using IndexFn = void (*)(void* context, std::size_t index);

    // One worker thread and the word it sleeps on: bumped (and notified)
    // to wake it. Each on its own cache line, so waking one worker does not
    // disturb the others.
    struct alignas(64) Worker {
        std::atomic<std::uint32_t> signal{0};
        std::thread thread;
    };

    void run(std::size_t count, std::size_t threads, void* context, IndexFn index_fn);
    // Starts the missing workers; returns the number running.
    std::size_t ensure_workers();
    void stop_workers();
    // Sets the wake-up that signal_worker passes on: `signal` for workers
    // 0 .. helpers-1. The caller then signals worker 0 only, and each woken
    // worker its two children in the tree.
    void set_wake(std::size_t helpers, std::uint32_t signal);
    // Passes the latest wake-up signal to one worker.
    void signal_worker(std::size_t index);
    // Passes it on to the two children of worker `index` in the tree.
    void wake_children(std::size_t index);
    void worker_main(std::size_t index, std::uint32_t seen_generation, std::uint32_t seen_signal);
    // Claims and runs chunks of the loop of `generation` until none is
    // left. A worker that arrives after that loop is over claims nothing
    // and touches none of its data.
    void work_on(std::uint32_t generation);
    void record_error(std::size_t index, std::exception_ptr error);

    static std::size_t resolve_thread_count(std::size_t threads);

    // Held by the thread that runs a loop (or prepares one) for its whole
    // duration.
    std::mutex run_mutex_;

    // Guards the worker list and the thread count against changes; loops
    // read them under run_mutex_ only.
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<std::size_t> worker_count_{0};  // workers_.size(), readable by the workers
    std::size_t threads_wanted_;
    std::uint32_t generation_ = 0;  // only the running caller changes it
    std::atomic<bool> stopping_{false};
    // How many workers the latest wake-up (a loop or a prepare) asked for;
    // woken workers read it to know which children to wake.
    std::atomic<std::size_t> wake_helpers_{0};
    std::atomic<std::uint32_t> wake_signal_{0};

    // The current loop. The fields are written before the loop is
    // published through `cursor_` and read only by a thread that has
    // claimed indices of it, which proves the loop is still running.
    std::atomic<void*> job_context_{nullptr};
    std::atomic<IndexFn> job_fn_{nullptr};
    std::atomic<std::size_t> job_count_{0};
    std::atomic<std::size_t> job_chunk_{1};
    // The next unclaimed index in the low 32 bits and the loop's generation
    // in the high 32 bits: a worker that woke up late for an earlier loop
    // can never claim indices of a later one. Between loops the index is
    // all ones (closed).
    std::atomic<std::uint64_t> cursor_{0xffff'ffffULL};
    // Indices finished (run or skipped) in the current loop.
    std::atomic<std::size_t> done_{0};

    // The lowest index whose body threw in the current loop (SIZE_MAX when
    // none did) and its exception; indices above it are skipped.
    std::mutex error_mutex_;
    std::exception_ptr error_;
    std::atomic<std::size_t> error_index_{SIZE_MAX};
};

}  // namespace vx
