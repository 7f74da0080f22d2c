/*
 * Drives whole simulation ticks on small hand-built worlds and checks clock, grid, clamping,
 * firing, history and cleanup against values worked out by hand. The later tests build a crowded
 * zone and require the same world and the same events whatever the number of workers. Small cases
 * go through WorldState::tick; the worker comparisons call run_tick with their own TickScratch and
 * WorkerPool, so the thread count is explicit. These comparisons rely on busy_zone being
 * deterministic, since each run builds its own copy of the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/state/tick/projectiles.hpp"
#include "core/state/tick/tick_driver.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/abort.hpp"
#include "core/util/worker_pool.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using namespace tick_test;

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Time is added in whole milliseconds and the fraction is not kept: 0.5 ms leaves the clock at
// 1000. In the last case, adding 1000 ms to kMaxU64 - 3 with plain unsigned arithmetic would wrap
// to 996, so the sum has to stop at the maximum.
TEST(TickDriver, EmptyTickCountsAndAdvancesTheClock) {
    struct Case {
        const char* name;
        std::uint64_t time_before;
        float dt;
        std::uint64_t time_after;
    };
    const Case cases[] = {
        {"16 ms frame", 1000, 0.016f, 1016},
        {"below a millisecond adds nothing", 1000, 0.0005f, 1000},
        {"zero", 5, 0.0f, 5},
        {"negative dt adds nothing", 5, -1.0f, 5},
        {"NaN dt adds nothing", 5, kNaN, 5},
        {"infinite dt saturates", 5, kInf, kMaxU64},
        {"the clock saturates instead of wrapping", kMaxU64 - 3, 1.0f, kMaxU64},
    };
    const DefRegistry r = registry();
    for (const Case& c : cases) {
        WorldState world;
        world.time_ms = c.time_before;
        // A start value other than zero shows that the counter is incremented, and the zero,
        // negative and NaN rows show that such a tick still counts.
        world.tick_count = 41;
        const std::vector<TickEvent> events = world.tick(r, SimConfig{}, c.dt);
        EXPECT_TRUE(events.empty()) << c.name;
        EXPECT_EQ(world.tick_count, 42u) << c.name;
        EXPECT_EQ(world.time_ms, c.time_after) << c.name;
    }
}

TEST(TickDriver, GridSizeFollowsTheWorldSizeWithinSafeBounds) {
    struct Case {
        float world_size;
        std::uint64_t cells;
    };
    // The finite, non-negative rows fit ceil(size / 200) + 1, capped at 512: 5000 gives 25 + 1 =
    // 26, 201 gives 2 + 1 = 3, and 102400 would give 513 but stops at 512. Negative and non-finite
    // sizes fall back to one cell.
    const Case cases[] = {
        {5000.0f, 26},     {0.0f, 1},    {1.0f, 2},     {200.0f, 2},   {201.0f, 3},
        {-5.0f, 1},        {kNaN, 1},    {kInf, 1},     {-kInf, 1},    {102000.0f, 511},
        {102200.0f, 512}, {102400.0f, 512}, {1e9f, 512}, {3e38f, 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tick_grid_cells_per_side(c.world_size), c.cells) << c.world_size;
    }
    // Unusable sizes become 0, and infinity is among them rather than being treated as a very
    // large zone. That is why kInf yields one cell above while 3e38 yields the full 512.
    EXPECT_EQ(tick_world_size(kNaN), 0.0f);
    EXPECT_EQ(tick_world_size(-1.0f), 0.0f);
    EXPECT_EQ(tick_world_size(kInf), 0.0f);
    EXPECT_EQ(tick_world_size(4000.0f), 4000.0f);
}

TEST(TickDriver, ShipsAreClampedIntoTheZoneProjectilesAreNot) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 4999.0f, 10.0f));
    world.ships[0].speed = 100.0f;  // 10 units beyond the edge after this tick
    world.ships.push_back(ship(r, 2, 1, -30.0f, 6000.0f));
    world.ships.push_back(ship(r, 3, 1, kNaN, 20.0f));
    world.projectiles.push_back(shot(player(9), 1, 7000.0f, -50.0f));
    world.tick(r, SimConfig{}, 0.1f);
    // The ship moves 100 * 0.1 = 10 units along x to 5009 and is pulled back to the edge at 5000.
    // Heading 0 has no y component, so y stays exactly 10.
    EXPECT_EQ(world.ships[0].x, 5000.0f);
    EXPECT_EQ(world.ships[0].y, 10.0f);
    EXPECT_EQ(world.ships[1].x, 0.0f);
    EXPECT_EQ(world.ships[1].y, 5000.0f);
    // A NaN coordinate passes through the clamp unchanged. It needs isnan because NaN compares
    // unequal even to itself.
    EXPECT_TRUE(std::isnan(world.ships[2].x));
    // shot() sets no velocity, so the projectile should come back at exactly the position it was
    // given, outside the zone on both axes.
    EXPECT_EQ(world.projectiles[0].x, 7000.0f);
    EXPECT_EQ(world.projectiles[0].y, -50.0f);
}

TEST(TickDriver, DamagedWorldSizesNeitherCrashNorLeaveShipsUnclamped) {
    const DefRegistry r = registry();
    for (const float size : {kNaN, -100.0f, kInf, 3e38f}) {
        WorldState world;
        // Inside the single cell that a world size of 0 leaves.
        world.ships.push_back(ship(r, 1, 1, 100.0f, 150.0f));
        // Team 2 makes the shot hostile to the team 1 ship, and its 10 damage is well below the 50
        // shield, so the hit is the only event expected.
        world.projectiles.push_back(shot(player(9), 2, 100.0f, 150.0f));
        SimConfig config;
        config.world_size = size;
        const std::vector<TickEvent> events = world.tick(r, config, 0.1f);
        EXPECT_EQ(events.size(), 1u) << size << ": the grid still finds the hit";
        if (std::isfinite(size) && size > 0.0f) {
            EXPECT_EQ(world.ships[0].x, 100.0f) << size;
        } else {
            // The clamp to a zone of size 0 moves the ship to the origin, about 180 units from the
            // shot and far beyond their combined radius of 12. The hit is therefore found at the
            // position the ship had before clamping.
            EXPECT_EQ(world.ships[0].x, 0.0f) << size << " counts as 0";
            EXPECT_EQ(world.ships[0].y, 0.0f) << size << " counts as 0";
        }
    }
}

TEST(TickDriver, ShotsOfThisTickJoinTheListAtTheEndAndHitNextTick) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    // An enemy sitting on the first gun's muzzle (990, 1000).
    world.ships.push_back(ship(r, 2, 2, 990.0f, 1000.0f));
    world.projectiles.push_back(shot(player(9), 3, 3000.0f, 3000.0f));
    world.ships[0].input.fire_gun = true;

    std::vector<TickEvent> events = world.tick(r, SimConfig{}, 0.1f);
    // Both fixed guns of the fighter fire, giving two events and two new projectiles behind the
    // old one. The distant team 3 shot touches nobody and adds no event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<TickEvent::GunFired>(events[0].value));
    ASSERT_EQ(world.projectiles.size(), 3u);
    EXPECT_EQ(world.projectiles[0].x, 3000.0f) << "the old projectile keeps its place";
    EXPECT_EQ(world.projectiles[1].x, 990.0f);
    // Age 0 and the unmoved muzzle position show that a new shot is not advanced in the tick that
    // creates it.
    EXPECT_EQ(world.projectiles[1].age, 0.0f);
    EXPECT_EQ(world.ships[1].shield, 50.0f) << "not hit in the tick that fired it";

    world.ships[0].input.fire_gun = false;
    events = world.tick(r, SimConfig{}, 0.1f);
    ASSERT_FALSE(events.empty());
    // std::get throws if the first event is of another kind, so this line also checks that the hit
    // is reported first. Even after travelling 100 * 0.1 = 10 units the shot is within the
    // combined radius of 10 + 2 around its target.
    const auto& hit = std::get<TickEvent::GunHit>(events[0].value);
    EXPECT_EQ(hit.target, player(2));
    // Sequence 0 is the first shot the ship ever fired, which ties the hit to the gun whose muzzle
    // the enemy sits on.
    EXPECT_EQ(hit.fire_id.seq, 0u);
}

TEST(TickDriver, RecordsTheHistoryOfLiveShipsOnly) {
    const DefRegistry r = registry();
    WorldState world;
    world.time_ms = 700;
    world.ships.push_back(ship(r, 1, 1, 100.0f, 100.0f));
    world.ships.push_back(ship(r, 2, 1, 200.0f, 100.0f));
    world.ships.push_back(ship(r, 3, 1, 300.0f, 100.0f));
    world.ships[0].speed = 10.0f;
    world.ships[1].structure = 0.0f;
    world.ships[2].ai.life = LifeState::Destroyed;
    world.tick(r, SimConfig{}, 0.1f);
    // Zero structure and a Destroyed life state each exclude a ship on their own, so only ship 1
    // gets a buffer.
    ASSERT_EQ(world.position_buffers.size(), 1u);
    const PositionBuffer& history = world.position_buffers.at(1);
    ASSERT_EQ(history.count, 1u);
    // The sample holds the position after movement, 100 + 10 * 0.1 = 101, but the time from before
    // the clock advances, 700. The next tick's sample therefore carries 800.
    EXPECT_EQ(history.samples[0], (PositionSample{101.0f, 100.0f, 0.0f, 10.0f, 700}));
    world.tick(r, SimConfig{}, 0.1f);
    EXPECT_EQ(world.position_buffers.at(1).count, 2u);
    EXPECT_EQ(world.position_buffers.at(1).samples[1].time_ms, 800u);
}

TEST(TickDriver, RetainLiveProjectilesDropsDeadAndExpiredKeepingOrder) {
    std::vector<Projectile> list;
    // An age equal to the lifetime counts as expired, so 2.0 goes while 1.9 stays. NaN stays
    // because it never compares as having reached the lifetime. The last entry has age 3.0 but a
    // lifetime of 100, so the limit must be each projectile's own.
    const float ages[] = {0.5f, kDeadMarker, 2.0f, 1.9f, kNaN, 3.0f};
    for (std::size_t i = 0; i < 6; ++i) {
        Projectile p = shot(player(9), 1, 0.0f, 0.0f, static_cast<std::uint32_t>(i));
        p.age = ages[i];
        p.lifetime = i == 5 ? 100.0f : 2.0f;
        list.push_back(p);
    }
    retain_live_projectiles(list);
    std::vector<std::uint32_t> seqs;
    for (const Projectile& p : list) seqs.push_back(p.id.seq);
    EXPECT_EQ(seqs, (std::vector<std::uint32_t>{0, 3, 4, 5}));
}

// A busy zone: 300 ships of three teams in a 2000-unit square, all firing,
// turning and cycling targets, with histories and a local player, run for
// a while with one thread and with every processor.
// A zone large enough for the sensing pass to run in parallel.
WorldState busy_zone(const DefRegistry& r, std::size_t ships = kParallelSensingMinShips + 100) {
    WorldState world;
    world.time_ms = 10'000;
    for (std::uint64_t i = 0; i < ships; ++i) {
        // Fixed multipliers scatter the ships without a random generator, so every call with the
        // same count builds the same zone. As 37 and 91 share no factor with 2000, positions do
        // not repeat within the first 2000 ships.
        const float x = 100.0f + static_cast<float>((i * 37) % 2000);
        const float y = 100.0f + static_cast<float>((i * 91) % 2000);
        Ship s = ship(r, i + 1, static_cast<std::uint8_t>(i % 3), x, y, i % 4 == 0 ? ShipKind::Ai : ShipKind::Remote);
        s.angle = static_cast<float>(i) * 0.37f - 3.0f;
        s.speed = static_cast<float>(i % 90);
        s.input.turn = (i % 2 == 0) ? 0.5f : -0.25f;
        s.input.thrust = 1.0f;
        s.input.afterburner = i % 5 == 0;
        s.input.fire_gun = true;
        s.input.fire_missile = i % 7 == 0;
        s.input.cycle = i % 11 == 0 ? 1 : 0;
        s.racks = {MissileRack{"homer", 3, 0.0f, 0.0f}, MissileRack{"rocket", 3, 0.0f, 0.0f}};
        world.ships.push_back(s);
        // Each ship gets a past sample 150 ms older than the world clock and 5 units to its left,
        // so histories are not empty on the first tick.
        world.position_buffers[s.id].push(PositionSample{x - 5.0f, y, s.angle, s.speed, 9'850});
    }
    return world;
}

TEST(TickDriver, OneWorkerAndAllCoresGiveTheSameTicks) {
    const DefRegistry r = registry();
    SimConfig config;
    config.local_player = 2;

    const auto run = [&](std::size_t threads) {
        WorldState world = busy_zone(r);
        // The scratch is kept for all ticks of a run, so data left over from one tick must not
        // affect the next.
        TickScratch scratch;
        WorkerPool pool(threads);
        std::vector<std::vector<TickEvent>> all_events;
        for (int t = 0; t < 12; ++t) {
            for (Ship& s : world.ships) s.input.fire_missile = !s.input.fire_missile;
            all_events.push_back(run_tick(world, r, config, 1.0f / 60.0f, scratch, pool));
            world.time_ms += 1;  // as the world node's clock would
        }
        return std::pair{world, all_events};
    };
    const auto [alone, alone_events] = run(1);
    const auto [shared, shared_events] = run(0);
    std::size_t hits = 0;
    for (const auto& events : alone_events) {
        for (const TickEvent& e : events) hits += std::holds_alternative<TickEvent::GunHit>(e.value) ? 1 : 0;
    }
    // Guards the comparison below: two worlds in which nothing happened would also be equal.
    EXPECT_GT(hits, 50u) << "the zone should see real combat";
    EXPECT_EQ(alone_events, shared_events);
    // A mismatch here reports only false, not the differing field; the event comparison above is
    // the better place to start looking.
    EXPECT_TRUE(alone == shared);
}

// Ships whose shield, capacitor or generator mount is empty fly and fight
// in a zone busy enough for the parallel sensing pass, never gain shield or
// energy they have no part for, and tick identically on one and on every
// worker.
TEST(TickDriver, ShipsWithEmptySystemMountsTickAlikeOnOneAndManyWorkers) {
    const DefRegistry r = registry();
    const auto strip = [](Ship& s, std::size_t which) {
        // Every mount empty, or one of the three.
        if (which == 0 || which == 1) s.shield_id.clear();
        if (which == 0 || which == 2) s.capacitor_id.clear();
        if (which == 0 || which == 3) s.generator_id.clear();
    };
    const auto build = [&] {
        WorldState world = busy_zone(r);
        for (std::size_t i = 0; i < world.ships.size(); i += 3) {
            Ship& s = world.ships[i];
            ShipLoadout empty = loadout();
            empty.shield_id.clear();
            empty.capacitor_id.clear();
            empty.generator_id.clear();
            // Going through the constructor derives shield and energy from the empty loadout, so
            // both start at 0. It also discards the heading, speed, racks and input that busy_zone
            // had set, which is why the controls are assigned again below.
            s = Ship(s.id, s.kind, s.name, s.team, empty, s.x, s.y, r);
            strip(s, (i / 3) % 4);
            s.input.thrust = 1.0f;
            s.input.turn = 0.5f;
            s.input.fire_gun = true;
        }
        return world;
    };
    const WorldState start = build();
    ASSERT_EQ(start.ships[0].shield, 0.0f);
    ASSERT_EQ(start.ships[0].energy, 0.0f);

    const auto run = [&](std::size_t threads) {
        WorldState world = build();
        TickScratch scratch;
        WorkerPool pool(threads);
        std::vector<std::vector<TickEvent>> all_events;
        // 300 ticks of 1/60 s make 5 seconds, long enough for shield regeneration of 10 per second
        // or generator output to show up if it were wrongly applied.
        for (int t = 0; t < 300; ++t) {
            all_events.push_back(run_tick(world, r, SimConfig{}, 1.0f / 60.0f, scratch, pool));
            world.time_ms += 16;
        }
        return std::pair{world, all_events};
    };
    const auto [alone, alone_events] = run(1);
    const auto [shared, shared_events] = run(4);
    EXPECT_EQ(alone_events, shared_events);
    EXPECT_TRUE(alone == shared);

    std::size_t checked = 0;
    for (const Ship& s : alone.ships) {
        if (s.id % 3 != 1) continue;  // the stripped ones: every third from the first
        ++checked;
        if (s.shield_id.empty()) {
            EXPECT_EQ(s.shield, 0.0f) << s.id;
        }
        if (s.capacitor_id.empty()) {
            EXPECT_EQ(s.energy, 0.0f) << s.id;
        }
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << s.id;
    }
    // Keeps the loop from passing vacuously when few or no stripped ships are left to check.
    EXPECT_GT(checked, 50u);
    // They moved: thrust needs no energy.
    EXPECT_NE(alone.ships[0].x, start.ships[0].x);
}

TEST(TickDriver, AbortInTheSensingPassReachesTheCaller) {
    const DefRegistry r = registry();
    for (const std::size_t threads : {1u, 0u}) {
        WorldState world = busy_zone(r);
        world.ships[250].ship_def_id = "no_such_hull";
        // The copy is taken after the bad hull ID is planted, so the comparison at the end covers
        // only what the tick itself changed.
        WorldState before = world;
        TickScratch scratch;
        WorkerPool pool(threads);
        try {
            run_tick(world, r, SimConfig{}, 0.016f, scratch, pool);
            // Reached only if no abort arrives. FAIL returns from the whole test, so the remaining
            // thread count is then not tried.
            FAIL() << threads;
        } catch (const CoreAbort& abort) {
            EXPECT_EQ(abort.message(), "Invalid definition ID.");
        }
        // The sensing pass changes nothing, and it runs before any update.
        EXPECT_TRUE(world == before) << threads;
    }
}

TEST(TickDriver, SharedPoolThreadCountIsAdjustable) {
    const DefRegistry r = registry();
    WorldState a = busy_zone(r);
    WorldState b = a;
    WorkerPool::shared().set_thread_count(1);
    a.tick(r, SimConfig{}, 0.02f);
    // The shared pool outlives this test, so this setting also stays in force for whatever runs
    // later in the same process.
    WorkerPool::shared().set_thread_count(0);
    b.tick(r, SimConfig{}, 0.02f);
    EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace vx
