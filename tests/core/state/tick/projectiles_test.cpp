/*
 * Each stage of a projectile's life is run by itself on a small world: movement first, then
 * flares, mines and pulses, and last the removal from the list. Movement advances ages, timers,
 * headings and pulse radii, and the later stages act on what it left. Mines and pulses find ships
 * through a spatial grid that holds indexes into the ship list, so it has to be built after the
 * ships are in place. A hit only marks a projectile dead; the entry stays in the list until the
 * removal pass. Flares draw from a random generator kept per thread, which the tests seed when the
 * outcome depends on it.
 */
#include "core/state/tick/projectiles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/spatial/spatial_grid.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/abort.hpp"
#include "core/util/math.hpp"
#include "core/util/rng.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using tick_test::ai;
using tick_test::player;

// Comparisons with this value are false, so it shows which way a limit check falls when its input
// is broken.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The test registry plus a station kind "base" of radius 50.
DefRegistry projectile_registry() {
    // The 50 is the station's share of a mine's reach in the station test below.
    DefRegistry r = tick_test::registry();
    StationDef base;
    base.id = "base";
    base.radius = 50.0f;
    r.register_station(base);
    return r;
}

// The tests look for owner 7 in these ids even when player 1 or a drone fired, because the
// fixture's shots carry that id owner. The id of a shot and the combat owner that gets the credit
// are separate things.
FireId fire_id(std::uint64_t owner, std::uint32_t seq) {
    return FireId{IdOwner{IdOwner::Player{owner}}, seq};
}

// Without a target the missile is still of the homing kind and just flies along its angle.
Projectile missile(CombatId owner, std::optional<CombatId> target, float x, float y, float angle,
                   std::uint32_t seq, float turn_rate = 3.0f) {
    Projectile p = tick_test::shot(owner, 1, x, y, seq);
    p.def_id = "homer";
    p.angle = angle;
    p.speed = 50.0f;
    p.lifetime = 5.0f;
    p.behavior.value = ProjectileBehavior::Homing{target, turn_rate};
    return p;
}

// The third damage entry goes past the shield: a hit takes a ship's structure from 100 to 60 and
// leaves its shield at 50. A deploying mine has one second to go before it is armed.
Projectile mine(CombatId owner, std::uint8_t team, float x, float y, bool deploying = false) {
    Projectile p = tick_test::shot(owner, team, x, y);
    p.def_id = "mine";
    p.lifetime = 30.0f;
    p.radius = 20.0f;
    p.damage = {0.0f, 0.0f, 40.0f, 0.0f};
    p.behavior.value = ProjectileBehavior::Mine{deploying, deploying ? 1.0f : 0.0f};
    return p;
}

// The behavior holds the chance, the period of 1.5 s and the countdown. The default sequence
// number of 90 keeps flares apart from the low numbers given to missiles.
Projectile flare(CombatId owner, float countdown, float chance, std::uint32_t seq = 90) {
    Projectile p = tick_test::shot(owner, 1, 500.0f, 500.0f, seq);
    p.def_id = "flare";
    p.lifetime = 10.0f;
    p.damage = {};
    p.behavior.value = ProjectileBehavior::Flare{chance, 1.5f, countdown};
    return p;
}

// The ring starts at 20, grows by 130 a second and stops at 150. The empty list at the end
// collects the ships that it has already stunned.
Projectile pulse(std::uint8_t team, float x, float y) {
    Projectile p = tick_test::shot(player(1), team, x, y);
    p.def_id = "pulsar";
    p.lifetime = 1.5f;
    p.radius = 20.0f;
    p.damage = {};
    p.behavior.value = ProjectileBehavior::Pulse{20.0f, 130.0f, 150.0f, {}};
    return p;
}

// Cells are 200 wide. Positions go in by list order, so entry i of the grid is ship i of the
// world; after a ship moves, or is added or removed, the grid has to be built again.
SpatialGrid ship_grid(const WorldState& world) {
    SpatialGrid grid(26, 200.0f);
    std::vector<std::pair<float, float>> positions;
    for (const Ship& s : world.ships) positions.emplace_back(s.x, s.y);
    grid.rebuild(positions);
    return grid;
}

// The reference points into the projectile, so it holds only while the list keeps its elements in
// place.
const ProjectileBehavior::Homing& homing(const Projectile& p) {
    return std::get<ProjectileBehavior::Homing>(p.behavior.value);
}

