#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/station.hpp"
#include "core/state/world_state.hpp"

namespace vx::tick_test {

// A registry of round numbers, so that every expected value of a test can
// be worked out by hand:
// - hull "fighter": acceleration 10, max velocity 100, afterburner 150,
//   turn rate 2, turn slowdown 0.5, structure 100, collider 10; guns at
//   (0, 10) and (0, -10), one turret at (5, 0), one missile mount at (2, 0);
// - hull "bare": the same without any mount;
// - shield 50 (regen 10/s for 20 energy/s, upkeep 5/s), capacitor 100,
//   generator "gen" 10/s ("nogen" 0/s);
// - gun "gun": 5 energy, cooldown 0.5, speed 100, lifetime 2, radius 2,
//   damage (10, 0, 0, 0); gun "cannon": 4 energy, cooldown 1, speed 200;
// - missile "homer" (homing, speed 50, cooldown 1) and "rocket" (straight);
// - special "rapid" (rapid missiles, reload factor 3, 10 energy per 2 s);
// - station "base" (radius 30, hull 1000) with the same shield.
inline DefRegistry registry() {
    DefRegistry r;
    r.register_capacitor(CapacitorDef{"cap", "Cap", 0, 100.0f, 0});
    r.register_generator(GeneratorDef{"gen", "Gen", 0, 10.0f, 0});
    r.register_generator(GeneratorDef{"nogen", "No Gen", 0, 0.0f, 0});
    r.register_shield(ShieldDef{"shield", "Shield", 0, 50.0f, 10.0f, 20.0f, 5.0f, 0});

    GunDef gun;
    gun.id = "gun";
    gun.effect = WeaponEffect{DamageBlock{10.0f, 0.0f, 0.0f, 0.0f}};
    gun.energy_cost = 5.0f;
    gun.lifetime = 2.0f;
    gun.cooldown = 0.5f;
    gun.speed = 100.0f;
    gun.radius = 2.0f;
    r.register_gun(gun);
    GunDef cannon = gun;
    cannon.id = "cannon";
    cannon.energy_cost = 4.0f;
    cannon.cooldown = 1.0f;
    cannon.speed = 200.0f;
    r.register_gun(cannon);

    MissileDef homer;
    homer.id = "homer";
    homer.effect = WeaponEffect{DamageBlock{0.0f, 0.0f, 0.0f, 30.0f}};
    homer.speed = 50.0f;
    homer.turn_rate = 2.0f;
    homer.lifetime = 5.0f;
    homer.cooldown = 1.0f;
    homer.radius = 3.0f;
    homer.homing = 1;
    r.register_missile(homer);
    MissileDef rocket = homer;
    rocket.id = "rocket";
    rocket.effect = WeaponEffect{WeaponEffect::Emp{2.0f}};
    rocket.homing = 0;
    r.register_missile(rocket);

    SpecialDef rapid;
    rapid.id = "rapid";
    rapid.kind = SpecialKind::RapidMissile;
    rapid.effect = WeaponEffect{WeaponEffect::RapidMissile{3.0f, 0.0f}};
    rapid.energy_cost = 10.0f;
    rapid.period = 2.0f;
    r.register_special(rapid);

    StationDef base;
    base.id = "base";
    base.shield_id = "shield";
    base.shield_factor = 1.0f;
    base.max_structure = 1000.0f;
    base.reward = 100;
    base.radius = 30.0f;
    r.register_station(base);

    ShipDef fighter;
    fighter.id = "fighter";
    fighter.gun_mounts = {{0.0f, 10.0f}, {0.0f, -10.0f}};
    fighter.turret_mounts = {{5.0f, 0.0f}};
    fighter.missile_mounts = {{2.0f, 0.0f}};
    fighter.acceleration = 10.0f;
    fighter.afterburner_speed = 150.0f;
    fighter.turn_slowdown = 0.5f;
    fighter.max_velocity = 100.0f;
    fighter.turn_rate = 2.0f;
    fighter.max_structure = 100.0f;
    fighter.collider_radius = 10.0f;
    fighter.missile_capacity = 6;
    fighter.missile_banks = 2;
    r.register_ship(fighter);
    ShipDef bare = fighter;
    bare.id = "bare";
    bare.gun_mounts.clear();
    bare.turret_mounts.clear();
    bare.missile_mounts.clear();
    r.register_ship(bare);
    return r;
}

inline ShipLoadout loadout(const std::string& hull = "fighter") {
    ShipLoadout l;
    l.ship_def_id = hull;
    l.shield_id = "shield";
    l.capacitor_id = "cap";
    l.generator_id = "gen";
    l.guns = {"gun", "gun"};
    l.turrets = {"cannon"};
    return l;
}

// A ship at full strength at (x, y), heading 0, at rest.
inline Ship ship(const DefRegistry& r, std::uint64_t id, std::uint8_t team, float x, float y,
                 ShipKind kind = ShipKind::Remote, const std::string& hull = "fighter") {
    return Ship(id, kind, "ship " + std::to_string(id), team, loadout(hull), x, y, r);
}

// A gun shot of `owner` (team `team`) at (x, y) with the "gun" values.
inline Projectile shot(CombatId owner, std::uint8_t team, float x, float y, std::uint32_t seq = 0) {
    Projectile p;
    p.id = FireId{IdOwner{IdOwner::Player{7}}, seq};
    p.def_id = "gun";
    p.owner = owner;
    p.team = team;
    p.x = x;
    p.y = y;
    p.lifetime = 2.0f;
    p.radius = 2.0f;
    p.damage = {10.0f, 0.0f, 0.0f, 0.0f};
    p.behavior.value = ProjectileBehavior::Bullet{};
    return p;
}

inline CombatId player(std::uint64_t id) { return CombatId{CombatId::Player{id}}; }
inline CombatId ai(std::uint64_t id) { return CombatId{CombatId::Ai{id}}; }

inline Station station(std::uint32_t seq, std::uint8_t team, float x, float y) {
    Station s;
    s.id = BaseId{IdOwner{IdOwner::Zone{0}}, seq};
    s.def_id = "base";
    s.shield_id = "shield";
    s.team = team;
    s.x = x;
    s.y = y;
    s.hull = 1000.0f;
    return s;
}

}  // namespace vx::tick_test
