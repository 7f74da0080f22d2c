#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/state/position_sample.hpp"

namespace vx {

// The last 64 timed positions of one ship, filled from the server's position
// reports and from the tick, and read to draw remote ships a little in the
// past and to test the local player's shots against where the target was on
// the player's screen.
//
// Up to 64 samples are appended in push order; after that `samples` is a
// ring whose newest entry is at `head`. The fields are public because a
// world snapshot fills them directly. Such a buffer may arrive with `head`
// and `count` contradicting `samples`; it is then treated as holding the
// last min(size, 64) samples of the list in list order, and the first push
// rewrites it into that form. A consistent buffer is used exactly as stored.
struct PositionBuffer {
    static constexpr std::size_t kCapacity = 64;

    std::vector<PositionSample> samples;
    std::uint64_t head = 0;
    std::uint64_t count = 0;

    // An empty buffer with room for all 64 samples, so that it never
    // allocates once it is full.
    PositionBuffer();

    // Appends the sample, or overwrites the oldest once 64 are held, and
    // returns the number of samples held afterwards.
    std::uint64_t push(const PositionSample& sample);

    // The position at time `t`: interpolated between the two samples around
    // it, the oldest sample when `t` precedes it, or extrapolated along the
    // newest sample's heading when `t` follows every sample. None when empty.
    std::optional<PositionSample> sample_at(std::uint64_t t) const;

    // The position `delay` ms before `now`, as remote ships are drawn. While
    // the history does not reach back that far the oldest sample is returned
    // unchanged, holding the ship at its oldest known position.
    std::optional<PositionSample> sample_delayed(std::uint64_t now, std::uint64_t delay) const;

    bool operator==(const PositionBuffer&) const = default;

private:
    struct Window;
    Window window() const;
    bool consistent() const;
};

}  // namespace vx