// Picks out the events of one kind in their original order, for tests where a full tick or several
// flares may report more than one thing.
template <class T>
std::vector<T> all_of(const std::vector<TickEvent>& events) {
    std::vector<T> out;
    for (const TickEvent& e : events) {
        if (const T* v = std::get_if<T>(&e.value)) out.push_back(*v);
    }
    return out;
}

// ----------------------------------------------------------------- motion

TEST(ProjectileMotion, ShotsAndUntargetedMissilesFlyStraightAndAge) {
    WorldState world;
    Projectile bullet = tick_test::shot(player(1), 1, 100.0f, 100.0f);
    bullet.speed = 100.0f;
    bullet.angle = 0.5f;
    world.projectiles.push_back(bullet);
    world.projectiles.push_back(missile(player(1), std::nullopt, 200.0f, 200.0f, -1.0f, 1));
    // The copy is kept so that the whole projectile can be compared afterwards. The mark for dead
    // is held in the age, so ageing a dead projectile could disturb it.
    Projectile dead = bullet;
    dead.mark_dead();
    world.projectiles.push_back(dead);

    move_projectiles(world, 0.25f);
    const Projectile& b = world.projectiles[0];
    // The expectation repeats the same float operations in the same order, which is why exact
    // equality is used here.
    EXPECT_EQ(b.x, 100.0f + std::cos(0.5f) * 100.0f * 0.25f);
    EXPECT_EQ(b.y, 100.0f + std::sin(0.5f) * 100.0f * 0.25f);
    EXPECT_EQ(b.age, 0.25f);
    const Projectile& m = world.projectiles[1];
    EXPECT_EQ(m.angle, -1.0f);
    EXPECT_EQ(m.x, 200.0f + std::cos(-1.0f) * 50.0f * 0.25f);
    EXPECT_EQ(m.age, 0.25f);
    EXPECT_EQ(world.projectiles[2], dead) << "a dead projectile neither moves nor ages";
}

// Each projectile is placed on the diagonal, so x equal to y at the end shows that it stayed put.
// The pulse has a lifetime of 1.5 s and reaches that age in the third move, yet is still listed,
// because movement does not remove anything.
TEST(ProjectileMotion, MinesFlaresAndPulsesStayPutAndCount) {
    WorldState world;
    world.projectiles.push_back(mine(player(1), 1, 300.0f, 300.0f, true));
    world.projectiles.push_back(flare(player(1), 0.0f, 1.0f));
    world.projectiles.push_back(pulse(1, 700.0f, 700.0f));
    Projectile nan_growth = pulse(1, 800.0f, 800.0f);
    std::get<ProjectileBehavior::Pulse>(nan_growth.behavior.value).growth = kNaN;
    world.projectiles.push_back(nan_growth);

    // These references stay valid across the calls because movement neither adds nor removes
    // projectiles nor changes their kind.
    const auto& m = std::get<ProjectileBehavior::Mine>(world.projectiles[0].behavior.value);
    const auto& f = std::get<ProjectileBehavior::Flare>(world.projectiles[1].behavior.value);
    const auto& p = std::get<ProjectileBehavior::Pulse>(world.projectiles[2].behavior.value);

    move_projectiles(world, 0.5f);
    EXPECT_TRUE(m.deploying);
    EXPECT_EQ(m.deploy_timer, 0.5f);
    EXPECT_EQ(f.countdown, 1.0f) << "a new flare starts its cycle at period - dt";
    // 20 plus 130 times 0.5 is 85. The next step reaches exactly 150, and the third would give 215
    // without the cap. The projectile's own radius has to follow, since it is kept separately from
    // the ring radius in the behavior.
    EXPECT_EQ(p.pulse_radius, 85.0f);
    EXPECT_EQ(world.projectiles[2].radius, 85.0f);
    EXPECT_EQ(world.projectiles[3].radius, 150.0f)
        << "a growth that is not a number gives the maximum";

    move_projectiles(world, 0.5f);
    EXPECT_FALSE(m.deploying) << "armed once the timer reaches 0";
    EXPECT_EQ(f.countdown, 0.5f);
    EXPECT_EQ(p.pulse_radius, 150.0f);

    move_projectiles(world, 0.5f);
    // Here 0.5 minus 0.5 gives 0, and the countdown restarts at the full 1.5. Only a new flare,
    // which begins at 0, has the step taken off its first period.
    EXPECT_EQ(f.countdown, 1.5f) << "reaching 0 starts the next period";
    EXPECT_EQ(p.pulse_radius, 150.0f) << "capped at the maximum";
    for (const Projectile& q : world.projectiles) {
        EXPECT_EQ(q.age, 1.5f);
        EXPECT_EQ(q.x, q.y) << "none of them moves";
    }
}

