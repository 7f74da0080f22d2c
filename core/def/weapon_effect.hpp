#pragma once

#include <cstdint>
#include <variant>

namespace vx {

// The four damage values a hit carries into its target. Shots, missiles and
// mines copy it from their definition; a definition whose effect is not
// Damage gives its projectiles the all-zero block.
struct DamageBlock {
    float shield_damage = 0.0f;
    float breach_damage = 0.0f;
    float hull_damage = 0.0f;
    float overflow_damage = 0.0f;

    bool operator==(const DamageBlock&) const = default;
};

// What a weapon or special does on use or on hit. The alternatives are kept
// in tag order (0 None ... 6 RapidMissile): the variant index is the 32-bit
// tag that definition dumps and the wire carry. Payloads that the client
// never reads are still kept so that the table values stay available.
struct WeaponEffect {
    struct None {
        bool operator==(const None&) const = default;
    };
    using Damage = DamageBlock;
    struct Disrupter {
        float value = 0.0f;
        bool operator==(const Disrupter&) const = default;
    };
    struct Emp {
        float value = 0.0f;
        bool operator==(const Emp&) const = default;
    };
    struct Recharge {
        float shield_ratio = 0.0f;
        float structure_ratio = 0.0f;
        bool operator==(const Recharge&) const = default;
    };
    struct HardShield {
        float value = 0.0f;
        bool operator==(const HardShield&) const = default;
    };
    struct RapidMissile {
        float reload_factor = 0.0f;
        float unused = 0.0f;
        bool operator==(const RapidMissile&) const = default;
    };

    std::variant<None, Damage, Disrupter, Emp, Recharge, HardShield, RapidMissile> value;

    // The fixed 32-bit tag of the current alternative.
    std::uint32_t tag() const { return static_cast<std::uint32_t>(value.index()); }

    // The block that projectiles fired from this definition carry: the
    // payload for Damage, all zeros for every other effect.
    DamageBlock damage_block() const {
        if (const auto* block = std::get_if<Damage>(&value)) return *block;
        return DamageBlock{};
    }

    bool operator==(const WeaponEffect&) const = default;
};

}  // namespace vx
