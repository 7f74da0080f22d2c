#pragma once

#include <cstdint>

namespace vx {

// What a drone is doing: orbiting its owner, attacking the owner's locked
// target, or flying back after being led too far away.
enum class DroneMode : std::uint8_t {
    Follow = 0,
    Attack = 1,
    Return = 2,
};

}  // namespace vx
