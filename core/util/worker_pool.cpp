#include "core/util/worker_pool.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace vx {

namespace {

constexpr std::uint64_t kIndexMask = 0xffff'ffffULL;
// Generations are 31 bits, so that a wake-up signal (generation and kind)
// fits the 32-bit word a worker sleeps on.
constexpr std::uint32_t kGenerationMask = 0x7fff'ffffu;

// How long an idle worker keeps polling for its next wake-up before it goes
// to sleep: enough for loops posted back to back, short enough that an idle
// pool does not hold on to cores through the caller's sequential work.
constexpr auto kIdleSpin = std::chrono::microseconds(20);
// How long a worker woken by prepare() polls for the loop it announced.
constexpr auto kPreparedSpin = std::chrono::microseconds(300);
// Polls with the pause instruction before the rest of the wait yields.
constexpr unsigned kBusySpins = 1024;

std::uint32_t generation_of(std::uint64_t cursor) { return static_cast<std::uint32_t>(cursor >> 32); }

// A wake-up signal: the generation of the loop it is for, and whether that
// loop is running (1) or only announced by prepare() (0).
std::uint32_t loop_signal(std::uint32_t generation) { return (generation << 1) | 1u; }
std::uint32_t prepare_signal(std::uint32_t generation) { return generation << 1; }
std::uint32_t signal_generation(std::uint32_t signal) { return signal >> 1; }
bool signal_is_loop(std::uint32_t signal) { return (signal & 1u) != 0; }

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `done()` for up to `limit`: brief busy polling, then polling that
// lets other runnable threads go first, so that a waiting worker does not
// crowd a busy machine. Returns whether `done()` came true.
template <class Done>
bool poll_for(std::chrono::microseconds limit, Done&& done) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (unsigned spins = 1;; ++spins) {
        if (done()) return true;
        if (spins < kBusySpins) {
            cpu_relax();
        } else {
            std::this_thread::yield();
        }
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > give_up) return done();
    }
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

std::size_t WorkerPool::started_workers() const { return worker_count_.load(); }

