/*
 * Checks how WorldState stores, finds and removes its records, and how it decides what belongs to
 * the local player and how visible a ship is. Worlds are built by hand from a few ships,
 * projectiles and stations, so each expected result follows from the fields a test sets. Lookups
 * return the first match in vector order, while take_ship may change that order. Ownership and
 * visibility take the local player as an optional id plus the ship list, which links drones to
 * their owners. The end covers map equality and the starting values of three small records.
 */
#include "core/state/world_state.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/state/local_player.hpp"
#include "core/state/sim_config.hpp"

namespace vx {
namespace {

Ship ship_with(std::uint64_t id, std::string name = {}) {
    Ship ship;
    ship.id = id;
    ship.name = std::move(name);
    return ship;
}

// Sets both the Ai kind and a Drone controller that names the owner. The ownership and visibility
// tests rely on this link: drone_of(500, 1) counts as belonging to player 1.
Ship drone_of(std::uint64_t id, std::uint64_t owner) {
    Ship ship = ship_with(id);
    ship.kind = ShipKind::Ai;
    ship.controller = ShipController{ShipController::Drone{owner}};
    return ship;
}

// Keeps vector order, so that a swap made by take_ship shows up in the comparison.
std::vector<std::string> names(const WorldState& world) {
    std::vector<std::string> out;
    for (const Ship& s : world.ships) out.push_back(s.name);
    return out;
}

TEST(WorldState, NewStateIsEmptyAndEachMapHasItsOwnKeys) {
    const WorldState worlds[3];
    for (const WorldState& w : worlds) {
        EXPECT_TRUE(w.players.empty() && w.ships.empty() && w.projectiles.empty() &&
                    w.stations.empty());
        EXPECT_TRUE(w.position_buffers.empty() && w.debris.empty() && w.keyed_values.empty());
        EXPECT_EQ(w.next_debris_id, 0u);
        EXPECT_EQ(w.tick_count, 0u);
        EXPECT_EQ(w.time_ms, 0u);
    }
    std::set<std::uint64_t> keys;
    for (const WorldState& w : worlds) {
        keys.insert(w.players.hash_function().key0());
        keys.insert(w.position_buffers.hash_function().key0());
        keys.insert(w.keyed_values.hash_function().key0());
    }
    // Three maps in each of three worlds make nine keys. The set drops repeats, so a size of 9
    // means no two of these maps share a key0.
    EXPECT_EQ(keys.size(), 9u);
}

TEST(WorldState, LookupsReturnTheFirstMatch) {
    WorldState world;
    world.ships = {ship_with(1, "a"), ship_with(2, "b"), ship_with(1, "c")};
    ASSERT_NE(world.ship_by_id(1), nullptr);
    EXPECT_EQ(world.ship_by_id(1)->name, "a");
    EXPECT_EQ(world.ship_by_id(3), nullptr);
    // The pointer leads into the ships vector, so a write through it changes the stored ship and
    // not a copy.
    world.ship_by_id(2)->name = "changed";
    EXPECT_EQ(world.ships[1].name, "changed");

    // Station lookup matches the seq only, whatever the owner.
    Station squad_base;
    squad_base.id = BaseId{IdOwner{IdOwner::Squad{5}}, 7};
    squad_base.label = "first";
    Station zone_station;
    zone_station.id = BaseId{IdOwner{IdOwner::Zone{0}}, 7};
    world.stations = {squad_base, zone_station};
    const WorldState& view = world;
    ASSERT_NE(view.station_by_id(7), nullptr);
    EXPECT_EQ(view.station_by_id(7)->label, "first");
    EXPECT_EQ(view.station_by_id(8), nullptr);
}

// Removal does not shift the later ships down: the last one moves into the gap. Taking id 1 from
// first, second, third leaves third, second, so ship indices must not be kept across a call.
TEST(WorldState, TakeShipSwapsTheLastShipIntoTheGap) {
    WorldState world;
    world.ships = {ship_with(1, "first"), ship_with(2, "second"), ship_with(3, "third")};
    const auto taken = world.take_ship(1);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->name, "first");
    EXPECT_EQ(names(world), (std::vector<std::string>{"third", "second"}));

    EXPECT_EQ(world.take_ship(2)->name, "second");  // the last one: nothing moves
    EXPECT_EQ(names(world), (std::vector<std::string>{"third"}));
    // An absent id gives an empty optional and leaves the vector as it was.
    EXPECT_FALSE(world.take_ship(2).has_value());
    EXPECT_EQ(names(world), (std::vector<std::string>{"third"}));

