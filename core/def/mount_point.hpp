#pragma once

namespace vx {

// A hardpoint, turret position or launch point, as an offset in the owning
// hull's (or station's) own frame.
struct MountPoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const MountPoint&) const = default;
};

}  // namespace vx