// ----------------------------------------------------------------- homing

TEST(HomingMissile, TurnsAtMostTurnRateTimesDtTheShortWay) {
    // The heading to the target differs from the current one by a quarter turn in the first two
    // cases, so the limit of 0.3 rad applies. In the last case the difference is about 0.0997 rad,
    // below the limit, and the missile points straight at its target after one tick.
    const DefRegistry r = projectile_registry();
    struct Case {
        const char* what;
        float target_x, target_y;
        float expected_angle;
    };
    // Missile at (1000, 1000) heading 0, turn rate 3, dt 0.1: 0.3 rad a tick.
    const Case cases[] = {
        {"target to the left", 1000.0f, 1500.0f, 0.3f},
        {"target to the right", 1000.0f, 500.0f, -0.3f},
        {"straight behind: a difference of exactly pi turns +0.3", 500.0f, 1000.0f, 0.3f},
        {"almost ahead: turns all the way", 2000.0f, 1100.0f, std::atan2(100.0f, 1000.0f)},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(tick_test::ship(r, 2, 2, c.target_x, c.target_y));
        world.projectiles.push_back(missile(player(1), player(2), 1000.0f, 1000.0f, 0.0f, 1));
        move_projectiles(world, 0.1f);
        const Projectile& m = world.projectiles[0];
        EXPECT_FLOAT_EQ(m.angle, c.expected_angle) << c.what;
        // The turn comes before the move, so the new angle enters the step. Moving first would
        // leave x at 1005 in every case.
        EXPECT_EQ(m.x, 1000.0f + std::cos(m.angle) * 50.0f * 0.1f)
            << c.what << ": moves along the new heading";
        EXPECT_EQ(homing(m).target, std::optional<CombatId>(player(2))) << c.what;
    }
}

