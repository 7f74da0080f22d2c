#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vx {

// The six traffic rates the socket shows, each held until the next
// computation.
struct TrafficRates {
    float rx_kbps = 0.0f;
    float tx_kbps = 0.0f;
    float rx_pps = 0.0f;
    float tx_pps = 0.0f;
    float tx_fps = 0.0f;
    float tx_batch_avg = 0.0f;

    bool operator==(const TrafficRates&) const = default;
};

// One measurement window of the socket's traffic: what was received,
// transmitted and flushed since the rates were last computed, and how long
// that has been. Once the window reaches a second the rates are computed
// over its whole length (a 1.5 s window divides by 1.5) and every value
// starts again from 0; the time beyond the second is not carried over, so
// a slow frame never makes the next window look busier than it was.
// All arithmetic is in 32-bit floats; the counters wrap.
struct TrafficWindow {
    static constexpr float kLength = 1.0f;  // seconds

    std::uint64_t rx_bytes = 0;
    std::uint64_t tx_bytes = 0;
    std::uint32_t rx_frames = 0;
    std::uint32_t tx_messages = 0;
    std::uint32_t flushes = 0;
    float seconds = 0.0f;

    void count_received(std::size_t bytes) {
        rx_bytes += bytes;
        ++rx_frames;
    }
    void count_transmitted(std::uint64_t bytes, std::uint32_t messages = 1) {
        tx_bytes += bytes;
        tx_messages += messages;
    }
    void add_flushes(std::uint32_t count) { flushes += count; }

    // Adds the frame's time; once the window is a second or longer, the
    // rates over it, and the window starts again from nothing.
    std::optional<TrafficRates> advance(float delta) {
        seconds += delta;
        if (!(seconds >= kLength)) return std::nullopt;
        const float t = seconds;
        TrafficRates rates;
        rates.rx_kbps = static_cast<float>(rx_bytes) * 8.0f / (1000.0f * t);
        rates.tx_kbps = static_cast<float>(tx_bytes) * 8.0f / (1000.0f * t);
        rates.rx_pps = static_cast<float>(rx_frames) / t;
        rates.tx_pps = static_cast<float>(tx_messages) / t;
        rates.tx_fps = static_cast<float>(flushes) / t;
        rates.tx_batch_avg = flushes == 0 ? 0.0f : static_cast<float>(tx_messages) / static_cast<float>(flushes);
        *this = TrafficWindow();
        return rates;
    }

    bool operator==(const TrafficWindow&) const = default;
};

}  // namespace vx
