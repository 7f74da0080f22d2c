/*
 * Small hand-built worlds are put through the lifecycle step, and both the events it appends and
 * the world it leaves behind are compared with exact expectations. A ship whose structure has run
 * out becomes a wreck, pays a reward, drops out of station lists and missile locks, and either
 * waits for respawn or is removed. Wrecks in turn leave by age or by the cap on their number.
 * Event order is part of what is checked, so many tests index into the list: a wreck's event comes
 * directly before the destruction it belongs to. The pure helpers for reward, wreck picture and
 * wreck expiry are also called directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/state/player_entry.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick/lifecycle.hpp"
#include "core/state/tick_event.hpp"
#include "tests/core/state/tick/fleet_fixture.hpp"

namespace vx {
namespace {

using namespace fleet_test;

constexpr std::int32_t kMaxI32 = std::numeric_limits<std::int32_t>::max();

// The event list starts empty on each call, so a second run on the same world shows only what the
// step reported again. Tests that do not depend on the configuration leave it at its defaults.
std::vector<TickEvent> run_lifecycle(WorldState& world, const DefRegistry& r, const SimConfig& config = {}) {
    std::vector<TickEvent> events;
    step_lifecycle(world, r, config, events);
    return events;
}

// An empty killer stands for a ship that had no last attacker when it died.
TickEvent destroyed(CombatId victim, std::optional<CombatId> killer, std::int32_t reward) {
    return TickEvent{TickEvent::ShipDestroyed{victim, killer, reward}};
}

// Only the id is read from the station, so it can be called after the step has already changed
// that station's list; the expected list is passed by hand.
TickEvent hostiles(const Station& station, std::vector<std::uint64_t> kos) {
    return TickEvent{TickEvent::StationHostilesChanged{station.id, std::move(kos)}};
}

// The shooter is player 9, who has no ship in these worlds, so only the target decides whether the
// lock is cleared. The sequence number keeps the fire ids distinct.
Projectile missile_at(CombatId target, std::uint32_t seq) {
    Projectile p;
    p.id = FireId{IdOwner{IdOwner::Player{9}}, seq};
    p.def_id = "missile";
    p.owner = player(9);
    p.lifetime = 5.0f;
    p.behavior.value = ProjectileBehavior::Homing{target, 2.0f};
    return p;
}

std::optional<CombatId> homing_target(const Projectile& p) {
    return std::get<ProjectileBehavior::Homing>(p.behavior.value).target;
}

// Worlds without such an entry still pay the price part of the reward: several tests below expect
// 250 with no player entry at all.
void add_bounty(WorldState& world, std::uint64_t player_id, std::int32_t bounty) {
    PlayerEntry entry(player_id);
    entry.bounty = bounty;
    world.players.emplace(player_id, std::move(entry));
}

// The price is divided by 1000, truncated and added to the bounty, and the sum is held within 32
// bits. With a bounty 999 below the maximum, a price of 1'000'000 adds 1000, which is one too many
// and gives the maximum. The largest 64-bit price is still far beyond 32 bits after the division,
// so the arithmetic has to be done in the wider type before narrowing.
TEST(KillReward, AddsAThousandthOfThePriceAndSaturates) {
    struct Case {
        const char* name;
        std::int32_t bounty;
        std::int64_t price;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"bounty_and_price", 500, 250'000, 750},
        {"price_only", 0, 250'000, 250},
        {"part_truncates", 0, 1'999, 1},
        {"negative_bounty", -1'000, 250'000, -750},
        {"sum_saturates", kMaxI32 - 999, 1'000'000, kMaxI32},
        {"price_part_saturates", 0, std::numeric_limits<std::int64_t>::max(), kMaxI32},
        {"low_limit", std::numeric_limits<std::int32_t>::min(), -1'000'000, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(kill_reward(c.bounty, c.price), c.expected) << c.name;
}

// The picture is the hash modulo 4: 96354 leaves 2, and the single character 'a' is 97, which
// leaves 1. An empty id has nothing to add to the starting 0.
TEST(DebrisVisual, HashesTheHullIdIntoFourPictures) {
    EXPECT_EQ(debris_visual_id("abc"), 2u);  // ((97 * 31 + 98) * 31 + 99) = 96354
    EXPECT_EQ(debris_visual_id(""), 0u);
    EXPECT_EQ(debris_visual_id("a"), 1u);
    EXPECT_EQ(debris_visual_id("hull"), 1u);
    // Long ids wrap the hash; only the low bits count.
    EXPECT_LT(debris_visual_id(std::string(1000, 'z')), 4u);
}

// One death is followed through everything it touches. The reward is the bounty of 500 plus 250
// from the ship's price, and the wreck takes the ship's position and angle from the moment of
// death.
TEST(Lifecycle, DyingShipIsRewardedWreckedAndForgotten) {
    const DefRegistry r = registry();
    WorldState world;
    world.time_ms = 42'000;
    world.next_debris_id = 17;
    world.ships.push_back(ship(r, 1, 1, 300.0f, 400.0f));
    // The reference is used only for setup; the checks after the step index the list again,
    // because the step may remove ships and so move the others.
    Ship& victim = world.ships[0];
    victim.structure = 0.0f;
    victim.speed = 80.0f;
    victim.angle = 1.5f;
    victim.last_attacker = player(9);
    add_bounty(world, 1, 500);
    world.position_buffers[1].push(PositionSample{300.0f, 400.0f, 1.5f, 80.0f, 41'000});
    world.projectiles.push_back(missile_at(player(1), 0));
    world.projectiles.push_back(missile_at(ai(1), 1));  // the same id in the Ai form is another ship
    world.projectiles.push_back(missile_at(player(2), 2));

    SimConfig config;
    // A delay set here by the test shows that the respawn timer is filled from the configuration
    // passed in.
    config.respawn_delay = 7.5f;
    const std::vector<TickEvent> events = run_lifecycle(world, r, config);

    ASSERT_EQ(events.size(), 2u);
    // The last field is the wreck's picture, the same 1 that the hash gives for "hull" above. The
    // 17 is the counter's value before the step, which then moves on to 18.
    EXPECT_EQ(events[0], (TickEvent{TickEvent::DebrisSpawned{"hull", 17, 1, 300.0f, 400.0f, 1.5f, 1}}));
    EXPECT_EQ(events[1], destroyed(player(1), player(9), 750));

    ASSERT_EQ(world.ships.size(), 1u) << "player ships stay, destroyed, until respawned";
    EXPECT_TRUE(world.ships[0].is_destroyed());
    EXPECT_EQ(world.ships[0].speed, 0.0f);
    EXPECT_EQ(world.ships[0].structure, 0.0f);
    EXPECT_EQ(world.ships[0].respawn_timer, 7.5f);
    EXPECT_EQ(world.next_debris_id, 18u);
    ASSERT_EQ(world.debris.size(), 1u);
    EXPECT_EQ(world.debris[0], (DebrisRecord{17, 1, "hull", 300.0f, 400.0f, 1.5f, 42'000}));
    EXPECT_FALSE(world.position_buffers.contains(1));
    // Only the missile aimed at the dead ship loses its lock. Targets are compared with their kind
    // included, so the Ai ship numbered 1 stays a target.
    EXPECT_EQ(homing_target(world.projectiles[0]), std::nullopt);
    EXPECT_EQ(homing_target(world.projectiles[1]), ai(1));
    EXPECT_EQ(homing_target(world.projectiles[2]), player(2));

    // Destroyed ships are not dying: nothing repeats on the next step.
    EXPECT_TRUE(run_lifecycle(world, r, config).empty());
    EXPECT_EQ(world.debris.size(), 1u);
}

// The limit is exactly 0 with no tolerance: even the smallest positive float keeps a ship alive,
// while a negative structure counts as dead. The two deaths give two events apiece, wreck first,
// so the destructions sit at indexes 1 and 3.
TEST(Lifecycle, OnlyShipsAtOrBelowZeroStructureDie) {
    const DefRegistry r = registry();
    WorldState world;
    const float structures[] = {0.0f, -5.0f, 0.001f, std::numeric_limits<float>::denorm_min()};
    for (std::uint64_t i = 0; i < 4; ++i) {
        world.ships.push_back(ship(r, i + 1, 1, 0.0f, 0.0f));
        world.ships.back().structure = structures[i];
    }
    const std::vector<TickEvent> events = run_lifecycle(world, r);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<TickEvent::ShipDestroyed>(events[1].value).victim, player(1));
    EXPECT_EQ(std::get<TickEvent::ShipDestroyed>(events[3].value).victim, player(2));
    EXPECT_FALSE(world.ships[2].is_destroyed());
    EXPECT_FALSE(world.ships[3].is_destroyed());
}

// Two deaths in one tick, each on kill-on-sight lists: events come ship by
// ship, wreck ids are consecutive, a station listing a ship twice reports
// once, and a station that never listed it reports nothing.
TEST(Lifecycle, DeathsReportShipByShipWithTheirStations) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 2, 2, 0.0f, 0.0f));
    // This ship is healthy and must not add to the events.
    world.ships.push_back(ship(r, 3, 2, 0.0f, 0.0f));
    world.ships[0].structure = 0.0f;
    world.ships[1].structure = 0.0f;
    // The first death takes both entries of 1 out and leaves {2, 5}; the second takes out the 2
    // and leaves {5}. The report after each death carries the list as it stood then, not as it
    // ended.
    world.stations.push_back(station(10, {2, 1, 5, 1}));
    world.stations.push_back(station(11, {5}));
    world.stations.push_back(station(12, {2}));

    const std::vector<TickEvent> events = run_lifecycle(world, r);

    const std::vector<TickEvent> expected = {
        TickEvent{TickEvent::DebrisSpawned{"hull", 0, 1, 0.0f, 0.0f, 0.0f, 1}},
        destroyed(player(1), std::nullopt, 250),
        hostiles(world.stations[0], {2, 5}),
        TickEvent{TickEvent::DebrisSpawned{"hull", 1, 2, 0.0f, 0.0f, 0.0f, 1}},
        destroyed(player(2), std::nullopt, 250),
        hostiles(world.stations[0], {5}),
        hostiles(world.stations[2], {}),
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(world.stations[1].kos_ids, (std::vector<std::uint64_t>{5}));
}

// A snapshot may hold two ships of one id: the dying one dies, once.
TEST(Lifecycle, ActsOnTheDyingShipNotTheFirstWithItsId) {
    // The healthy ship comes first in the list, so a lookup by id would find the wrong one. The
    // wreck at x = 50 proves that the position came from the dying ship.
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 7, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 7, 1, 50.0f, 60.0f));
    world.ships[1].structure = 0.0f;

    const std::vector<TickEvent> first = run_lifecycle(world, r);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(std::get<TickEvent::DebrisSpawned>(first[0].value).x, 50.0f);
    EXPECT_FALSE(world.ships[0].is_destroyed());
    EXPECT_EQ(world.ships[0].structure, 100.0f);
    EXPECT_TRUE(world.ships[1].is_destroyed());

    EXPECT_TRUE(run_lifecycle(world, r).empty()) << "no second reward, wreck or destruction";
    EXPECT_EQ(world.debris.size(), 1u);
}

// A ship's death carries over to the drones it owns. The drones report in list order after their
// owner, with no killer and no reward, although the owner itself was shot down by player 2. Ship
// 2's drone is the control: it must survive along with its position buffer.
TEST(Lifecycle, DronesOfADeadOwnerGoWithIt) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));  // dies
    world.ships.push_back(ship(r, 2, 1, 0.0f, 0.0f));  // keeps its drone
    world.ships.push_back(drone(r, 50'000, 1, 10.0f, 0.0f));
    world.ships.push_back(drone(r, 50'001, 2, 10.0f, 0.0f));
    world.ships.push_back(drone(r, 50'002, 1, 10.0f, 0.0f));
    world.ships[0].structure = 0.0f;
    world.ships[0].drones_out = true;
    world.ships[1].drones_out = true;
    world.ships[0].last_attacker = player(2);
    // Every ship gets a buffer, so the checks at the end can tell a buffer that was erased from
    // one that never existed.
    for (const Ship& s : world.ships) world.position_buffers[s.id].push(PositionSample{});

    const std::vector<TickEvent> events = run_lifecycle(world, r);

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], destroyed(player(1), player(2), 250));
    EXPECT_EQ(events[2], destroyed(ai(50'000), std::nullopt, 0));
    EXPECT_EQ(events[3], destroyed(ai(50'002), std::nullopt, 0));
    EXPECT_EQ(world.debris.size(), 1u) << "orphaned drones leave no wreck";

    ASSERT_EQ(world.ships.size(), 3u) << "dead drones are removed in the same step";
    EXPECT_EQ(world.ships[0].id, 1u);
    EXPECT_FALSE(world.ships[0].drones_out);
    EXPECT_EQ(world.ships[1].id, 2u);
    EXPECT_TRUE(world.ships[1].drones_out);
    EXPECT_EQ(world.ships[2].id, 50'001u);
    EXPECT_FALSE(world.position_buffers.contains(50'000));
    EXPECT_FALSE(world.position_buffers.contains(50'002));
    EXPECT_TRUE(world.position_buffers.contains(50'001));
}

// Shot down itself, a drone is treated like any dying ship: it leaves a wreck and names its
// killer. It differs from a player ship in being removed at once, which also clears the owner's
// flag.
TEST(Lifecycle, DyingDroneLeavesAWreckAndIsRemoved) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));
    world.ships[0].drones_out = true;
    world.ships.push_back(drone(r, 50'000, 1, 10.0f, 20.0f));
    world.ships[1].structure = -3.0f;
    world.ships[1].last_attacker = player(4);

    const std::vector<TickEvent> events = run_lifecycle(world, r);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (TickEvent{TickEvent::DebrisSpawned{"drone", 0, 50'000, 10.0f, 20.0f, 0.0f, 0}}));
    // The drone's own price: its hull costs nothing, its parts nothing.
    EXPECT_EQ(events[1], destroyed(ai(50'000), player(4), 0));
    ASSERT_EQ(world.ships.size(), 1u);
    EXPECT_FALSE(world.ships[0].drones_out) << "the owner may launch again";
}

// Ships marked destroyed by other means (server messages, the drone
// controller) are not dying: no events, but AI ships are still removed.
TEST(Lifecycle, AlreadyDestroyedShipsAreOnlyCleared) {
    // Ship 1 is marked destroyed while its structure is left alone, and ship 2 has both the mark
    // and zero structure. Neither may report a death, so the life state has to be checked before
    // the structure. Ship 2 stays because it is a player ship, ship 3 because it is alive.
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f, ShipKind::Ai));
    world.ships.push_back(ship(r, 2, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 3, 1, 0.0f, 0.0f, ShipKind::Ai));
    world.ships.push_back(ship(r, 4, 1, 0.0f, 0.0f, ShipKind::Ai));
    world.ships[0].ai.life = LifeState::Destroyed;
    world.ships[1].ai.life = LifeState::Destroyed;
    world.ships[1].structure = 0.0f;
    world.ships[3].ai.life = LifeState::Destroyed;
    world.position_buffers[1].push(PositionSample{});
    world.position_buffers[3].push(PositionSample{});

    EXPECT_TRUE(run_lifecycle(world, r).empty());
    ASSERT_EQ(world.ships.size(), 2u);
    EXPECT_EQ(world.ships[0].id, 2u);
    EXPECT_EQ(world.ships[1].id, 3u);
    EXPECT_FALSE(world.position_buffers.contains(1));
    EXPECT_TRUE(world.position_buffers.contains(3));
}

// Only the id and the spawn time matter to expiry; the other fields are filler.
DebrisRecord wreck(std::uint64_t id, std::uint64_t spawned_ms) {
    return DebrisRecord{id, 0, "hull", 0.0f, 0.0f, 0.0f, spawned_ms};
}

// Reading another kind of event this way throws, so an unexpected event fails the test instead of
// being skipped.
std::vector<std::uint64_t> removed_ids(const std::vector<TickEvent>& events) {
    std::vector<std::uint64_t> ids;
    for (const TickEvent& e : events) ids.push_back(std::get<TickEvent::DebrisRemoved>(e.value).id);
    return ids;
}

TEST(Lifecycle, WrecksExpireAfterFiveMinutes) {
    const DefRegistry r = registry();
    WorldState world;
    world.debris = {wreck(0, 0), wreck(1, 100), wreck(2, 0)};
    // The age limit is 300'000 ms, so here the cut-off would lie 1 ms before time zero. It has to
    // stop at 0: unsigned arithmetic would wrap to a huge value and every wreck would expire.
    world.time_ms = 299'999;
    EXPECT_TRUE(run_lifecycle(world, r).empty()) << "nothing is older than the zone";

    world.time_ms = 300'100;  // cut-off 100: only records spawned before it go
    EXPECT_EQ(removed_ids(run_lifecycle(world, r)), (std::vector<std::uint64_t>{0, 2}));
    ASSERT_EQ(world.debris.size(), 1u);
    EXPECT_EQ(world.debris[0].id, 1u);
}

// All records share the current time, so none goes by age and only the cap acts. Three too many
// means that the first three in the list leave, ids 100 to 102.
TEST(Lifecycle, TheOldestWrecksMakeRoomBeyondTheCap) {
    const DefRegistry r = registry();
    WorldState world;
    world.time_ms = 1'000;
    for (std::uint64_t i = 0; i < kDebrisCap + 3; ++i) world.debris.push_back(wreck(i + 100, 1'000));
    EXPECT_EQ(removed_ids(run_lifecycle(world, r)), (std::vector<std::uint64_t>{100, 101, 102}));
    EXPECT_EQ(world.debris.size(), kDebrisCap);
    EXPECT_EQ(world.debris.front().id, 103u);
}

// The cut-off is strict: with 11, the records from 10 and 9 go and the one from 11 stays. Ids come
// back in list order, not by age, and a cut-off of 0 removes nothing because no unsigned time lies
// below it.
TEST(Lifecycle, ExpireDebrisKeepsTheOrderOfTheRest) {
    std::vector<DebrisRecord> debris = {wreck(5, 10), wreck(6, 50), wreck(7, 9), wreck(8, 11)};
    EXPECT_EQ(expire_debris(debris, 11), (std::vector<std::uint64_t>{5, 7}));
    ASSERT_EQ(debris.size(), 2u);
    EXPECT_EQ(debris[0].id, 6u);
    EXPECT_EQ(debris[1].id, 8u);
    EXPECT_TRUE(expire_debris(debris, 0).empty());
}

}  // namespace
}  // namespace vx
