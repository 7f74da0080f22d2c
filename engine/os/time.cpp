/*
 * Reports microseconds from either a steady clock or a hand-driven counter, chosen on each reading
 * by an atomic flag. Real time counts from the first get_singleton call, which constructs the
 * clock. An offset added to real readings absorbs manual time that ran ahead of them.
 */
#include "engine/os/time.hpp"

#include "engine/output/output_sink.hpp"

namespace engine {

Time* Time::get_singleton() {
    static Time instance;
    return &instance;
}

Time::Time() : start_(Clock::now()) {}

std::uint64_t Time::system_usec() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
    return static_cast<std::uint64_t>(elapsed.count()) +
           system_offset_usec_.load(std::memory_order_relaxed);
}

std::uint64_t Time::get_ticks_usec() const {
    if (manual_.load(std::memory_order_acquire))
        return manual_usec_.load(std::memory_order_relaxed);
    return system_usec();
}

double Time::get_unix_time_from_system() const {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

void Time::use_manual_clock(std::uint64_t start_usec) {
    // Stored before the flag is released, so a reader that sees manual mode also sees this start
    // value or a later one.
    manual_usec_.store(start_usec, std::memory_order_relaxed);
    manual_.store(true, std::memory_order_release);
}

void Time::use_system_clock() {
    if (!manual_.load(std::memory_order_acquire)) return;
    const std::uint64_t now = manual_usec_.load(std::memory_order_relaxed);
    // This reading already includes earlier offsets, so only the shortfall is added: manual
    // 5000000 against real 2000000 adds 3000000. When real time is ahead, the ticks jump forward
    // instead. The offset must be in place before the flag is cleared, or a reader could see time
    // run backwards.
    const std::uint64_t real = system_usec();
    if (now > real) system_offset_usec_.fetch_add(now - real, std::memory_order_relaxed);
    manual_.store(false, std::memory_order_release);
}

void Time::advance_manual_clock(std::uint64_t usec) {
    if (!manual_.load(std::memory_order_acquire)) {
        push_warning("Time: advance_manual_clock called while the real clock is in use");
        return;
    }
    manual_usec_.fetch_add(usec, std::memory_order_relaxed);
}

}  // namespace engine
