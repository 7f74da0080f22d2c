#pragma once

#include <cstdint>
#include <optional>

namespace vx {

// The controls a ship flies by for one tick: written by the world node for
// the local ship, by the drone controller for the local player's drones, and
// zero for everything else.
struct ShipInput {
    float turn = 0.0f;    // -1 left .. +1 right
    float thrust = 0.0f;  // -1 brake .. +1 accelerate
    bool fire_gun = false;
    bool fire_missile = false;             // launches on the tick it becomes held
    std::optional<std::uint32_t> special;  // index into the ship's specials
    bool afterburner = false;
    std::int8_t cycle = 0;     // +1 next lock target, -1 previous, 0 neither
    std::optional<float> aim;  // turret aim angle when no locked target is visible
    std::optional<std::uint32_t> target_request;  // a lock key to lock, 0 to drop the lock

    bool operator==(const ShipInput&) const = default;
};

}  // namespace vx
