#pragma once

#include <vector>

#include "core/def/mount_point.hpp"

namespace vx {

// Where a ship definition's guns and turrets sit, in the ship's own frame,
// in the definition's order (the same lists a new ship takes its slots
// from). The interface draws the equipment screen from it.
struct ShipMountPoints {
    std::vector<MountPoint> gun_mounts;
    std::vector<MountPoint> turret_mounts;

    bool operator==(const ShipMountPoints&) const = default;
};

}  // namespace vx
