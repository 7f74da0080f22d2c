#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "core/def/registry.hpp"
#include "core/util/abort.hpp"

namespace vx::test {

// The message and place of a CoreAbort, so a test can compare all three at
// once and see them printed on a mismatch.
struct AbortInfo {
    std::string message;
    std::string file;
    int line = 0;

    bool operator==(const AbortInfo&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const AbortInfo& a) {
        return os << '"' << a.message << "\" at " << a.file << ':' << a.line;
    }
};

// Runs `fn` and returns the abort it raised, or none if it returned.
template <class Fn>
std::optional<AbortInfo> capture_abort(Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (const CoreAbort& e) {
        return AbortInfo{e.message(), e.file(), e.line()};
    }
    return std::nullopt;
}

// Small hand-made records: only the fields the loadout builder and the
// prices read are set.
inline GunDef make_gun(std::string id, std::uint8_t tier, std::int64_t cost) {
    GunDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.tier = tier;
    def.cost = cost;
    def.effect = {WeaponEffect::Damage{1.0f, 2.0f, 3.0f, 4.0f}};
    return def;
}

inline ShieldDef make_shield(std::string id, std::uint8_t tier, std::int64_t cost) {
    ShieldDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.tier = tier;
    def.cost = cost;
    return def;
}

inline CapacitorDef make_capacitor(std::string id, std::uint8_t tier, std::int64_t cost) {
    CapacitorDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.tier = tier;
    def.cost = cost;
    return def;
}

inline GeneratorDef make_generator(std::string id, std::uint8_t tier, std::int64_t cost) {
    GeneratorDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.tier = tier;
    def.cost = cost;
    return def;
}

inline MissileDef make_missile(std::string id, WeaponEffect effect, std::int64_t cost = 0) {
    MissileDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.cost = cost;
    def.effect = effect;
    return def;
}

inline MissileDef make_damage_missile(std::string id, float overflow_damage,
                                      std::int64_t cost = 0) {
    return make_missile(std::move(id), {WeaponEffect::Damage{0.0f, 0.0f, 0.0f, overflow_damage}},
                        cost);
}

inline SpecialDef make_special(std::string id, std::int64_t cost) {
    SpecialDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.cost = cost;
    return def;
}

// A hull with every tier limit at `max_tier` and the given slot counts.
inline ShipDef make_ship(std::string id, std::uint8_t max_tier, std::uint8_t gun_slots,
                         std::uint8_t turret_slots, std::uint8_t missile_banks,
                         std::uint8_t missile_capacity, std::int64_t cost = 0) {
    ShipDef def;
    def.id = std::move(id);
    def.name = def.id;
    def.cost = cost;
    def.max_capacitor_tier = max_tier;
    def.max_generator_tier = max_tier;
    def.max_shield_tier = max_tier;
    def.max_gun_tier = max_tier;
    def.gun_slots = gun_slots;
    def.turret_slots = turret_slots;
    def.missile_banks = missile_banks;
    def.missile_capacity = missile_capacity;
    return def;
}

}  // namespace vx::test
