/*
 * Builds one crowded WorldState by hand, taking ship loadouts, special kinds and turret mounts
 * from the registry passed in. Two local helpers make special slots and ships; the ships are
 * adjusted and copied into the world, then the station, projectiles, histories, wreck and player
 * entries follow. Objects name one another by id or by slot index, so a changed id or list order
 * must be carried through to the places that refer to it. The histories are computed from the
 * stored ships and so have to come after them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/station.hpp"
#include "core/state/world_state.hpp"

namespace vx::test {

// A zone of the built-in content in which every step of the tick has work
// within a few frames, all within a few hundred units of (1000, 1000):
// - ship 100, the local player (team 1): guns, turrets and missiles firing,
//   locked on ship 200, using a special, detector running, with flares,
//   pulsar, mines, drones, a drone computer and recharges fitted;
// - ship 200, another player (team 2): stealth and rapid missiles running,
//   hard shield, jump drive, nearly dead;
// - ship 3, an AI ship of team 0 with a cloak running; ship 4, a drone of
//   ship 100 attacking; ship 5, destroyed and waiting to respawn;
// - a starbase of team 2 with turrets, racks, a kill-on-sight list and an
//   aggro entry;
// - one projectile of every behaviour, position histories, a wreck, two
//   player entries and a keyed value.
// Every id in it is in the built-in registry.
inline WorldState busy_zone(const DefRegistry& registry) {
    auto slot = [&](const std::string& id, std::uint32_t count) {
        SpecialSlot s;
        s.special_id = id;
        // Taking the kind from the registry keeps slot and definition in agreement. Count and
        // maximum start equal, so a slot is full.
        s.kind = registry.special(id).kind;
        s.count = count;
        s.max_count = count;
        s.timer = 99.0f;
        return s;
    };
    auto ship = [&](std::uint64_t id, ShipKind kind, std::uint8_t team, const std::string& hull,
                    float x, float y) {
        ShipLoadout loadout = ShipLoadout::best_for_ship(registry, hull);
        Ship s(id, kind, "pilot " + std::to_string(id), team, loadout, x, y, registry);
        // Cleared after construction, so that the ship has no invulnerability time left whatever
        // the constructor set.
        s.invuln_timer = 0.0f;
        return s;
    };

    WorldState world;
    // 10000 ms over 200 ticks is 50 ms a tick, the same step as between the history samples below.
    world.time_ms = 10000;
    world.tick_count = 200;

    Ship local = ship(100, ShipKind::Local, 1, "human_hornet", 1000.0f, 1000.0f);
    // The order matters: input.special = 1 means the pulsar and detector_slot = 7 the detector,
    // both counted from zero. Moving an entry means changing those numbers too.
    local.specials = {slot("flare1", 3),         slot("pulsar1", 2),   slot("mine1", 2),
                      slot("drone1", 1),         slot("reshield1", 2), slot("restruct1", 2),
                      slot("drone_computer", 1), slot("detector1", 1)};
    local.detector_active = true;
    local.detector_slot = 7;
    local.detector_period = 1.0f;
    local.detector_check_timer = 0.5f;
    local.input.fire_gun = true;
    local.input.fire_missile = true;
    local.input.turn = 0.5f;
    local.input.thrust = 1.0f;
    local.input.afterburner = true;
    local.input.special = 1;  // the pulsar
    local.input.aim = 0.25f;
    // The input requests the target that is already locked. Both fields hold the result of
    // ship_lock_key, so they must be set through it and not with a plain id.
    local.input.target_request = ship_lock_key(200);
    local.lock = ship_lock_key(200);
    local.speed = 40.0f;
    world.ships.push_back(local);

    Ship remote = ship(200, ShipKind::Remote, 2, "tuskan_avenger", 1120.0f, 1010.0f);
    remote.specials = {slot("stealth1", 1), slot("rapid_missile1", 1), slot("hardshield1", 1),
                       slot("jump_drive", 1), slot("flare2", 2)};
    remote.stealth_active = true;
    remote.active_special = "stealth1";
    // Slot 0 is the stealth special, which active_special names as well; the two must agree. The
    // rapid missile runs beside it with its own slot, 1, and its own timers.
    remote.timed_slot = 0;
    remote.timed_period = 1.0f;
    remote.timed_remaining = 5.0f;
    remote.timed_check_timer = 0.2f;
    remote.rapid_missile_active = true;
    remote.rapid_slot = 1;
    remote.rapid_period = 1.0f;
    remote.rapid_check_timer = 0.3f;
    remote.structure = 5.0f;
    remote.shield = 0.0f;
    remote.angle = 3.0f;
    remote.speed = 60.0f;
    world.ships.push_back(remote);

    Ship raider = ship(3, ShipKind::Ai, 0, "feral_marauder", 950.0f, 1080.0f);
    raider.controller.value = ShipController::Ai{};
    raider.specials = {slot("cloak1", 1)};
    raider.cloak_active = true;
    raider.active_special = "cloak1";
    // The cloak runs on the same timed fields that the stealth of ship 200 uses; the flag and
    // active_special tell which of the two it is.
    raider.timed_slot = 0;
    raider.timed_period = 2.0f;
    raider.timed_remaining = 10.0f;
    raider.speed = 30.0f;
    raider.angle = -1.0f;
    world.ships.push_back(raider);

    Ship drone = ship(4, ShipKind::Ai, 1, "drone", 1040.0f, 980.0f);
    drone.controller.value = ShipController::Drone{100};
    drone.credit_to = CombatId{CombatId::Player{100}};
    drone.drone_mode = DroneMode::Attack;
    drone.drone_computer = true;
    drone.drone_slots = 2;
    world.ships.push_back(drone);
    // The vector holds a copy of local, so a change to local would no longer arrive. Index 0 is
    // ship 100 because it was pushed first.
    world.ships[0].drones_out = true;

    Ship wreck = ship(5, ShipKind::Ai, 2, "light_destroyer", 1200.0f, 900.0f);
    wreck.controller.value = ShipController::Ai{};
    wreck.ai.life = LifeState::Destroyed;
    wreck.structure = 0.0f;
    wreck.respawn_timer = 0.05f;
    world.ships.push_back(wreck);

    Station base;
    base.id = BaseId{IdOwner{IdOwner::Zone{0}}, 9};
    base.def_id = "starbase";
    base.shield_id = "shield1";
    base.label = "Outpost";
    base.team = 2;
    base.x = 1000.0f;
    base.y = 1200.0f;
    base.shield = 100.0f;
    base.hull = 5000.0f;
    // The number and places of the turrets follow the registry's starbase definition.
    for (const MountPoint& mount : registry.station("starbase").turret_mounts) {
        base.turrets.push_back(GunMount{"plasma_cannon", mount.x, mount.y, 99.0f, 0.0f});
    }
    base.racks = {MissileRack{"seek1", 4, 99.0f, 0.0f}, MissileRack{"seek2", 0, 99.0f, 0.0f}};
    // Id 3 is the AI raider, and the aggro key 100 is the local player.
    base.kos_ids = {3};
    base.aggro[100] = AggroEntry{2, 0.5f};
    base.clock = 1.0f;
    world.stations.push_back(base);

    Projectile bullet;
    bullet.id = FireId{IdOwner{IdOwner::Player{200}}, 1};
    bullet.def_id = "laser";
    bullet.owner = CombatId{CombatId::Player{200}};
    bullet.team = 2;
    bullet.x = 1010.0f;
    bullet.y = 1000.0f;
    bullet.angle = 3.1f;
    bullet.speed = 300.0f;
    bullet.lifetime = 2.0f;
    bullet.radius = 3.0f;
    bullet.damage = {10.0f, 5.0f, 1.0f, 2.0f};
    bullet.behavior.value = ProjectileBehavior::Bullet{};
    world.projectiles.push_back(bullet);

    // Copies the bullet, so owner, team, y, angle, radius and damage carry over. The mine copies
    // the bullet too, the flare the mine and the pulse the flare, so a change to one reaches its
    // copies unless they override it.
    Projectile missile = bullet;
    missile.id.seq = 2;
    missile.def_id = "seek1";
    missile.x = 1080.0f;
    missile.speed = 120.0f;
    missile.lifetime = 6.0f;
    missile.behavior.value = ProjectileBehavior::Homing{CombatId{CombatId::Player{100}}, 2.0f};
    world.projectiles.push_back(missile);

    Projectile mine = bullet;
    mine.id = FireId{IdOwner{IdOwner::Player{100}}, 7};
    mine.def_id = "mine1";
    mine.owner = CombatId{CombatId::Player{100}};
    mine.team = 1;
    // Five units from ship 200 at (1120, 1010), within the mine's radius of 20.
    mine.x = 1115.0f;
    mine.y = 1010.0f;
    mine.speed = 0.0f;
    mine.lifetime = 30.0f;
    mine.radius = 20.0f;
    mine.behavior.value = ProjectileBehavior::Mine{false, 0.0f};
    world.projectiles.push_back(mine);

    Projectile flare = mine;
    flare.id.seq = 8;
    flare.def_id = "flare1";
    flare.x = 1000.0f;
    flare.radius = 5.0f;
    // Drops the damage inherited from the bullet by way of the mine; the pulse, copied from this
    // flare, has none either.
    flare.damage = {};
    flare.behavior.value = ProjectileBehavior::Flare{1.0f, 0.5f, 0.5f};
    world.projectiles.push_back(flare);

    Projectile pulse = flare;
    pulse.id.seq = 9;
    pulse.def_id = "pulsar1";
    pulse.radius = 10.0f;
    pulse.behavior.value =
        ProjectileBehavior::Pulse{10.0f, 400.0f, 300.0f, {CombatId{CombatId::Ai{3}}}};
    world.projectiles.push_back(pulse);

    for (std::uint64_t id : {100, 200}) {
        PositionBuffer& history = world.position_buffers[id];
        for (std::uint64_t i = 0; i < 5; ++i) {
            const Ship* s = world.ship_by_id(id);
            // Samples go in oldest first: i = 0 lies 50 units back at 9750 ms, i = 4 lies 10 units
            // back at 9950 ms, one tick before the present. The unsigned 5 - i stays at 1 or more.
            history.push(PositionSample{s->x - 10.0f * static_cast<float>(5 - i), s->y, s->angle,
                                        s->speed, world.time_ms - 50 * (5 - i)});
        }
    }

    world.debris.push_back(DebrisRecord{1, 2, "light_destroyer", 1300.0f, 950.0f, 0.5f, 9000});
    // The wreck above has id 1, so the next one to be given out is 2.
    world.next_debris_id = 2;

    PlayerEntry first(100);
    first.name = "first";
    first.team = 1;
    first.score = 12;
    first.bounty = 300;
    first.funds = -5;
    // One fitted and one empty place, so both forms of the optional loadout occur. The second
    // player leaves its ships, lists and texts at their defaults.
    first.ships = {ShipLoadout::basic_for_ship(registry, "human_scout"), std::nullopt};
    first.string_lists["friends"] = {"second", "third"};
    first.text_2 = "note";
    first.extra_id = 77;
    world.players[100] = first;
    PlayerEntry second(200);
    second.name = "second";
    second.team = 2;
    second.bounty = 1000;
    world.players[200] = second;

    world.keyed_values[1] = 2;
    return world;
}

}  // namespace vx::test