// The most a missile may turn is the turn rate times dt, which here comes to -0.3, to NaN, and to
// NaN again because infinity times 0 is not a number. None of these can serve as the bound of a
// clamp, so the angle stays at 0 and only x advances.
TEST(HomingMissile, InvalidTurnRateKeepsTheTargetAndFliesStraight) {
    const DefRegistry r = projectile_registry();
    struct Case {
        const char* what;
        float turn_rate;
        float dt;
    };
    const Case cases[] = {
        {"negative", -3.0f, 0.1f},
        {"not a number", kNaN, 0.1f},
        {"infinite in a tick of 0 s", std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(tick_test::ship(r, 2, 2, 1000.0f, 1500.0f));
        world.projectiles.push_back(
            missile(player(1), player(2), 1000.0f, 1000.0f, 0.0f, 1, c.turn_rate));
        move_projectiles(world, c.dt);
        const Projectile& m = world.projectiles[0];
        EXPECT_EQ(m.angle, 0.0f) << c.what;
        EXPECT_EQ(m.x, 1000.0f + 50.0f * c.dt) << c.what;
        EXPECT_EQ(m.y, 1000.0f) << c.what;
        EXPECT_EQ(homing(m).target, std::optional<CombatId>(player(2))) << c.what;
    }
}

// Three moves are made: with the target visible, hidden and visible again. Losing the lock clears
// the stored target, so showing itself again does not bring the missile back. With the shooter's
// detector on, the missile keeps turning, 0.3 rad at a time, and is still short of the quarter
// turn it needs.
TEST(HomingMissile, HiddenTargetIsLostForGoodUnlessTheShooterDetects) {
    const DefRegistry r = projectile_registry();
    struct Case {
        const char* what;
        bool cloak;
        bool stealth;
        bool shooter_detector;
        bool keeps;
    };
    const Case cases[] = {
        {"cloaked", true, false, false, false},
        {"stealthed", false, true, false, false},
        {"cloaked, seen by the shooter's detector", true, false, true, true},
    };
    for (const Case& c : cases) {
        WorldState world;
        // The detector belongs to the shooter's ship, so that ship must be in the world and carry
        // the id that owns the missile.
        Ship shooter = tick_test::ship(r, 1, 1, 100.0f, 100.0f);
        shooter.detector_active = c.shooter_detector;
        world.ships.push_back(shooter);
        world.ships.push_back(tick_test::ship(r, 2, 2, 1000.0f, 1500.0f));
        world.projectiles.push_back(missile(player(1), player(2), 1000.0f, 1000.0f, 0.0f, 1));

        move_projectiles(world, 0.1f);
        EXPECT_FLOAT_EQ(world.projectiles[0].angle, 0.3f) << c.what << ": tracks while visible";

        world.ships[1].cloak_active = c.cloak;
        world.ships[1].stealth_active = c.stealth;
        move_projectiles(world, 0.1f);
        EXPECT_EQ(homing(world.projectiles[0]).target.has_value(), c.keeps) << c.what;

        world.ships[1].cloak_active = false;
        world.ships[1].stealth_active = false;
        // Taken after the hidden step, because a missile with a detector behind it has already
        // turned further by then.
        const float before = world.projectiles[0].angle;
        move_projectiles(world, 0.1f);
        if (c.keeps) {
            EXPECT_GT(world.projectiles[0].angle, before) << c.what;
        } else {
            EXPECT_EQ(world.projectiles[0].angle, before)
                << c.what << ": flies straight after the cloak ends";
            EXPECT_FALSE(homing(world.projectiles[0]).target.has_value())
                << c.what << ": the target never returns";
        }
    }
}

// Keeping a target and steering towards it are separate decisions. Without the detector, a target
// that is not a ship in the world is dropped. With it the target is kept, but the missile turns
// only if there is something to aim at, here a station with hull left.
TEST(HomingMissile, StationOrDeadTargetNeedsTheOwnersDetector) {
    const DefRegistry r = projectile_registry();
    Station base = tick_test::station(5, 2, 1000.0f, 1500.0f);
    const CombatId base_id{CombatId::Station{base.id}};
    struct Case {
        const char* what;
        CombatId target;
        bool detector;
        float station_hull;
        bool keeps;
        bool turns;
    };
    const Case cases[] = {
        {"station, no detector", base_id, false, 1000.0f, false, false},
        {"station, detector on", base_id, true, 1000.0f, true, true},
        {"station at 0 hull, detector on: kept, flies straight", base_id, true, 0.0f, true, false},
        {"unknown ship, detector on: kept, flies straight", player(77), true, 1000.0f, true, false},
        {"unknown ship, no detector", player(77), false, 1000.0f, false, false},
    };
    for (const Case& c : cases) {
        WorldState world;
        Ship shooter = tick_test::ship(r, 1, 1, 100.0f, 100.0f);
        shooter.detector_active = c.detector;
        world.ships.push_back(shooter);
        world.stations.push_back(base);
        world.stations[0].hull = c.station_hull;
        world.projectiles.push_back(missile(player(1), c.target, 1000.0f, 1000.0f, 0.0f, 1));
        move_projectiles(world, 0.1f);
        EXPECT_EQ(homing(world.projectiles[0]).target.has_value(), c.keeps) << c.what;
        // The missile starts at an angle of exactly 0 and the station lies a quarter turn away, so
        // any steering makes the angle nonzero.
        EXPECT_EQ(world.projectiles[0].angle != 0.0f, c.turns) << c.what;
    }
}

// ----------------------------------------------------------------- flares

TEST(Flares, CertainDecoyListsEveryMissileOnTheOwnerInListOrder) {
    // The chance is 1 and the countdown of 0.5 lies inside the luring window, so every missile
    // aimed at the flare's owner is taken. Its place before or after the flare in the list makes
    // no difference.
    WorldState world;
    world.projectiles.push_back(missile(ai(8), player(1), 0.0f, 0.0f, 0.0f, 1));
    world.projectiles.push_back(missile(ai(8), player(2), 0.0f, 0.0f, 0.0f, 2));  // another target
    world.projectiles.push_back(flare(player(1), 0.5f, 1.0f));
    world.projectiles.push_back(missile(ai(8), player(1), 0.0f, 0.0f, 0.0f, 3));
    world.projectiles.push_back(missile(ai(8), player(1), 0.0f, 0.0f, 0.0f, 4));
    // Being marked dead does not take a missile out of the walk, so its id belongs in the event
    // too.
    world.projectiles[4].mark_dead();  // hit something this tick: still walked

    std::vector<TickEvent> events;
    resolve_flares(world, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<TickEvent::MissilesDecoyed>(events[0].value),
              (TickEvent::MissilesDecoyed{fire_id(7, 90),
                                          {fire_id(7, 1), fire_id(7, 3), fire_id(7, 4)}}));
    EXPECT_FALSE(homing(world.projectiles[0]).target.has_value());
    EXPECT_EQ(homing(world.projectiles[1]).target, std::optional<CombatId>(player(2)));
    EXPECT_FALSE(homing(world.projectiles[3]).target.has_value());
}

TEST(Flares, EachMissileOnTheOwnerDrawsOncePerLuringFlare) {
    // Seeded: the expected decoys are the draws below the chance, in the
    // order of the walk; a missile decoyed by the first flare is not rolled
    // by the second, and flares outside their luring window draw nothing.
    constexpr std::uint64_t kSeed = 1;
    constexpr int kMissiles = 8;
    constexpr float kChance = 0.5f;

    // The draws are recorded before the run from the same seed. Sixteen are enough: the first
    // flare rolls for 8 missiles and the second for at most the same 8.
    reseed_thread_rng(kSeed);
    std::vector<float> draws;
    for (int i = 0; i < 2 * kMissiles; ++i) draws.push_back(thread_rng().next_f32());

    WorldState world;
    world.projectiles.push_back(flare(player(1), 0.5f, kChance, 90));
    // The chance of 1 on this flare and the next makes a mistake visible: if either window were
    // open, it would take missiles and shift the draws that follow.
    world.projectiles.push_back(flare(player(1), 0.0f, 1.0f, 91));  // window closed at 0
    world.projectiles.push_back(flare(player(1), 1.0f, 1.0f, 92));  // and at 1
    world.projectiles.push_back(flare(player(1), 0.9f, kChance, 93));
    for (int i = 0; i < kMissiles; ++i) {
        world.projectiles.push_back(
            missile(ai(8), player(1), 0.0f, 0.0f, 0.0f, static_cast<std::uint32_t>(i)));
    }

    // This repeats the walk by hand, with flares outside and missiles inside. Draws 0 to 7 belong
    // to the first flare, and the second continues from there with one draw for each missile that
    // still has its target.
    std::vector<FireId> first;
    std::vector<int> kept;
    std::size_t next = 0;
    for (int i = 0; i < kMissiles; ++i) {
        if (draws[next++] < kChance) {
            first.push_back(fire_id(7, static_cast<std::uint32_t>(i)));
        } else {
            kept.push_back(i);
        }
    }
    std::vector<FireId> second;
    for (const int i : kept) {
        if (draws[next++] < kChance) second.push_back(fire_id(7, static_cast<std::uint32_t>(i)));
    }
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty()) << "pick another seed: the scenario needs decoys from both flares";

    // The generator has moved on by 16 draws, so it is put back to the start before the code under
    // test uses it.
    reseed_thread_rng(kSeed);
    std::vector<TickEvent> events;
    resolve_flares(world, events);
    const auto decoyed = all_of<TickEvent::MissilesDecoyed>(events);
    ASSERT_EQ(decoyed.size(), 2u);
    EXPECT_EQ(decoyed[0], (TickEvent::MissilesDecoyed{fire_id(7, 90), first}));
    EXPECT_EQ(decoyed[1], (TickEvent::MissilesDecoyed{fire_id(7, 93), second}));
    // Exactly the draws above were taken.
    Wyrand expected(kSeed);
    // A second generator is advanced by the number of draws counted above. If the flares had drawn
    // once more or once less, the next values would differ.
    for (std::size_t i = 0; i < next; ++i) expected.next_f32();
    EXPECT_EQ(thread_rng().next_u64(), expected.next_u64());
}

