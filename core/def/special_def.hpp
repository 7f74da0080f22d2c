#pragma once

#include <cstdint>
#include <string>

#include "core/def/special_kind.hpp"
#include "core/def/weapon_effect.hpp"

namespace vx {

// A special (flare, pulsar, recharge, mine, toggle, jump drive, drone...):
// its energy cost, what it releases and how often it can be used. `count`
// is the number of charges a slot gets when fitted by id alone (0 meaning
// unlimited).
struct SpecialDef {
    std::string id;
    std::string name;
    std::uint8_t energy_scaled = 0;
    float energy_cost = 0.0f;
    std::int64_t cost = 0;
    WeaponEffect effect;
    float chance = 0.0f;
    float radius = 0.0f;
    float max_radius = 0.0f;
    float lifetime = 0.0f;
    float cooldown = 0.0f;
    float period = 0.0f;
    std::uint8_t purchasable = 0;
    SpecialKind kind = SpecialKind::Flare;
    std::uint8_t count = 0;

    bool operator==(const SpecialDef&) const = default;
};

}  // namespace vx
