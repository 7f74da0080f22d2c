#pragma once

#include <cstdint>

namespace vx {

// One ship or station that a ship may lock onto, as that ship sees it at the
// start of the tick: its lock key, position and velocity. A ship is seen
// where the zone's position history puts it one interpolation delay ago
// (where the player's screen draws it), a station where it stands, at rest.
struct LockCandidate {
    std::uint32_t key = 0;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;

    bool operator==(const LockCandidate&) const = default;
};

}  // namespace vx
