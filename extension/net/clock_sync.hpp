#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node.hpp"

namespace vx {

// The autoloaded "ClockSync" node: the client's estimate of the zone
// server's clock. Every 2.0 s it sends a time-sync request, stamped with
// the engine's millisecond clock, through the "GameBridge" node; the world
// hands each reply to record_sample. From the latest 16 replies it keeps
// the median offset of the server's clock from the engine's (the world runs
// its simulation at engine time plus that offset) and the mean round trip
// (the latency the flight screen shows). A median rather than a mean keeps
// one reply delayed by a stall from moving the clock.
//
// Nothing of it is engine-visible: the world and the flight phase read it
// directly, and only its _process is registered.
class VxClockSync : public engine::Node {
    VX_CLASS(VxClockSync, engine::Node)

public:
    static constexpr std::size_t kSamples = 16;
    static constexpr float kRequestInterval = 2.0f;  // seconds

    void _process(double delta) override;

    // One reply: the request's own stamp, echoed, and the server's clock,
    // both in milliseconds. A stamp later than now counts as a round trip
    // of 0. Wrapping arithmetic throughout: hostile stamps near 2^64 give
    // odd offsets, never undefined behaviour.
    void record_sample(std::uint64_t send_ms, std::uint64_t server_ms);

    // Server clock minus engine clock, in milliseconds; 0 before any reply.
    std::int64_t median_offset() const { return median_offset_; }
    // Mean round trip in milliseconds; 0 before any reply.
    double mean_round_trip_ms() const { return mean_round_trip_ms_; }

    std::size_t sample_count() const { return sample_count_; }
    std::size_t next_slot() const { return next_slot_; }
    const std::array<std::int64_t, kSamples>& offsets() const { return offsets_; }
    const std::array<std::uint64_t, kSamples>& round_trips() const { return round_trips_; }
    float countdown() const { return countdown_; }

    static void _bind_methods(engine::ClassBuilder<VxClockSync>& c);

private:
    std::array<std::int64_t, kSamples> offsets_{};
    std::array<std::uint64_t, kSamples> round_trips_{};
    std::size_t sample_count_ = 0;
    std::size_t next_slot_ = 0;
    std::int64_t median_offset_ = 0;
    double mean_round_trip_ms_ = 0.0;
    // Seconds to the next request; 0 at creation, so the first frame sends.
    float countdown_ = 0.0f;
};

}  // namespace vx
