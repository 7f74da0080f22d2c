#pragma once

#include <cstdint>
#include <string>

#include "core/def/weapon_effect.hpp"

namespace vx {

// A gun, fitted to ship gun mounts, ship turrets and station turrets: what
// its shots do, what a shot costs, how fast and how long it flies.
struct GunDef {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    WeaponEffect effect;
    float energy_cost = 0.0f;
    float lifetime = 0.0f;
    float cooldown = 0.0f;
    float speed = 0.0f;
    float radius = 0.0f;
    std::uint8_t tier = 0;

    bool operator==(const GunDef&) const = default;
};

}  // namespace vx
