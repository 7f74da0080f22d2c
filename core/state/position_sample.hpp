#pragma once

#include <cstdint>

namespace vx {

// One timed position of a ship: where it was, which way it pointed and how
// fast it flew at `time_ms`. The field order is the order on the wire.
struct PositionSample {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    std::uint64_t time_ms = 0;

    bool operator==(const PositionSample&) const = default;
};

}  // namespace vx
