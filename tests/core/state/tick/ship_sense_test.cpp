/*
 * Checks what ship sensing gives a ship to act on: the projectiles near it that may hit it, the
 * ships and stations it may lock, and its own delayed position. A test builds a world by hand,
 * then constructs Sensed, which files the projectiles in a grid and runs sense_ships once over the
 * world. Results are read by ship index, so senses[i] belongs to world.ships[i]. Sensing runs only
 * in that constructor, so a test that changes the world has to construct another one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/spatial/spatial_grid.hpp"
#include "core/state/tick/ships/ship_sense.hpp"
#include "core/util/abort.hpp"
#include "core/util/worker_pool.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using namespace tick_test;

// Senses every ship of `world` on the calling thread's share of a pool.
struct Sensed {
    // Cells are 200 units wide, which KeepTheGridOrder relies on: x = 199 falls in column 0 and x
    // = 201 in column 1.
    SpatialGrid grid{26, 200.0f};
    SenseSnapshot snapshot;
    std::vector<ShipSense> senses;

    Sensed(const WorldState& world, const DefRegistry& r, const SimConfig& config, std::size_t threads = 1) {
        std::vector<std::pair<float, float>> positions;
        // Dead projectiles and mines go in too. The grid knows a projectile only by its place in
        // this list, so leaving one out would shift the indices that nearby_projectiles reports.
        for (const Projectile& p : world.projectiles) positions.emplace_back(p.x, p.y);
        grid.rebuild(positions);
        WorkerPool pool(threads);
        sense_ships(world, r, grid, config, snapshot, senses, pool);
    }
};

std::vector<std::uint32_t> keys(const std::vector<LockCandidate>& candidates) {
    std::vector<std::uint32_t> out;
    for (const LockCandidate& c : candidates) out.push_back(c.key);
    return out;
}

// Sets station keys apart from ship keys: station 10 has key 0x8000000A, while ship 10 would have
// key 10.
constexpr std::uint32_t kStationBit = 0x8000'0000u;

// Each row differs from the first in one or two respects. Ship and projectile share one position,
// so distance cannot be what keeps a shot out.
TEST(ProjectileCandidates, OnlyLiveHostileShotsAndMissilesOfOthers) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        ShipKind ship_kind;
        std::uint8_t ship_team;
        CombatId owner;
        std::uint8_t team;
        bool dead;
        bool mine;
        bool expected;
    };
    const CombatId station_owner{CombatId::Station{BaseId{IdOwner{IdOwner::Zone{0}}, 3}}};
    const Case cases[] = {
        {"hostile shot", ShipKind::Remote, 1, player(9), 2, false, false, true},
        {"own shot", ShipKind::Remote, 1, player(1), 2, false, false, false},
        {"own shot of an AI ship", ShipKind::Ai, 1, ai(1), 2, false, false, false},
        {"same id, other kind: not its own", ShipKind::Remote, 1, ai(1), 2, false, false, true},
        {"same team", ShipKind::Remote, 1, player(9), 1, false, false, false},
        {"team 0 hits team 0", ShipKind::Remote, 0, player(9), 0, false, false, true},
        {"projectile of team 255", ShipKind::Remote, 1, player(9), 255, false, false, false},
        {"ship of team 255", ShipKind::Remote, 255, player(9), 2, false, false, false},
        {"dead projectile", ShipKind::Remote, 1, player(9), 2, true, false, false},
        {"mine", ShipKind::Remote, 1, player(9), 2, false, true, false},
        {"station shot", ShipKind::Remote, 1, station_owner, 2, false, false, true},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(ship(r, 1, c.ship_team, 100.0f, 100.0f, c.ship_kind));
        Projectile p = shot(c.owner, c.team, 100.0f, 100.0f);
        if (c.dead) p.mark_dead();
        // What makes a mine is its behavior, so a plain shot given this one is left out although
        // its owner and team are hostile.
        if (c.mine) p.behavior.value = ProjectileBehavior::Mine{false, 0.0f};
        world.projectiles.push_back(p);
        EXPECT_EQ(is_projectile_candidate(world, world.ships[0], 0), c.expected) << c.name;
        const Sensed sensed(world, r, SimConfig{});
        EXPECT_EQ(sensed.senses[0].nearby_projectiles.size(), c.expected ? 1u : 0u) << c.name;
    }
}

TEST(ProjectileCandidates, KeepTheGridOrder) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 200.0f, 200.0f));  // on a corner of four cells
    // Indices 0..3 in cells (1,1), (0,1), (1,0), (0,0); index 4 too far out.
    world.projectiles = {shot(player(9), 2, 201.0f, 201.0f), shot(player(9), 2, 199.0f, 201.0f),
                         shot(player(9), 2, 201.0f, 199.0f), shot(player(9), 2, 199.0f, 199.0f),
                         shot(player(9), 2, 600.0f, 600.0f)};
    const Sensed sensed(world, r, SimConfig{});
    // Cells are walked along x first, then y: (0,0) holds index 3, (1,0) index 2, (0,1) index 1
    // and (1,1) index 0. The list is therefore not sorted by index, and code that reads it must
    // not assume so.
    EXPECT_EQ(sensed.senses[0].nearby_projectiles, (std::vector<std::uint32_t>{3, 2, 1, 0}));
}

// One world serves all rows, so a row has to set kind, detector and kos_ids anew or it would
// inherit them from the row before. Ships 5, 6 and 7 and station 12 appear in no expected list.
TEST(LockCandidates, HostileVisibleShipsThenLockableStations) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));     // the observer
    world.ships.push_back(ship(r, 2, 2, 10.0f, 0.0f));    // hostile
    world.ships.push_back(ship(r, 3, 2, 20.0f, 0.0f));    // cloaked hostile
    world.ships.push_back(ship(r, 4, 2, 30.0f, 0.0f));    // stealthed hostile
    world.ships.push_back(ship(r, 5, 1, 40.0f, 0.0f));    // friendly
    world.ships.push_back(ship(r, 6, 255, 50.0f, 0.0f));  // no team
    world.ships.push_back(ship(r, 7, 2, 60.0f, 0.0f));    // dying
    world.ships[2].cloak_active = true;
    world.ships[3].stealth_active = true;
    world.ships[6].structure = 0.0f;
    world.stations.push_back(station(10, 1, 100.0f, 0.0f));  // own team
    world.stations.push_back(station(11, 2, 200.0f, 0.0f));  // hostile
    world.stations.push_back(station(12, 2, 300.0f, 0.0f));  // destroyed
    world.stations[2].hull = 0.0f;

    struct Case {
        const char* name;
        ShipKind kind;
        bool detector;
        bool on_kos_of_own_station;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"player ship", ShipKind::Remote, false, false, {2, 10 | kStationBit, 11 | kStationBit}},
        {"player ship with detector", ShipKind::Remote, true, false, {2, 3, 4, 10 | kStationBit, 11 | kStationBit}},
        {"AI ship: hostile stations only", ShipKind::Ai, false, false, {2, 11 | kStationBit}},
        {"AI ship hunted by its own station", ShipKind::Ai, false, true, {2, 10 | kStationBit, 11 | kStationBit}},
    };
    for (const Case& c : cases) {
        world.ships[0].kind = c.kind;
        world.ships[0].detector_active = c.detector;
        // The id 1 is the observer's. Being on the list of station 10 makes that station a
        // candidate for an AI ship of the same team; a player ship gets it either way.
        world.stations[0].kos_ids = c.on_kos_of_own_station ? std::vector<std::uint64_t>{1} : std::vector<std::uint64_t>{};
        const Sensed sensed(world, r, SimConfig{});
        const ShipSense& sense = sensed.senses[0];
        EXPECT_EQ(keys(sense.lock_candidates()), c.expected) << c.name;
        // The keyed lookup agrees with the list.
        for (const LockCandidate& candidate : sense.lock_candidates()) {
            EXPECT_EQ(sense.lock_candidate(candidate.key), candidate) << c.name;
        }
        // Ship 5 is in the world but friendly, so the lookup has to come back empty rather than
        // find it by key.
        EXPECT_FALSE(sense.lock_candidate(5).has_value()) << c.name;
    }
}

TEST(LockCandidates, ShipsAreSeenWhereTheHistoryPutsThem) {
    const DefRegistry r = registry();
    WorldState world;
    world.time_ms = 1000;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 2, 2, 500.0f, 500.0f));
    world.ships[1].speed = 30.0f;
    // Buffers are keyed by ship id, not by index. The history lies far from the live position
    // (500, 500), so a mix-up of the two would show.
    world.position_buffers[2].push(PositionSample{40.0f, 50.0f, 1.5707964f, 20.0f, 800});
    world.position_buffers[2].push(PositionSample{60.0f, 50.0f, 1.5707964f, 20.0f, 900});
    const Sensed sensed(world, r, SimConfig{});
    const auto candidate = sensed.senses[0].lock_candidate(2);
    ASSERT_TRUE(candidate.has_value());
    // now 1000 - delay 200 = 800: the first sample.
    EXPECT_FLOAT_EQ(candidate->x, 40.0f);
    EXPECT_FLOAT_EQ(candidate->y, 50.0f);
    // The float nearest a quarter turn has a cosine that is tiny but not zero, so comparing with 0
    // would fail; the product is computed instead.
    EXPECT_FLOAT_EQ(candidate->vx, 20.0f * std::cos(1.5707964f));
    EXPECT_FLOAT_EQ(candidate->vy, 20.0f);

    // Without a history: the current position and velocity.
    world.position_buffers.clear();
    const Sensed current(world, r, SimConfig{});
    const auto now = current.senses[0].lock_candidate(2);
    ASSERT_TRUE(now.has_value());
    EXPECT_FLOAT_EQ(now->x, 500.0f);
    EXPECT_FLOAT_EQ(now->vx, 30.0f);
}

TEST(LockTargets, LaterEntryUnderAKeyWinsAndTheObserverIsLeftOut) {
    const DefRegistry r = registry();
    WorldState world;
    // Only the low 32 bits make the key, so both ids give key 5 while remaining different ships.
    const std::uint64_t first = 0x1'0000'0005ULL;
    const std::uint64_t second = 0x2'0000'0005ULL;
    world.ships.push_back(ship(r, first, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, second, 1, 10.0f, 0.0f, ShipKind::Ai));
    world.ships.push_back(ship(r, 9, 3, 20.0f, 0.0f));
    world.ships.push_back(ship(r, 12, 3, 30.0f, 0.0f));
    world.ships[3].ai.life = LifeState::Destroyed;
    world.stations.push_back(station(9, 1, 100.0f, 0.0f));
    const Sensed sensed(world, r, SimConfig{});

    // Teams play no part: friendly ships and stations are lock targets.
    EXPECT_EQ(sensed.senses[2].lock_target(5), ai(second)) << "the later ship wins";
    // Leaving out the observer must uncover the earlier ship under the same key. A table that
    // simply overwrote the first entry with the second would give no target here.
    EXPECT_EQ(sensed.senses[1].lock_target(5), player(first)) << "the observer itself is left out";
    EXPECT_EQ(sensed.senses[0].lock_target(9), player(9));
    // Ship 9 and station 9 share a number; the station bit alone decides which is meant.
    EXPECT_EQ(sensed.senses[0].lock_target(9 | kStationBit), (CombatId{CombatId::Station{world.stations[0].id}}));
    EXPECT_FALSE(sensed.senses[0].lock_target(12).has_value()) << "destroyed ships are no targets";
    EXPECT_FALSE(sensed.senses[0].lock_target(77).has_value());
}

TEST(ShipSensing, DelayedPositionOnlyWithALocalPlayer) {
    const DefRegistry r = registry();
    WorldState world;
    world.time_ms = 1000;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 2, 1, 500.0f, 0.0f));
    // This single sample is a full second old at time_ms 1000, yet its position is given back
    // unchanged.
    world.position_buffers[1].push(PositionSample{33.0f, 44.0f, 0.0f, 0.0f, 0});

    // A default SimConfig names no local player, and that alone withholds the position although
    // ship 1 has a history.
    const Sensed without(world, r, SimConfig{});
    EXPECT_FALSE(without.senses[0].delayed_position().has_value());

    SimConfig config;
    config.local_player = 2;  // any ship with a history gets one, local or not
    const Sensed with(world, r, config);
    ASSERT_TRUE(with.senses[0].delayed_position().has_value());
    EXPECT_EQ(*with.senses[0].delayed_position(), (std::pair{33.0f, 44.0f}));
    EXPECT_FALSE(with.senses[1].delayed_position().has_value()) << "no history, no delayed position";
}

TEST(ShipSensing, DeadShipsGetNoSense) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 2, 1, 0.0f, 0.0f));
    world.ships.push_back(ship(r, 3, 1, 0.0f, 0.0f));
    world.ships[1].structure = 0.0f;
    world.ships[2].ai.life = LifeState::Destroyed;
    // A dead ship's hull is not even looked up.
    world.ships[1].ship_def_id = "missing";
    const Sensed sensed(world, r, SimConfig{});
    EXPECT_TRUE(sensed.senses[0].sensed);
    EXPECT_FALSE(sensed.senses[1].sensed);
    EXPECT_FALSE(sensed.senses[2].sensed);
}

TEST(ShipSensing, AnAbortInAWorkerReachesTheCaller) {
    const DefRegistry r = registry();
    WorldState world;
    for (std::uint64_t id = 1; id <= kParallelSensingMinShips + 100; ++id) {
        world.ships.push_back(ship(r, id, static_cast<std::uint8_t>(id % 3), static_cast<float>(id), 0.0f));
    }
    // Index 750 exists only while kParallelSensingMinShips is at least 651; with a lower threshold
    // this write would run past the end of ships.
    world.ships[750].ship_def_id = "missing";
    for (const std::size_t threads : {1u, 4u, 0u}) {
        try {
            const Sensed sensed(world, r, SimConfig{}, threads);
            FAIL() << threads << " threads";
        } catch (const CoreAbort& abort) {
            EXPECT_EQ(abort.message(), "Invalid definition ID.") << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace vx