// This one runs the whole world tick, because expiry involves both the event and the removal.
// Steps of 0.5 add up without rounding, so the age is exactly 10 at tick 20. The five further
// ticks show that the event does not come again.
TEST(Flares, FlareExpiresExactlyOnceAndIsGone) {
    const DefRegistry r = projectile_registry();
    WorldState world;
    world.projectiles.push_back(flare(player(1), 0.0f, 0.0f));  // lifetime 10
    const SimConfig config;
    int expired = 0;
    for (int tick = 1; tick <= 25; ++tick) {
        const auto events = world.tick(r, config, 0.5f);
        const auto flare_expired = all_of<TickEvent::FlareExpired>(events);
        if (!flare_expired.empty()) {
            EXPECT_EQ(tick, 20) << "the tick in which the age first reaches 10 s";
            EXPECT_EQ(flare_expired[0].flare_id, fire_id(7, 90));
        }
        expired += static_cast<int>(flare_expired.size());
        EXPECT_EQ(world.projectiles.empty(), tick >= 20) << tick;
    }
    EXPECT_EQ(expired, 1);
}

// ------------------------------------------------------------------ mines

TEST(Mines, ArmAfterTheirDeployTime) {
    // The ship sits on the mine from the start, so the arming alone holds back the hit. The timer
    // goes from 1.0 to 0.6, 0.2 and then below 0, and a crossing without an exact 0 has to arm the
    // mine as well.
    const DefRegistry r = projectile_registry();
    WorldState world;
    world.ships.push_back(tick_test::ship(r, 2, 2, 1000.0f, 1000.0f));
    world.projectiles.push_back(mine(player(1), 1, 1000.0f, 1000.0f, true));
    for (int step = 0; step < 3; ++step) {
        move_projectiles(world, 0.4f);
        std::vector<TickEvent> events;
        apply_mine_hits(world, r, events, ship_grid(world));
        // Deploying after 0.4 s and 0.8 s, armed at 1.2 s.
        EXPECT_EQ(events.size(), step == 2 ? 1u : 0u) << step;
    }
    EXPECT_TRUE(world.projectiles[0].is_dead());
    EXPECT_FLOAT_EQ(world.ships[0].structure, 60.0f);
}

