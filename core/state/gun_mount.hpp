#pragma once

#include <string>

namespace vx {

// One gun or turret of a ship or station. A mount is ready when `interval`
// is 0 or less or `timer` has reached it; firing resets `timer` to 0 and sets
// `interval` to the gun's cooldown.
struct GunMount {
    std::string gun_id;
    float offset_x = 0.0f;  // mount point in the owner's frame
    float offset_y = 0.0f;
    float timer = 0.0f;  // seconds since the last shot
    float interval = 0.0f;

    bool operator==(const GunMount&) const = default;
};

}  // namespace vx