std::size_t WorkerPool::threads_for(std::size_t count, std::size_t min_parallel, std::size_t grain) const {
    if (count < std::max<std::size_t>(min_parallel, 2)) return 1;
    const std::size_t worth = count / std::max<std::size_t>(grain, 1);
    return std::clamp<std::size_t>(worth, 1, thread_count());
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

std::size_t WorkerPool::ensure_workers() {
    std::lock_guard lock(mutex_);
    const std::size_t wanted = threads_wanted_ - 1;
    // All slots first: running workers read the list (to wake their
    // children), so it must not move while threads are being added.
    if (workers_.size() < wanted && worker_count_.load() == 0) {
        workers_.clear();
        workers_.reserve(wanted);
        for (std::size_t i = 0; i < wanted; ++i) workers_.push_back(std::make_unique<Worker>());
    }
    for (std::size_t i = worker_count_.load(); i < workers_.size(); ++i) {
        try {
            // A new worker counts the current generation and signal as
            // seen: it takes part from the next loop on, when it is
            // signalled, however late the thread itself gets going.
            workers_[i]->thread = std::thread([this, i, seen = generation_, signal = workers_[i]->signal.load()] {
                worker_main(i, seen, signal);
            });
        } catch (const std::system_error&) {
            // The system refused another thread: carry on with those that
            // started (the caller alone, if none did).
            threads_wanted_ = i + 1;
            break;
        }
        worker_count_.store(i + 1);
    }
    return worker_count_.load();
}

void WorkerPool::stop_workers() {
    std::lock_guard lock(mutex_);
    stopping_.store(true);
    const std::size_t running = worker_count_.load();
    for (std::size_t i = 0; i < running; ++i) {
        Worker& worker = *workers_[i];
        // Any new value wakes it; it then sees `stopping_`.
        worker.signal.fetch_add(2);
        worker.signal.notify_one();
    }
    for (std::size_t i = 0; i < running; ++i) workers_[i]->thread.join();
    workers_.clear();
    worker_count_.store(0);
    stopping_.store(false);
}

void WorkerPool::signal_worker(std::size_t index) {
    Worker& worker = *workers_[index];
    worker.signal.store(wake_signal_.load(std::memory_order_acquire), std::memory_order_release);
    worker.signal.notify_one();
}

void WorkerPool::set_wake(std::size_t helpers, std::uint32_t signal) {
    wake_helpers_.store(helpers, std::memory_order_relaxed);
    wake_signal_.store(signal, std::memory_order_release);
}

void WorkerPool::wake_children(std::size_t index) {
    // Worker i wakes 2i+1 and 2i+2, among the workers the latest wake-up
    // asked for.
    const std::size_t helpers = std::min(wake_helpers_.load(std::memory_order_relaxed), worker_count_.load());
    for (const std::size_t child : {2 * index + 1, 2 * index + 2}) {
        if (child < helpers) signal_worker(child);
    }
}

void WorkerPool::worker_main(std::size_t index, std::uint32_t seen, std::uint32_t last_signal) {
    ActivePoolScope scope(this);
    Worker& self = *workers_[index];
    for (;;) {
        // Idle: poll for a wake-up for a short while, then sleep on it.
        if (!poll_for(kIdleSpin, [&] { return self.signal.load(std::memory_order_acquire) != last_signal; })) {
            self.signal.wait(last_signal, std::memory_order_acquire);
        }
        const std::uint32_t signal = self.signal.load(std::memory_order_acquire);
        if (signal == last_signal) continue;  // woken without a change
        last_signal = signal;
        if (stopping_.load()) return;

        wake_children(index);

        const std::uint32_t generation = signal_generation(signal);
        if (generation == seen) continue;  // a loop this worker has already worked on
        if (!signal_is_loop(signal)) {
            // Woken ahead of a loop: poll for it, then go back to sleep if
            // it does not come.
            const bool posted = poll_for(kPreparedSpin, [&] {
                return generation_of(cursor_.load(std::memory_order_acquire)) == generation || stopping_.load() ||
                       self.signal.load(std::memory_order_acquire) != last_signal;
            });
            if (stopping_.load()) return;
            if (!posted || generation_of(cursor_.load(std::memory_order_acquire)) != generation) continue;
            // The loop's own wake-up may have reached this worker's word
            // while it polled; its children, back asleep if they gave up
            // polling sooner, must get it all the same.
            wake_children(index);
        }
        seen = generation;
        work_on(generation);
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

void WorkerPool::prepare(std::size_t count, std::size_t min_parallel, std::size_t grain) {
    if (tl_active_pool == this) return;
    const std::size_t threads = threads_for(count, min_parallel, grain);
    if (threads <= 1) return;
    std::unique_lock run_lock(run_mutex_, std::try_to_lock);
    if (!run_lock.owns_lock()) return;  // another thread's loop is running
    const std::size_t helpers = std::min(threads - 1, worker_count_.load());
    if (helpers == 0) return;
    set_wake(helpers, prepare_signal((generation_ + 1) & kGenerationMask));
    signal_worker(0);
}

void WorkerPool::run(std::size_t count, std::size_t threads, void* context, IndexFn index_fn) {
    const auto run_here = [&] {
        ActivePoolScope scope(this);
        for (std::size_t i = 0; i < count; ++i) index_fn(context, i);
    };
    if (threads <= 1 || count < 2 || count >= kIndexMask / 2 || tl_active_pool == this) {
        run_here();
        return;
    }
    std::unique_lock run_lock(run_mutex_, std::try_to_lock);
    if (!run_lock.owns_lock()) {
        run_here();  // another thread's loop is running on this pool
        return;
    }

    const std::size_t helpers = std::min(threads - 1, ensure_workers());
    if (helpers == 0) {
        run_here();
        return;
    }

    // A few chunks per thread: small enough to even out uneven bodies,
    // large enough to keep the claims cheap.
    generation_ = (generation_ + 1) & kGenerationMask;
    const std::uint32_t generation = generation_;
    job_context_.store(context, std::memory_order_release);
    job_fn_.store(index_fn, std::memory_order_release);
    job_chunk_.store(std::max<std::size_t>(1, count / ((helpers + 1) * 4)), std::memory_order_release);
    job_count_.store(count, std::memory_order_release);
    done_.store(0, std::memory_order_relaxed);
    error_index_.store(SIZE_MAX, std::memory_order_relaxed);
    {
        std::lock_guard lock(error_mutex_);
        error_ = nullptr;
    }
    // The wake-up is set before the loop is published: a worker that finds
    // the loop by polling then passes this wake-up, not an older one, on to
    // its children.
    set_wake(helpers, loop_signal(generation));
    cursor_.store(static_cast<std::uint64_t>(generation) << 32);
    signal_worker(0);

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
