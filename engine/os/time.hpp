#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

// The engine's monotonic clock: microseconds and milliseconds since the
// engine started. Game code stamps its simulation and network timing with it.
// Tests switch it to a manual clock that only moves when they advance it, so
// timing-dependent behaviour can be checked frame by frame; the scene tree's
// deterministic step driver advances the manual clock by each frame's time.
class Time {
  public:
    static Time* get_singleton();

    std::uint64_t get_ticks_usec() const;
    std::uint64_t get_ticks_msec() const { return get_ticks_usec() / 1000; }
    // Seconds since 1970-01-01 UTC from the system's wall clock, with the
    // fraction; the manual clock does not affect it.
    double get_unix_time_from_system() const;

    // Freezes the clock at `start_usec`; from then on it moves only through
    // advance_manual_clock.
    void use_manual_clock(std::uint64_t start_usec = 0);
    // Goes back to the real monotonic clock, continuing from the current
    // reading so the ticks never run backwards.
    void use_system_clock();
    bool is_manual_clock() const { return manual_.load(std::memory_order_acquire); }
    // Moves the manual clock forward; ignored (with a warning) on the real clock.
    void advance_manual_clock(std::uint64_t usec);

  private:
    Time();

    using Clock = std::chrono::steady_clock;

    std::uint64_t system_usec() const;

    Clock::time_point start_;
    // Added to the real clock's reading; keeps the ticks continuous when the
    // clock switches back from manual mode.
    std::atomic<std::uint64_t> system_offset_usec_{0};
    std::atomic<bool> manual_{false};
    std::atomic<std::uint64_t> manual_usec_{0};
};

}  // namespace engine
