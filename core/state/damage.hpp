#pragma once

#include <array>

#include "core/def/weapon_effect.hpp"

namespace vx {

// The four damage values a projectile carries, by index: 0 shield damage,
// 1 breach damage, 2 hull damage, 3 overflow damage.
using DamageValues = std::array<float, 4>;

// The values of a definition's damage block, in index order.
constexpr DamageValues damage_values(const DamageBlock& block) {
    return {block.shield_damage, block.breach_damage, block.hull_damage, block.overflow_damage};
}

// A target's shield and hull after a hit, and whether its shield was up
// (above 0) before the hit.
struct DamageOutcome {
    float shield = 0.0f;
    float hull = 0.0f;
    bool hit_shield = false;

    bool operator==(const DamageOutcome&) const = default;
};

// The one rule by which every hit (shot, missile, mine) damages a ship or a
// station: shield damage drains only the shield; overflow damage is absorbed
// by what shield is left and the rest reaches the hull; hull damage always
// reaches the hull; breach damage reaches it only when the shield is empty
// after the hit. The hull never ends below 0.
DamageOutcome apply_damage(float shield, float hull, const DamageValues& damage);

}  // namespace vx
