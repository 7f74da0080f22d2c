#include "core/util/worker_pool.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace vx {

namespace {

constexpr std::uint64_t kIndexMask = 0xffff'ffffULL;

// How long an idle worker keeps polling for the next loop before it goes
// to sleep: enough for loops posted back to back, short enough that polling
// workers do not hold on to cores (or to the other half of the caller's
// core) through the caller's sequential work. A caller that knows a loop is
// coming wakes them ahead of it with prepare().
constexpr auto kIdleSpin = std::chrono::microseconds(50);
// How long a worker woken by prepare() polls for the loop it announced.
constexpr auto kPreparedSpin = std::chrono::microseconds(500);
// Polls with the pause instruction before the rest of the wait yields.
constexpr unsigned kBusySpins = 1024;

std::uint32_t generation_of(std::uint64_t cursor) { return static_cast<std::uint32_t>(cursor >> 32); }

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The pool whose loop this thread is running or working for: a loop
// started from inside a body of the same pool runs on its caller alone,
// since waiting for the pool from within the pool could never finish.
thread_local const WorkerPool* tl_active_pool = nullptr;

class ActivePoolScope {
public:
    explicit ActivePoolScope(const WorkerPool* pool) : previous_(tl_active_pool) {
        tl_active_pool = pool;
    }
    ~ActivePoolScope() { tl_active_pool = previous_; }
    ActivePoolScope(const ActivePoolScope&) = delete;
    ActivePoolScope& operator=(const ActivePoolScope&) = delete;

private:
    const WorkerPool* previous_;
};

}  // namespace

WorkerPool::WorkerPool(std::size_t threads) : threads_wanted_(resolve_thread_count(threads)) {}

WorkerPool::~WorkerPool() { stop_workers(); }

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool;
    return pool;
}

std::size_t WorkerPool::resolve_thread_count(std::size_t threads) {
    if (threads != 0) return threads;
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 1 : processors;
}

std::size_t WorkerPool::thread_count() const {
    std::lock_guard lock(mutex_);
    return threads_wanted_;
}

std::size_t WorkerPool::started_workers() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerPool::set_thread_count(std::size_t threads) {
    if (tl_active_pool == this) {
        throw std::logic_error("WorkerPool::set_thread_count called from inside one of its loops");
    }
    std::lock_guard run_lock(run_mutex_);
    stop_workers();
    std::lock_guard lock(mutex_);
    threads_wanted_ = resolve_thread_count(threads);
}

void WorkerPool::start_workers_locked() {
    const std::size_t wanted_workers = threads_wanted_ - 1;
    while (workers_.size() < wanted_workers) {
        try {
            // The loop about to be posted gets the next generation, so a
            // new worker takes part in it.
            workers_.emplace_back([this, seen = generation_] { worker_main(seen); });
        } catch (const std::system_error&) {
            // The system refused another thread: carry on with those that
            // started (the caller alone, if none did).
            threads_wanted_ = workers_.size() + 1;
            break;
        }
    }
}

void WorkerPool::wake_one_sleeper() {
    if (sleepers_.load() == 0) return;
    // Taking the mutex once after the change of state: a worker that saw
    // the old state is then asleep and gets the notification.
    { std::lock_guard lock(mutex_); }
    wake_.notify_one();
}

void WorkerPool::prepare() {
    if (tl_active_pool == this) return;
    wake_epoch_.fetch_add(1);
    wake_one_sleeper();
}

void WorkerPool::stop_workers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true);
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers) worker.join();
    stopping_.store(false);
}

void WorkerPool::worker_main(std::uint32_t seen) {
    ActivePoolScope scope(this);
    bool prepared = false;
    for (;;) {
        std::uint64_t cursor = cursor_.load(std::memory_order_acquire);
        bool posted = generation_of(cursor) != seen || stopping_.load();
        if (!posted) {
            const auto give_up = std::chrono::steady_clock::now() + (prepared ? kPreparedSpin : kIdleSpin);
            prepared = false;
            for (unsigned spins = 1; !posted; ++spins) {
                // Brief busy polling, then polling that lets other runnable
                // threads go first, so an idle pool does not crowd a busy
                // machine.
                if (spins < kBusySpins) {
                    cpu_relax();
                } else {
                    std::this_thread::yield();
                }
                cursor = cursor_.load(std::memory_order_acquire);
                posted = generation_of(cursor) != seen || stopping_.load();
                if (spins % 64 == 0 && std::chrono::steady_clock::now() > give_up) break;
            }
        }
        if (!posted) {
            std::unique_lock lock(mutex_);
            sleepers_.fetch_add(1);
            const std::uint32_t epoch = wake_epoch_.load();
            wake_.wait(lock, [&] {
                cursor = cursor_.load();
                return generation_of(cursor) != seen || stopping_.load() || wake_epoch_.load() != epoch;
            });
            sleepers_.fetch_sub(1);
            posted = generation_of(cursor) != seen || stopping_.load();
            lock.unlock();
            // Wake-ups spread as a tree: each woken worker wakes up to two
            // more, so the caller pays for one wake-up, not for all.
            for (int i = 0; i < 2 && sleepers_.load() > 0; ++i) wake_.notify_one();
            if (!posted) {
                prepared = true;  // woken ahead of a loop: poll for it
                continue;
            }
        }
        if (stopping_.load()) return;
        seen = generation_of(cursor);
        work_on(seen);
    }
}

