#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/def/registry.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/rng.hpp"
#include "tests/core/state/tick/fleet_fixture.hpp"

namespace vx {
namespace {

using fleet_test::ai;
using fleet_test::player;

// The fleet registry plus a warship (one gun, one turret, one missile bank
// with a flare), a station kind and the long-range station weapons.
DefRegistry order_registry() {
    DefRegistry r = fleet_test::registry();
    ShipDef warship = r.ship("hull");
    warship.id = "warship";
    warship.gun_mounts = {{0.0f, 0.0f}};
    warship.turret_mounts = {{0.0f, 0.0f}};
    warship.missile_mounts = {{0.0f, 0.0f}};
    warship.missile_banks = 1;
    warship.missile_capacity = 2;
    r.register_ship(warship);

    StationDef base;
    base.id = "base";
    base.shield_id = "shield";
    base.shield_factor = 1.0f;
    base.max_structure = 1000.0f;
    base.reward = 1000;
    base.radius = 50.0f;
    r.register_station(base);

    GunDef station_gun = r.gun("gun");
    station_gun.id = "station_gun";
    station_gun.speed = 400.0f;  // reaches 800
    r.register_gun(station_gun);
    MissileDef station_missile = r.missile("missile");
    station_missile.id = "station_missile";
    station_missile.speed = 200.0f;  // reaches 1000
    r.register_missile(station_missile);
    return r;
}

std::string text(const CombatId& id) {
    if (const auto* p = std::get_if<CombatId::Player>(&id.value)) return fmt::format("player {}", p->id);
    if (const auto* a = std::get_if<CombatId::Ai>(&id.value)) return fmt::format("ai {}", a->id);
    if (const auto* s = std::get_if<CombatId::Station>(&id.value)) return fmt::format("station {}", s->base.seq);
    return "none";
}

std::string text(const FireId& id) { return fmt::format("{}#{}", id.owner.id(), id.seq); }

// One line per event: its kind and what identifies it.
std::string describe(const TickEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, TickEvent::GunFired>) {
                return fmt::format("GunFired {} by {}{}", text(e.fire_id), text(e.shooter), e.is_turret ? " turret" : "");
            } else if constexpr (std::is_same_v<E, TickEvent::GunHit>) {
                return fmt::format("GunHit {} on {}", text(e.fire_id), text(e.target));
            } else if constexpr (std::is_same_v<E, TickEvent::MissileFired>) {
                return fmt::format("MissileFired {} by {} at {}", text(e.fire_id), text(e.shooter),
                                   e.target_id ? std::to_string(*e.target_id) : "-");
            } else if constexpr (std::is_same_v<E, TickEvent::MissileHit>) {
                return fmt::format("MissileHit {} on {}", text(e.fire_id), text(e.target));
            } else if constexpr (std::is_same_v<E, TickEvent::SpecialUsed>) {
                return fmt::format("SpecialUsed {} {} by {}", e.special_type, text(e.fire_id), text(e.shooter));
            } else if constexpr (std::is_same_v<E, TickEvent::ShipDestroyed>) {
                return fmt::format("ShipDestroyed {} by {}", text(e.victim), e.killer ? text(*e.killer) : "-");
            } else if constexpr (std::is_same_v<E, TickEvent::StationHostilesChanged>) {
                return fmt::format("StationHostilesChanged station {} [{}]", e.station.seq, fmt::join(e.kos_ids, " "));
            } else if constexpr (std::is_same_v<E, TickEvent::MissilesDecoyed>) {
                std::vector<std::string> missiles;
                for (const FireId& id : e.missile_ids) missiles.push_back(text(id));
                return fmt::format("MissilesDecoyed {} [{}]", text(e.flare_id), fmt::join(missiles, " "));
            } else if constexpr (std::is_same_v<E, TickEvent::FlareExpired>) {
                return fmt::format("FlareExpired {}", text(e.flare_id));
            } else if constexpr (std::is_same_v<E, TickEvent::MineHit>) {
                return fmt::format("MineHit {} on {}", text(e.mine_id), text(e.target));
            } else if constexpr (std::is_same_v<E, TickEvent::DebrisSpawned>) {
                return fmt::format("DebrisSpawned {} of {}", e.id, e.owner_id);
            } else if constexpr (std::is_same_v<E, TickEvent::DebrisRemoved>) {
                return fmt::format("DebrisRemoved {}", e.id);
            } else {
                return fmt::format("StationDestroyed station {} by {}", e.station.seq, text(e.killer));
            }
        },
        event.value);
}

Projectile projectile(std::uint64_t owner, std::uint32_t seq, std::uint8_t team, float x, float y,
                      ProjectileBehavior behavior, const char* def_id = "gun") {
    Projectile p;
    p.id = FireId{IdOwner{IdOwner::Player{owner}}, seq};
    p.def_id = def_id;
    p.owner = player(owner);
    p.team = team;
    p.x = x;
    p.y = y;
    p.lifetime = 5.0f;
    p.radius = 2.0f;
    p.damage = {0.0f, 0.0f, 60.0f, 0.0f};
    p.behavior = std::move(behavior);
    return p;
}

Station station(std::uint32_t seq, std::uint8_t team, float x, float y) {
    Station s = fleet_test::station(seq, {});
    s.shield_id = "shield";
    s.team = team;
    s.x = x;
    s.y = y;
    return s;
}

