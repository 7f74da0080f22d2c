#pragma once

#include <variant>

#include "core/def/identities.hpp"
#include "core/state/world_state.hpp"

namespace vx {

// Whom a hit or a kill by `owner` counts for: a drone (an Ai owner whose
// first ship with that id carries `credit_to`) credits its owner, everyone
// else is credited themselves. Station kills and mine hits go through this;
// the ship step has the same rule on its sensing snapshot.
inline CombatId hit_credit(const WorldState& world, const CombatId& owner) {
    const auto* ai = std::get_if<CombatId::Ai>(&owner.value);
    if (ai == nullptr) return owner;
    const Ship* shooter = world.ship_by_id(ai->id);
    if (shooter == nullptr || !shooter->credit_to.has_value()) return owner;
    return *shooter->credit_to;
}

}  // namespace vx
