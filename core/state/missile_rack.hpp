#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One missile bank of a ship, or a missile rack of a station, with the same
// readiness rule as a gun mount.
struct MissileRack {
    std::string missile_id;
    std::uint32_t ammo = 0;
    float timer = 0.0f;
    float interval = 0.0f;

    bool operator==(const MissileRack&) const = default;
};

}  // namespace vx
