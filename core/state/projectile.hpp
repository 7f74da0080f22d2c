#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/def/identities.hpp"
#include "core/state/damage.hpp"
#include "core/state/projectile_behavior.hpp"

namespace vx {

// The dead marker: a projectile that has hit something carries the largest
// finite float as its age. Every step skips it, and the end of the tick
// removes it.
inline constexpr float kDeadMarker = std::numeric_limits<float>::max();

// A gun shot, missile, mine, flare or pulse in flight. The fields are in the
// order the world snapshot carries them.
struct Projectile {
    FireId id;
    std::string def_id;  // the gun, missile or special it was fired from
    CombatId owner;
    std::uint8_t team = 0;  // the shooter's team at firing time
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    float age = 0.0f;  // seconds since firing, or the dead marker
    float lifetime = 0.0f;
    float radius = 0.0f;  // for a pulse, kept equal to the ring's radius
    DamageValues damage{};
    ProjectileBehavior behavior;

    bool is_dead() const { return age == kDeadMarker; }
    void mark_dead() { age = kDeadMarker; }

    bool operator==(const Projectile&) const = default;
};

}  // namespace vx