TEST(Mines, HitTheFirstQualifyingShipInGridOrderNotTheNearest) {
    // Both ships are within the reach of 30 and the nearer one is also first in the ship list, so
    // neither distance nor list order can explain a hit on the other. Changing the grid's query
    // order would change who is hit.
    const DefRegistry r = projectile_registry();
    WorldState world;
    // Mine at (300, 399), reach 20 + 10. The nearer ship lies in the grid
    // row above (y >= 400), which the query lists after the row below.
    world.ships.push_back(tick_test::ship(r, 2, 2, 300.0f, 410.0f));  // 11 away, first in the list
    world.ships.push_back(tick_test::ship(r, 3, 2, 300.0f, 375.0f));  // 24 away
    world.projectiles.push_back(mine(player(1), 1, 300.0f, 399.0f));
    std::vector<TickEvent> events;
    apply_mine_hits(world, r, events, ship_grid(world));
    ASSERT_EQ(events.size(), 1u);
    // The last two values are the shield and the structure left after the hit.
    EXPECT_EQ(std::get<TickEvent::MineHit>(events[0].value),
              (TickEvent::MineHit{fire_id(7, 0), player(3), 50.0f, 60.0f}));
    EXPECT_FLOAT_EQ(world.ships[0].structure, 100.0f);
    EXPECT_EQ(world.ships[1].last_attacker, std::optional<CombatId>(player(1)));
    EXPECT_TRUE(world.projectiles[0].is_dead());
}

// A mine without a team hits nobody, and a ship without a team is not hit. Team 0 is the exception
// to sparing one's own side: its mines hit team 0 ships too. Other teams spare themselves.
TEST(Mines, TeamRules) {
    const DefRegistry r = projectile_registry();
    struct Case {
        std::uint8_t mine_team;
        std::uint8_t ship_team;
        bool hits;
    };
    const Case cases[] = {
        {kNoTeam, 2, false}, {kNoTeam, 0, false}, {0, 0, true}, {0, 1, true},
        {0, kNoTeam, false}, {1, 1, false},       {1, 2, true}, {1, kNoTeam, false},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(tick_test::ship(r, 2, c.ship_team, 1000.0f, 1000.0f));
        world.projectiles.push_back(mine(player(1), c.mine_team, 1010.0f, 1000.0f));
        std::vector<TickEvent> events;
        apply_mine_hits(world, r, events, ship_grid(world));
        EXPECT_EQ(world.projectiles[0].is_dead(), c.hits)
            << int{c.mine_team} << " vs " << int{c.ship_team};
    }
}