void WorkerPool::record_error(std::size_t index, std::exception_ptr error) {
    std::lock_guard lock(error_mutex_);
    if (index < error_index_.load(std::memory_order_relaxed)) {
        error_index_.store(index, std::memory_order_relaxed);
        error_ = std::move(error);
    }
}

void WorkerPool::work_on(std::uint32_t generation) {
    const std::uint64_t tag = static_cast<std::uint64_t>(generation) << 32;
    for (;;) {
        std::uint64_t cursor = cursor_.load(std::memory_order_acquire);
        std::size_t begin = 0;
        std::size_t end = 0;
        for (;;) {
            if ((cursor & ~kIndexMask) != tag) return;  // that loop is over
            begin = static_cast<std::size_t>(cursor & kIndexMask);
            // Read before the claim. The caller closes the cursor before it
            // writes the next loop's fields, so whoever reads those fields
            // here fails the claim below.
            const std::size_t count = job_count_.load(std::memory_order_acquire);
            if (begin >= count) return;
            end = std::min(count, begin + job_chunk_.load(std::memory_order_acquire));
            if (cursor_.compare_exchange_weak(cursor, tag | end, std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
                break;
            }
        }
        // The claim succeeded, so the loop is still running and its fields
        // are those its caller published.
        void* const context = job_context_.load(std::memory_order_acquire);
        const IndexFn index_fn = job_fn_.load(std::memory_order_acquire);
        for (std::size_t i = begin; i < end; ++i) {
            if (i > error_index_.load(std::memory_order_relaxed)) break;
            try {
                index_fn(context, i);
            } catch (...) {
                record_error(i, std::current_exception());
                break;
            }
        }
        done_.fetch_add(end - begin, std::memory_order_acq_rel);
    }
}

void WorkerPool::run(std::size_t count, std::size_t min_parallel, void* context,
                     IndexFn index_fn) {
    const auto run_here = [&] {
        ActivePoolScope scope(this);
        for (std::size_t i = 0; i < count; ++i) index_fn(context, i);
    };
    if (count < std::max<std::size_t>(min_parallel, 2) || count >= kIndexMask / 2 ||
        tl_active_pool == this) {
        run_here();
        return;
    }
    std::unique_lock run_lock(run_mutex_, std::try_to_lock);
    if (!run_lock.owns_lock()) {
        run_here();  // another thread's loop is running on this pool
        return;
    }

    std::size_t threads = 1;
    {
        std::lock_guard lock(mutex_);
        if (threads_wanted_ > 1) start_workers_locked();
        threads = workers_.size() + 1;
    }
    if (threads == 1) {
        run_here();
        return;
    }

    // A few chunks per thread: small enough to even out uneven bodies,
    // large enough to keep the claims cheap.
    const std::uint32_t generation = ++generation_;
    job_context_.store(context, std::memory_order_release);
    job_fn_.store(index_fn, std::memory_order_release);
    job_chunk_.store(std::max<std::size_t>(1, count / (threads * 4)), std::memory_order_release);
    job_count_.store(count, std::memory_order_release);
    done_.store(0, std::memory_order_relaxed);
    error_index_.store(SIZE_MAX, std::memory_order_relaxed);
    {
        std::lock_guard lock(error_mutex_);
        error_ = nullptr;
    }
    cursor_.store(static_cast<std::uint64_t>(generation) << 32);
    wake_one_sleeper();

    {
        ActivePoolScope scope(this);
        work_on(generation);
    }
    for (unsigned spins = 1; done_.load(std::memory_order_acquire) < count; ++spins) {
        if (spins < kBusySpins) {
            cpu_relax();
        } else {
            std::this_thread::yield();  // a worker holding a chunk was descheduled
        }
    }
    // Close the loop before anything of the next one is written: a late
    // worker still holding this loop's cursor value then fails its claim.
    cursor_.store((static_cast<std::uint64_t>(generation) << 32) | kIndexMask);

    std::exception_ptr error;
    {
        std::lock_guard lock(error_mutex_);
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace vx