    // With duplicate ids the first goes.
    world.ships = {ship_with(5, "a"), ship_with(5, "b"), ship_with(6, "c")};
    // From a, b, c the first ship with id 5 is a; c moves into its place, and b, the other ship
    // with id 5, stays.
    EXPECT_EQ(world.take_ship(5)->name, "a");
    EXPECT_EQ(names(world), (std::vector<std::string>{"c", "b"}));
}

TEST(WorldState, PlayerEntriesOutliveShipsAndUnknownTakesChangeNothing) {
    WorldState world;
    world.players.emplace(9, PlayerEntry(9));
    world.ships = {ship_with(9)};
    // Removing the ship leaves the players map alone, so the entry can still be found and changed
    // afterwards.
    world.take_ship(9);
    ASSERT_NE(world.player_entry(9), nullptr);
    world.player_entry(9)->bounty = 30;

    EXPECT_FALSE(world.take_player_entry(10).has_value());
    EXPECT_EQ(world.players.size(), 1u);
    // Hands the entry out with its changes, here the bounty of 30, and erases it from the map.
    const auto entry = world.take_player_entry(9);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->bounty, 30);
    EXPECT_EQ(world.player_entry(9), nullptr);
}

// A combatant is local if it carries the local id, in Player or Ai form, or if it is an Ai whose
// ship is a drone owned by that id.
TEST(WorldState, LocalOwnership) {
    const std::vector<Ship> ships = {ship_with(1), drone_of(500, 1), drone_of(501, 2),
                                     ship_with(502)};
    const std::optional<std::uint64_t> local = 1;
    // Its BaseId names player 1 as owner, yet the table expects false: a station combatant does
    // not count as locally owned.
    const CombatId station{CombatId::Station{BaseId{IdOwner{IdOwner::Player{1}}, 1}}};
    struct Case {
        CombatId who;
        bool expected;
    } cases[] = {
        {CombatId{CombatId::Player{1}}, true},
        {CombatId{CombatId::Player{2}}, false},
        {CombatId{CombatId::Ai{1}}, true},     // the Ai form of the local id itself
        {CombatId{CombatId::Ai{500}}, true},   // the local player's drone
        {CombatId{CombatId::Ai{501}}, false},  // another player's drone
        {CombatId{CombatId::Ai{502}}, false},  // not a drone
        {CombatId{CombatId::Ai{999}}, false},  // no such ship
        {station, false},
        {CombatId{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorldState::is_locally_owned(ships, local, c.who), c.expected)
            << c.who.value.index();
        // Without a local player nothing is owned, whatever the combatant.
        EXPECT_FALSE(WorldState::is_locally_owned(ships, std::nullopt, c.who));
    }
}

TEST(WorldState, LocalProjectileMatchesTheFirstProjectileById) {
    WorldState world;
    world.ships = {drone_of(500, 1)};
    // The two owners are independent: the one inside FireId is part of the projectile's identity,
    // while p.owner is the combatant used for the ownership test.
    const auto projectile = [](IdOwner owner, std::uint32_t seq, CombatId who) {
        Projectile p;
        p.id = FireId{owner, seq};
        p.owner = who;
        return p;
    };
    world.projectiles = {
        projectile(IdOwner{IdOwner::Player{500}}, 1, CombatId{CombatId::Ai{500}}),
        projectile(IdOwner{IdOwner::Player{2}}, 1, CombatId{CombatId::Player{2}}),
        projectile(IdOwner{IdOwner::Player{2}}, 1,
                   CombatId{CombatId::Player{1}}),  // shadowed by the one above
        projectile(IdOwner{IdOwner::None{}}, 4, CombatId{CombatId::Player{1}}),
    };
    // The projectile with this id is owned by Ai 500, a drone of player 1, so ownership passes
    // through the ship list.
    EXPECT_TRUE(world.is_local_projectile(1, FireId{IdOwner{IdOwner::Player{500}}, 1}));
    EXPECT_FALSE(world.is_local_projectile(std::nullopt, FireId{IdOwner{IdOwner::Player{500}}, 1}));
    // The search stops at the first projectile with this id, owned by player 2; the later one
    // owned by player 1 does not count.
    EXPECT_FALSE(world.is_local_projectile(1, FireId{IdOwner{IdOwner::Player{2}}, 1}));
    EXPECT_FALSE(
        world.is_local_projectile(1, FireId{IdOwner{IdOwner::Zone{500}}, 1}));  // other owner kind
    EXPECT_FALSE(world.is_local_projectile(1, FireId{IdOwner{IdOwner::Player{500}}, 2}));
    EXPECT_TRUE(world.is_local_projectile(1, FireId{IdOwner{IdOwner::None{}}, 4}));
}

// A cloaked ship stays fully visible to its own player, who also sees their own cloaked drones
// fully. A cloaked teammate is faint and another team's cloaked ship hidden, unless the local
// ship's detector raises it to faint. Stealth does not affect the result here.
TEST(WorldState, ShipVisibility) {
    Ship local = ship_with(1);
    local.team = 4;
    Ship enemy = ship_with(2);
    enemy.team = 5;
    enemy.cloak_active = true;
    Ship mate = ship_with(3);
    mate.team = 4;
    mate.cloak_active = true;
    Ship own_drone = drone_of(500, 1);
    own_drone.cloak_active = true;
    Ship stealthy = ship_with(6);
    stealthy.team = 5;
    stealthy.stealth_active = true;
    std::vector<Ship> ships = {local, enemy, mate, own_drone, stealthy};
    const ShipVisibility full{true, 1.0f};
    const ShipVisibility faint{true, 0.4f};
    const ShipVisibility hidden{false, 0.0f};

    Ship cloaked_local = local;
    cloaked_local.cloak_active = true;
    EXPECT_EQ(WorldState::ship_visibility(cloaked_local, 1, ships), full);
    EXPECT_EQ(WorldState::ship_visibility(enemy, 1, ships), hidden);
    EXPECT_EQ(WorldState::ship_visibility(mate, 1, ships), faint);
    EXPECT_EQ(WorldState::ship_visibility(own_drone, 1, ships), full);
    EXPECT_EQ(WorldState::ship_visibility(stealthy, 1, ships), full);
    EXPECT_EQ(WorldState::ship_visibility(enemy, std::nullopt, ships), hidden);
    EXPECT_EQ(WorldState::ship_visibility(stealthy, std::nullopt, ships), full);
    // Id 77 matches no ship in the list, so there is no team or detector to help and the cloak
    // hides the enemy.
    EXPECT_EQ(WorldState::ship_visibility(enemy, 77, ships), hidden);  // local ship not in space

    // The vector holds copies, so the viewer's state has to be changed in ships[0]; changing local
    // would have no effect.
    ships[0].detector_active = true;
    EXPECT_EQ(WorldState::ship_visibility(enemy, 1, ships), faint);

    // Team 0 has no teammates; team 255 does.
    ships[0].detector_active = false;
    // Both sides need the new team: the viewer is looked up in ships, while the judged ship is the
    // argument itself.
    ships[0].team = 0;
    mate.team = 0;
    EXPECT_EQ(WorldState::ship_visibility(mate, 1, ships), hidden);
    ships[0].team = 255;
    mate.team = 255;
    EXPECT_EQ(WorldState::ship_visibility(mate, 1, ships), faint);
}

TEST(WorldState, EqualityComparesMapContentsWhateverTheirKeys) {
    WorldState a;
    WorldState b;
    // The two worlds are filled in opposite order and their maps use different hash keys, so
    // equality must not depend on iteration order.
    for (std::uint64_t id = 0; id < 200; ++id) {
        a.players.emplace(id, PlayerEntry(id));
        b.players.emplace(199 - id, PlayerEntry(199 - id));
        a.keyed_values[static_cast<std::uint32_t>(id)] = id;
        b.keyed_values[static_cast<std::uint32_t>(199 - id)] = 199 - id;
    }
    a.players.at(5).string_lists["k"] = {"v"};
    b.players.at(5).string_lists["k"] = {"v"};
    EXPECT_EQ(a, b);
    b.keyed_values[3] = 4;
    EXPECT_NE(a, b);
}

TEST(SmallRecords, InitialValues) {
    const SimConfig config;
    EXPECT_FALSE(config.local_player.has_value());
    EXPECT_EQ(config.interp_delay_ms, 200u);
    EXPECT_EQ(config.world_size, 5000.0f);
    EXPECT_EQ(config.respawn_delay, 5.0f);

    const LocalPlayer local;
    EXPECT_FALSE(local.local_id.has_value());
    EXPECT_TRUE(local.own_shots.empty());
    EXPECT_EQ(local.mark, -1);
    EXPECT_EQ(local.send_timer, 0.0f);

    // The id constructor sets player_id and leaves the rest at its defaults, hence the comparison
    // with a default entry given the same id.
    const PlayerEntry entry(77);
    PlayerEntry expected;
    expected.player_id = 77;
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.team, 0);
    // The two entries compared equal above although their maps have different keys.
    EXPECT_NE(entry.string_lists.hash_function().key0(),
              expected.string_lists.hash_function().key0());
}

}  // namespace
}  // namespace vx