// Protection stops the damage but not the hit: the mine is used up and an event is sent, with
// structure still at 100. The attacker is recorded as well, so a later death can still be put down
// to whoever laid the mine.
TEST(Mines, ProtectedShipSpendsTheMineUnharmedButNotesTheAttacker) {
    const DefRegistry r = projectile_registry();
    struct Case {
        const char* what;
        float hardshield;
        float invuln;
        std::optional<CombatId> credit_to;
        CombatId attacker;
    };
    const Case cases[] = {
        {"hard shield up", 1.0f, 0.0f, std::nullopt, ai(60)},
        {"spawn invulnerability", 0.0f, 1.0f, std::nullopt, ai(60)},
        {"a drone's mine credits the drone's owner", 1.0f, 0.0f, player(9), player(9)},
    };
    for (const Case& c : cases) {
        WorldState world;
        // The drone stays far outside the mine's reach, yet has to be in the world: the credit is
        // looked up on its ship. Without an owner to credit, the drone itself is named.
        Ship drone = tick_test::ship(r, 60, 1, 4000.0f, 4000.0f, ShipKind::Ai);
        drone.credit_to = c.credit_to;
        world.ships.push_back(drone);
        Ship target = tick_test::ship(r, 2, 2, 1000.0f, 1000.0f);
        target.hardshield_timer = c.hardshield;
        target.invuln_timer = c.invuln;
        world.ships.push_back(target);
        world.projectiles.push_back(mine(ai(60), 1, 1000.0f, 1000.0f));
        std::vector<TickEvent> events;
        apply_mine_hits(world, r, events, ship_grid(world));
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(std::get<TickEvent::MineHit>(events[0].value),
                  (TickEvent::MineHit{fire_id(7, 0), player(2), 50.0f, 100.0f}))
            << c.what;
        EXPECT_TRUE(world.projectiles[0].is_dead()) << c.what;
        EXPECT_EQ(world.ships[1].last_attacker, std::optional<CombatId>(c.attacker)) << c.what;
    }
}

// With no ships in the world the blast falls to the stations, taken in list order. The third is
// the first to qualify, at 60 away with a reach of 70; the fourth sits on the mine but comes
// later. Damage of 40 against a hull of 30 ends at 0 and leaves the shield of 5 alone.
TEST(Mines, StationTakesTheBlastWhenNoShipDoesButIsNotDestroyed) {
    const DefRegistry r = projectile_registry();
    WorldState world;
    world.stations.push_back(tick_test::station(1, kNoTeam, 1000.0f, 1000.0f));  // no team: never
    world.stations.push_back(tick_test::station(2, 2, 1000.0f, 1000.0f));
    world.stations[1].hull = 0.0f;  // no hull: never
    world.stations.push_back(tick_test::station(3, 2, 1060.0f, 1000.0f));
    world.stations[2].hull = 30.0f;
    world.stations[2].shield = 5.0f;
    world.stations.push_back(
        tick_test::station(4, 2, 1000.0f, 1000.0f));                    // qualifies too, but later
    world.projectiles.push_back(mine(player(1), 1, 1000.0f, 1000.0f));  // reach 20 + 50

    std::vector<TickEvent> events;
    apply_mine_hits(world, r, events, ship_grid(world));
    ASSERT_EQ(events.size(), 1u);
    const CombatId hit_station{CombatId::Station{world.stations[2].id}};
    EXPECT_EQ(std::get<TickEvent::MineHit>(events[0].value),
              (TickEvent::MineHit{fire_id(7, 0), hit_station, 5.0f, 0.0f}));
    // Hull 0 does not change the station's team here, and the blast adds nobody to its aggro list.
    EXPECT_EQ(world.stations[2].team, 2) << "a mine never destroys a station";
    EXPECT_TRUE(world.stations[2].aggro.empty());
    EXPECT_FLOAT_EQ(world.stations[3].hull, 1000.0f);
}

// The ship's share of the reach comes from its hull definition, so an id the registry does not
// know cannot be passed over as a miss and raises an abort instead.
TEST(Mines, UnknownHullOfAShipInReachAborts) {
    const DefRegistry r = projectile_registry();
    WorldState world;
    world.ships.push_back(tick_test::ship(r, 2, 2, 1000.0f, 1000.0f));
    world.ships[0].ship_def_id = "nope";
    world.projectiles.push_back(mine(player(1), 1, 1000.0f, 1000.0f));
    std::vector<TickEvent> events;
    EXPECT_THROW(apply_mine_hits(world, r, events, ship_grid(world)), CoreAbort);
}

// ----------------------------------------------------------------- pulses

