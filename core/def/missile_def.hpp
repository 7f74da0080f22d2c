#pragma once

#include <cstdint>
#include <string>

#include "core/def/weapon_effect.hpp"

namespace vx {

// A missile, launched from a ship's missile banks or a station's racks. It
// has no tier: hulls do not restrict missiles by tier.
struct MissileDef {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    WeaponEffect effect;
    float speed = 0.0f;
    float turn_rate = 0.0f;
    float lifetime = 0.0f;
    float cooldown = 0.0f;
    float radius = 0.0f;
    std::uint8_t homing = 0;

    bool operator==(const MissileDef&) const = default;
};

}  // namespace vx