// One tick in which every step has something to report:
// - ship 1 (warship, team 1) takes a shot and a missile, then fires its
//   gun, its turret (by aim) and a missile, and drops a flare;
// - station 11 (team 2) is destroyed by a shot of ship 1; station 10
//   (team 1) has ship 2 on its kill-on-sight list and fires its turret and
//   a missile at it;
// - a flare of ship 5 lures the missile homing on ship 5, another flare of
//   ship 5 runs out;
// - a mine of ship 1 kills ship 2 (team 2), which has a drone, so the
//   lifecycle reports the death, the station list change and the orphaned
//   drone, and an old wreck expires.
TEST(TickEventOrder, OneTickReportsEveryStepInOrder) {
    const DefRegistry r = order_registry();
    WorldState world;
    world.time_ms = 400'000;
    world.debris.push_back(DebrisRecord{99, 0, "hull", 0.0f, 0.0f, 0.0f, 1'000});

    Ship warship = fleet_test::ship(r, 1, 1, 1000.0f, 1000.0f, ShipKind::Remote, {"flare"}, "warship");
    warship.turrets[0].gun_id = "gun";
    warship.racks = {MissileRack{"missile", 2, 0.0f, 0.0f}};
    warship.input.fire_gun = true;
    warship.input.fire_missile = true;
    warship.input.aim = 0.0f;
    warship.input.special = 0;
    world.ships.push_back(warship);
    Ship victim = fleet_test::ship(r, 2, 2, 2000.0f, 1000.0f);
    victim.structure = 30.0f;
    world.ships.push_back(victim);
    Ship drone = fleet_test::drone(r, 50'000, 2, 2030.0f, 1000.0f);
    drone.team = 2;
    world.ships.push_back(drone);
    world.ships.push_back(fleet_test::ship(r, 5, 3, 4000.0f, 4000.0f));

    world.projectiles.push_back(projectile(9, 0, 2, 1000.0f, 1000.0f, {ProjectileBehavior::Bullet{}}));
    Projectile missile = projectile(9, 1, 2, 1000.0f, 1000.0f, {ProjectileBehavior::Homing{player(1), 2.0f}}, "missile");
    missile.damage = {0.0f, 0.0f, 0.0f, 30.0f};
    world.projectiles.push_back(missile);
    world.projectiles.push_back(projectile(1, 50, 1, 1000.0f, 2000.0f, {ProjectileBehavior::Bullet{}}));
    world.projectiles.push_back(projectile(5, 0, 3, 4000.0f, 4000.0f, {ProjectileBehavior::Flare{1.0f, 1.0f, 0.0f}}, "flare"));
    Projectile spent = projectile(5, 1, 3, 4000.0f, 4000.0f, {ProjectileBehavior::Flare{1.0f, 10.0f, 5.0f}}, "flare");
    spent.age = 9.95f;
    spent.lifetime = 10.0f;
    world.projectiles.push_back(spent);
    world.projectiles.push_back(
        projectile(9, 2, 2, 4500.0f, 4500.0f, {ProjectileBehavior::Homing{player(5), 2.0f}}, "missile"));
    Projectile mine = projectile(1, 51, 1, 2000.0f, 1000.0f, {ProjectileBehavior::Mine{false, 0.0f}}, "mine");
    mine.radius = 12.0f;
    world.projectiles.push_back(mine);

    Station doomed = station(11, 2, 1000.0f, 2000.0f);
    doomed.hull = 10.0f;
    world.stations.push_back(doomed);
    Station guard = station(10, 1, 2000.0f, 1500.0f);
    guard.kos_ids = {2};
    guard.turrets = {GunMount{"station_gun", 0.0f, 0.0f, 0.0f, 0.0f}};
    guard.racks = {MissileRack{"station_missile", 5, 0.0f, 0.0f}};
    world.stations.push_back(guard);

    reseed_thread_rng(11);
    std::vector<std::string> order;
    for (const TickEvent& event : world.tick(r, SimConfig{}, 0.1f)) order.push_back(describe(event));

    const std::vector<std::string> expected = {
        // Ship step, ship by ship: hits in candidate order, guns, turrets,
        // missiles, the special.
        "GunHit 9#0 on player 1",
        "MissileHit 9#1 on player 1",
        "GunFired 1#0 by player 1",
        "GunFired 1#1 by player 1 turret",
        "MissileFired 1#2 by player 1 at -",
        "SpecialUsed flare 1#3 by player 1",
        // Station step, station by station: hits, destruction, hostiles,
        // then turrets and racks.
        "GunHit 1#50 on station 11",
        "StationDestroyed station 11 by player 1",
        "StationHostilesChanged station 11 []",
        "GunFired 0#0 by station 10 turret",
        "MissileFired 0#1 by station 10 at 2",
        // Flares, then mines.
        "MissilesDecoyed 5#0 [9#2]",
        "FlareExpired 5#1",
        "MineHit 1#51 on player 2",
        // Lifecycle: per dying ship its wreck, its death and its stations;
        // then orphaned drones; then expired wrecks.
        "DebrisSpawned 0 of 2",
        "ShipDestroyed player 2 by player 1",
        "StationHostilesChanged station 10 []",
        "ShipDestroyed ai 50000 by -",
        "DebrisRemoved 99",
    };
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace vx