TEST(Pulses, StunEachHostileShipOnceAsTheRingReachesIt) {
    // A ship is reached when its distance is no more than the ring radius plus its own radius of
    // 10. Ship 3 at 150 is therefore still outside at 117.5 and is caught when the ring jumps to
    // 150. Ship 2 is inside at all five steps, and only the pulse's hit list keeps it from being
    // stunned again.
    const DefRegistry r = projectile_registry();
    WorldState world;
    world.ships.push_back(tick_test::ship(r, 2, 2, 1025.0f, 1000.0f));  // inside at once
    world.ships.push_back(
        tick_test::ship(r, 3, 2, 1000.0f, 1150.0f));  // reached when the ring is at 140
    world.ships.push_back(tick_test::ship(r, 4, 1, 1010.0f, 1000.0f));  // a friend
    world.ships.push_back(tick_test::ship(r, 5, 2, 3000.0f, 3000.0f));  // flies in later
    world.ships[3].stun_timer = 7.0f;
    world.projectiles.push_back(pulse(1, 1000.0f, 1000.0f));

    // Ring radius after each move of 0.25 s: 52.5, 85, 117.5, 150, 150.
    const float ring[] = {52.5f, 85.0f, 117.5f, 150.0f, 150.0f};
    std::vector<std::vector<bool>> stunned_at;
    for (int step = 0; step < 5; ++step) {
        // The ship is moved before the grid is built, so the query sees it at 100 away, inside the
        // full ring. A pulse that has stopped growing still stuns newcomers.
        if (step == 4) {
            world.ships[3].x = 1100.0f;
            world.ships[3].y = 1000.0f;
        }
        move_projectiles(world, 0.25f);
        ASSERT_FLOAT_EQ(world.projectiles[0].radius, ring[step]);
        std::vector<TickEvent> events;
        apply_pulses(world, r, events, ship_grid(world));
        EXPECT_TRUE(events.empty());
        std::vector<bool> stunned;
        for (Ship& s : world.ships) {
            // A stun sets the timer to exactly 3, so the comparison tells it apart from ship 5's
            // own remainder of 7.
            stunned.push_back(s.stun_timer == 3.0f);
            if (s.stun_timer == 3.0f) s.stun_timer = 0.0f;  // so that a second stun would show
        }
        stunned_at.push_back(stunned);
    }
    const std::vector<std::vector<bool>> expected = {
        {true, false, false, false}, {false, false, false, false}, {false, false, false, false},
        {false, true, false, false}, {false, false, false, true},
    };
    EXPECT_EQ(stunned_at, expected);
    // The list is in the order the ships were reached. The friend is not entered.
    EXPECT_EQ(std::get<ProjectileBehavior::Pulse>(world.projectiles[0].behavior.value).hit,
              (std::vector<CombatId>{player(2), player(3), player(5)}));
    EXPECT_FALSE(world.projectiles[0].is_dead()) << "a pulse is not used up";
}

// The new stun replaces the old one even when that shortens it, from 5 to 3. No movement is made,
// so the ring is still at its starting 20 with the ship at its centre.
TEST(Pulses, StunOverwritesALongerRemainderAndNoTeamPulsesStunNobody) {
    const DefRegistry r = projectile_registry();
    for (const std::uint8_t team : {std::uint8_t{1}, kNoTeam}) {
        WorldState world;
        world.ships.push_back(tick_test::ship(r, 2, 2, 1000.0f, 1000.0f));
        world.ships[0].stun_timer = 5.0f;
        world.projectiles.push_back(pulse(team, 1000.0f, 1000.0f));
        std::vector<TickEvent> events;
        apply_pulses(world, r, events, ship_grid(world));
        EXPECT_EQ(world.ships[0].stun_timer, team == kNoTeam ? 5.0f : 3.0f) << int{team};
    }
}

// ----------------------------------------------------------------- removal

TEST(RetainLiveProjectiles, RemovesTheDeadAndTheExpiredKeepingOrder) {
    // Reaching the lifetime is enough to be removed: 2.0 against 2.0 goes, 1.999 stays. An age
    // that is not a number does not compare as reached, so that projectile is kept. The dead one
    // needs its own check, since its lifetime is too long for the age rule to remove it.
    std::vector<Projectile> list;
    const auto with_age = [](std::uint32_t seq, float age, float lifetime) {
        Projectile p = tick_test::shot(player(1), 1, 0.0f, 0.0f, seq);
        p.age = age;
        p.lifetime = lifetime;
        return p;
    };
    list.push_back(with_age(0, 1.0f, 2.0f));
    list.push_back(with_age(1, kDeadMarker, 1e30f));  // dead, lifetime far away
    list.push_back(with_age(2, 2.0f, 2.0f));          // age reached lifetime
    list.push_back(with_age(3, kNaN, 2.0f));          // kept
    list.push_back(with_age(4, 1.999f, 2.0f));
    retain_live_projectiles(list);
    std::vector<std::uint32_t> seqs;
    for (const Projectile& p : list) seqs.push_back(p.id.seq);
    EXPECT_EQ(seqs, (std::vector<std::uint32_t>{0, 3, 4}));
}

}  // namespace
}  // namespace vx
