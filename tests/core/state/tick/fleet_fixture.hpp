#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/state/ship.hpp"
#include "core/state/station.hpp"
#include "core/state/world_state.hpp"

namespace vx::fleet_test {

// A registry for the lifecycle, specials and drone tests, with round
// numbers and nothing that changes energy on its own (no generator rate,
// no shield upkeep), so that every energy value can be worked out by hand:
// - capacitor 100, shield 50, generator 0;
// - hull "hull": cost 250000 (the whole loadout price), structure 100,
//   collider 10, no mounts; hull "gunship": the same with one gun at the
//   centre; hull "drone": collider 4, structure 20, one gun;
// - gun "gun" (no energy, cooldown 1, speed 100, damage 0/0/60/0), missile
//   "missile" (homing, damage 0/0/0/30);
// - one special of every kind, ids as below.
inline DefRegistry registry() {
    DefRegistry r;
    r.register_capacitor(CapacitorDef{"cap", "Cap", 0, 100.0f, 0});
    r.register_generator(GeneratorDef{"gen", "Gen", 0, 0.0f, 0});
    r.register_shield(ShieldDef{"shield", "Shield", 0, 50.0f, 0.0f, 0.0f, 0.0f, 0});

    GunDef gun;
    gun.id = "gun";
    gun.effect = WeaponEffect{DamageBlock{0.0f, 0.0f, 60.0f, 0.0f}};
    gun.cooldown = 1.0f;
    gun.speed = 100.0f;
    gun.lifetime = 2.0f;
    gun.radius = 2.0f;
    r.register_gun(gun);

    MissileDef missile;
    missile.id = "missile";
    missile.effect = WeaponEffect{DamageBlock{0.0f, 0.0f, 0.0f, 30.0f}};
    missile.speed = 50.0f;
    missile.turn_rate = 2.0f;
    missile.lifetime = 5.0f;
    missile.cooldown = 1.0f;
    missile.radius = 3.0f;
    missile.homing = 1;
    r.register_missile(missile);

    ShipDef hull;
    hull.id = "hull";
    hull.cost = 250'000;
    hull.acceleration = 10.0f;
    hull.max_velocity = 100.0f;
    hull.afterburner_speed = 150.0f;
    hull.turn_rate = 2.0f;
    hull.max_structure = 100.0f;
    hull.collider_radius = 10.0f;
    r.register_ship(hull);
    ShipDef gunship = hull;
    gunship.id = "gunship";
    gunship.gun_mounts = {{0.0f, 0.0f}};
    gunship.gun_slots = 1;
    r.register_ship(gunship);
    ShipDef drone = hull;
    drone.id = "drone";
    drone.cost = 0;
    drone.max_structure = 20.0f;
    drone.collider_radius = 4.0f;
    drone.gun_mounts = {{0.0f, 0.0f}};
    drone.gun_slots = 1;
    r.register_ship(drone);

    const auto special = [&r](const char* id, SpecialKind kind, float energy, float cooldown, float period) {
        SpecialDef def;
        def.id = id;
        def.kind = kind;
        def.energy_cost = energy;
        def.cooldown = cooldown;
        def.period = period;
        def.chance = 1.0f;
        return def;
    };
    SpecialDef flare = special("flare", SpecialKind::Flare, 10.0f, 3.0f, 1.0f);
    flare.chance = 0.5f;
    flare.lifetime = 10.0f;
    r.register_special(flare);
    SpecialDef pulsar = special("pulsar", SpecialKind::Pulsar, 20.0f, 5.0f, 0.0f);
    pulsar.radius = 20.0f;
    pulsar.max_radius = 150.0f;
    pulsar.lifetime = 2.0f;
    r.register_special(pulsar);
    SpecialDef mine = special("mine", SpecialKind::Mines, 0.0f, 3.0f, 1.0f);
    mine.effect = WeaponEffect{DamageBlock{0.0f, 0.0f, 0.0f, 500.0f}};
    mine.radius = 12.0f;
    mine.lifetime = 5.0f;
    r.register_special(mine);

    // Recharges convert every energy point left at their ratio.
    SpecialDef reshield = special("reshield", SpecialKind::RechargeShield, 1.0f, 10.0f, 0.0f);
    reshield.energy_scaled = 1;
    reshield.effect = WeaponEffect{WeaponEffect::Recharge{0.5f, 0.0f}};
    r.register_special(reshield);
    SpecialDef restruct = special("restruct", SpecialKind::RechargeStructure, 1.0f, 15.0f, 0.0f);
    restruct.energy_scaled = 1;
    restruct.effect = WeaponEffect{WeaponEffect::Recharge{0.0f, 2.0f}};
    r.register_special(restruct);

    // Timed specials: checked every 2 s for 10 energy.
    SpecialDef cloak = special("cloak", SpecialKind::Cloak, 10.0f, 3.0f, 2.0f);
    cloak.lifetime = 9.0f;
    r.register_special(cloak);
    SpecialDef flaky = cloak;
    flaky.id = "flaky_cloak";
    flaky.chance = 0.5f;
    flaky.lifetime = 0.0f;  // runs until a check fails
    r.register_special(flaky);
    SpecialDef stealth = special("stealth", SpecialKind::Stealth, 10.0f, 3.0f, 2.0f);
    stealth.lifetime = 20.0f;
    r.register_special(stealth);

    // Toggles: checked every 4 s (detector) or 1 s (rapid) for 10 energy.
    r.register_special(special("detector", SpecialKind::Detector, 10.0f, 0.0f, 4.0f));
    SpecialDef rapid = special("rapid", SpecialKind::RapidMissile, 10.0f, 5.0f, 1.0f);
    rapid.effect = WeaponEffect{WeaponEffect::RapidMissile{3.0f, 0.0f}};
    r.register_special(rapid);

    SpecialDef hardshield = special("hardshield", SpecialKind::HardShield, 50.0f, 10.0f, 0.0f);
    hardshield.lifetime = 2.0f;
    r.register_special(hardshield);
    SpecialDef jump = special("jump", SpecialKind::JumpDrive, 1.0f, 120.0f, 0.0f);
    jump.energy_scaled = 1;
    r.register_special(jump);
    SpecialDef drones = special("drones", SpecialKind::Drone, 0.0f, 0.0f, 0.0f);
    drones.count = 3;
    r.register_special(drones);
    r.register_special(special("drone_computer", SpecialKind::DroneComputer, 0.0f, 0.0f, 0.0f));
    return r;
}

inline ShipLoadout loadout(const std::string& hull, const std::vector<std::string>& specials) {
    ShipLoadout l;
    l.ship_def_id = hull;
    l.shield_id = "shield";
    l.capacitor_id = "cap";
    l.generator_id = "gen";
    if (hull != "hull") l.guns = {"gun"};
    for (const std::string& special : specials) l.specials.push_back(SlotData{special, 0});
    return l;
}

// A ship at full strength at (x, y), heading 0, at rest.
inline Ship ship(const DefRegistry& r, std::uint64_t id, std::uint8_t team, float x, float y,
                 ShipKind kind = ShipKind::Remote, const std::vector<std::string>& specials = {},
                 const std::string& hull = "hull") {
    return Ship(id, kind, "ship " + std::to_string(id), team, loadout(hull, specials), x, y, r);
}

// A drone of `owner` at (x, y), in orbit slot 0 of 1.
inline Ship drone(const DefRegistry& r, std::uint64_t id, std::uint64_t owner, float x, float y) {
    Ship d = ship(r, id, 1, x, y, ShipKind::Ai, {}, "drone");
    d.controller.value = ShipController::Drone{owner};
    d.credit_to = CombatId{CombatId::Player{owner}};
    return d;
}

inline Station station(std::uint32_t seq, std::vector<std::uint64_t> kos_ids) {
    Station s;
    s.id = BaseId{IdOwner{IdOwner::Zone{0}}, seq};
    s.def_id = "base";
    s.team = 1;
    s.hull = 1000.0f;
    s.kos_ids = std::move(kos_ids);
    return s;
}

inline CombatId player(std::uint64_t id) { return CombatId{CombatId::Player{id}}; }
inline CombatId ai(std::uint64_t id) { return CombatId{CombatId::Ai{id}}; }

}  // namespace vx::fleet_test
