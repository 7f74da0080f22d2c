/*
 * Checks the step that advances the stations of a zone: shields, incoming hits, destruction, the
 * kill-on-sight list, turrets and missiles. A typical test builds a registry and a WorldState,
 * sets station fields by hand, and calls run_stations, which indexes the projectiles and runs
 * step_stations by itself. The step changes the world in place and hands back events and new shots
 * in separate lists, so assertions read all three. Two tests query StationTargets directly, and
 * the last one runs the whole world tick to check how station shots join the zone. Many tests pass
 * a dt of 0, which freezes timers, clocks and regeneration so that only hits or launches have an
 * effect.
 */
#include "core/state/tick/stations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/spatial/spatial_grid.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick/stations/station_targets.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/abort.hpp"
#include "core/util/math.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using tick_test::ai;
using tick_test::player;

// The test registry plus a station kind "base": radius 50, reward 500,
// shield "base_shield" (capacity 200, regen 20/s) scaled by 2 for the cap
// (400) and by 1 for the regeneration.
DefRegistry station_registry() {
    DefRegistry r = tick_test::registry();
    r.register_shield(ShieldDef{"base_shield", "Base Shield", 0, 200.0f, 20.0f, 0.0f, 0.0f, 0});
    // The values set here come back in the expectations: the reward of 500 in the StationDestroyed
    // event, and the radius of 50 in each reach of 52, because the test shots have radius 2.
    StationDef base;
    base.id = "base";
    base.shield_id = "base_shield";
    base.shield_factor = 2.0f;
    base.shield_regen_factor = 1.0f;
    base.max_structure = 1000.0f;
    base.reward = 500;
    base.radius = 50.0f;
    r.register_station(base);
    return r;
}

// A fresh station has hull 1000 and shield 0, and tests rely on both. Its shield id is replaced
// here so that it finds the shield registered in station_registry.
Station base(std::uint32_t seq, std::uint8_t team, float x = 1000.0f, float y = 1000.0f) {
    Station s = tick_test::station(seq, team, x, y);
    s.shield_id = "base_shield";
    return s;
}

CombatId station_id(const Station& s) {
    return CombatId{CombatId::Station{s.id}};
}

// Shots are kept apart from world.projectiles because the step does not insert them itself. A
// second run_stations call therefore does not see the shots of the first unless a test copies them
// over.
struct StepResult {
    std::vector<TickEvent> events;
    std::vector<Projectile> shots;
};

// Runs the station step alone, with a projectile grid over the zone's
// projectiles as they stand (what the tick builds at its start).
StepResult run_stations(WorldState& world, const DefRegistry& r, float dt) {
    SpatialGrid grid(26, 200.0f);
    std::vector<std::pair<float, float>> positions;
    // Every projectile is entered, dead ones and NaN positions included, so the n-th position
    // belongs to the n-th projectile. Leaving one out would shift the later entries against
    // world.projectiles.
    for (const Projectile& p : world.projectiles) positions.emplace_back(p.x, p.y);
    // The grid is local and rebuilt on each call, so tests may freely replace world.projectiles
    // between two steps.
    grid.rebuild(positions);
    StepResult out;
    step_stations(world, r, grid, dt, out.events, out.shots);
    return out;
}

const char* event_name(const TickEvent& e) {
    // The variant index selects the name, so the order must match the order of the alternatives in
    // TickEvent's value. A new alternative needs its name at the same position, or the later names
    // shift and the event order checks compare the wrong words.
    static const char* const names[] = {
        "GunFired",        "GunHit",        "MissileFired",           "MissileHit",
        "SpecialUsed",     "ShipDestroyed", "StationHostilesChanged", "MissilesDecoyed",
        "FlareExpired",    "MineHit",       "DebrisSpawned",          "DebrisRemoved",
        "StationDestroyed"};
    return names[e.value.index()];
}

std::vector<std::string> names(const std::vector<TickEvent>& events) {
    std::vector<std::string> out;
    for (const TickEvent& e : events) out.emplace_back(event_name(e));
    return out;
}

// Copies out the events of one type in the order they were reported and drops the others. Tests
// use it when other events may stand in between; names() is for checking the complete sequence.
template <class T>
std::vector<T> all_of(const std::vector<TickEvent>& events) {
    std::vector<T> out;
    for (const TickEvent& e : events) {
        if (const T* v = std::get_if<T>(&e.value)) out.push_back(*v);
    }
    return out;
}

// ---------------------------------------------------------------- shields

TEST(StationShield, RegeneratesTowardsTheScaledCapOnly) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        std::string shield_id;
        float shield;
        float dt;
        float expected;
    };
    // With a regeneration of 20/s, 100 becomes 100 + 20 x 0.01 = 100.2. From 399.9 a full second
    // would give 419.9, so the cap of 400 takes over. A shield of 450 is neither raised nor cut
    // back to 400: the cap limits growth, not the stored value.
    const Case cases[] = {
        {"grows by regen x dt", "base_shield", 100.0f, 0.01f, 100.2f},
        {"stops at the cap", "base_shield", 399.9f, 1.0f, 400.0f},
        {"at the cap stays", "base_shield", 400.0f, 1.0f, 400.0f},
        {"above the cap stays", "base_shield", 450.0f, 1.0f, 450.0f},
        // The squad bases name a shield id that does not exist: no capacity
        // and no regeneration, and no abort.
        {"unknown shield: none", "shield0", 100.0f, 1.0f, 100.0f},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(1, 1));
        world.stations[0].shield_id = c.shield_id;
        world.stations[0].shield = c.shield;
        run_stations(world, r, c.dt);
        EXPECT_FLOAT_EQ(world.stations[0].shield, c.expected) << c.what;
        // The station clock advances by dt in every case, even when the shield id is unknown. The
        // attack streaks are timed against this clock.
        EXPECT_FLOAT_EQ(world.stations[0].clock, c.dt) << c.what;
    }
}

TEST(StationShield, NoTeamStationIsSkippedButItsDefinitionIsStillRequired) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, kNoTeam));
    world.stations[0].shield = 100.0f;
    // A full second would raise the shield to 120 and the clock to 1 if the station took part.
    // Both stay put, so the skip comes before regeneration and before the clock.
    run_stations(world, r, 1.0f);
    EXPECT_FLOAT_EQ(world.stations[0].shield, 100.0f);
    EXPECT_FLOAT_EQ(world.stations[0].clock, 0.0f);

    // The team is still kNoTeam here, so the abort can only come if the definition is looked up
    // before the team is checked. Swapping those two steps would make this call return quietly.
    world.stations[0].def_id = "nope";
    try {
        run_stations(world, r, 1.0f);
        // FAIL() records the failure and returns from the test, so it does not end up in the
        // handler below, which takes CoreAbort alone.
        FAIL() << "an unknown station definition must abort";
    } catch (const CoreAbort& abort) {
        EXPECT_EQ(abort.message(), "Invalid definition ID.");
    }
}

// ------------------------------------------------------------------- hits

TEST(StationHits, AttackStreakPutsThePersistentShooterOnTheList) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        float clocks[3];
        bool listed;
        std::uint32_t hits;
        float since;
    };
    // The window is measured from the first hit of the streak, not from the previous one. At 4.9
    // the third hit is 4.9 s after the start and lists the ship. At 5.5 the start is too old
    // although the second hit was only 3.5 s ago, so the count restarts at 1 with since = 5.5.
    const Case cases[] = {
        {"three hits within 5 s", {0.0f, 2.0f, 4.9f}, true, 3, 0.0f},
        {"third hit after 5 s restarts", {0.0f, 2.0f, 5.5f}, false, 1, 5.5f},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(1, 1));
        // Full shield, so the repeated hits drain shield and the station survives the whole
        // streak.
        world.stations[0].shield = 400.0f;
        // The shooter stays alive and close, so it is not pruned.
        world.ships.push_back(tick_test::ship(r, 42, 2, 1300.0f, 1000.0f));
        for (int i = 0; i < 3; ++i) {
            // The clock is set by hand and the step runs with dt 0, so each hit lands at exactly
            // the time in the table.
            world.stations[0].clock = c.clocks[i];
            // The list is replaced for every hit because the previous shot has been marked dead
            // and would not hit again. The shot sits 40 from the centre, inside the reach of 52.
            world.projectiles = {
                tick_test::shot(player(42), 2, 1040.0f, 1000.0f, static_cast<std::uint32_t>(i))};
            const StepResult step = run_stations(world, r, 0.0f);
            const auto changed = all_of<TickEvent::StationHostilesChanged>(step.events);
            // Each ship hit reports the list once, even when the list is unchanged or still empty.
            // The expected content changes from {} to {42} only on the third hit of the first
            // case.
            ASSERT_EQ(changed.size(), 1u) << c.what << " hit " << i;
            const bool now_listed = c.listed && i == 2;
            EXPECT_EQ(changed[0].kos_ids,
                      now_listed ? std::vector<std::uint64_t>{42} : std::vector<std::uint64_t>{})
                << c.what << " hit " << i;
        }
        const Station& s = world.stations[0];
        ASSERT_EQ(s.aggro.count(42), 1u) << c.what;
        EXPECT_EQ(s.aggro.at(42).hits, c.hits) << c.what;
        EXPECT_FLOAT_EQ(s.aggro.at(42).since, c.since) << c.what;

        // A fourth hit in the streak does not list the ship twice.
        world.projectiles = {tick_test::shot(player(42), 2, 1040.0f, 1000.0f, 9)};
        run_stations(world, r, 0.0f);
        // In the first case this is hit 4 and the ship is already listed, so the size stays 1. In
        // the second it is only hit 2 of the restarted streak, so the list stays empty.
        EXPECT_EQ(world.stations[0].kos_ids.size(), c.listed ? 1u : 0u) << c.what;
    }
}

TEST(StationHits, HitAppliesTheDamageRuleAndReportsTheShot) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 1));
    world.stations[0].shield = 5.0f;
    world.ships.push_back(tick_test::ship(r, 42, 2, 1300.0f, 1000.0f));
    // The distance is 51, which the station radius alone would not cover; the shot's own radius of
    // 2 brings it within reach.
    Projectile missile = tick_test::shot(ai(42), 2, 1000.0f, 1051.0f, 3);  // reach 52
    missile.damage = {10.0f, 7.0f, 1.0f, 0.0f};
    // The behavior, not the definition id, makes this a missile: with Homing the step reports
    // MissileHit where a bullet gives GunHit. The empty target does not prevent the hit.
    missile.behavior.value = ProjectileBehavior::Homing{std::nullopt, 1.0f};
    world.projectiles = {missile};

    const StepResult step = run_stations(world, r, 0.0f);
    ASSERT_EQ(names(step.events),
              (std::vector<std::string>{"MissileHit", "StationHostilesChanged"}));
    const auto hit = std::get<TickEvent::MissileHit>(step.events[0].value);
    // The shield of 5 is used up and reported as 0. The hull loses 8, the sum of the second and
    // third damage values (7 + 1), which leaves 992. The event carries the values after the hit.
    EXPECT_EQ(hit, (TickEvent::MissileHit{missile.id, station_id(world.stations[0]), ai(42), 0.0f,
                                          992.0f, true}));
    EXPECT_TRUE(world.projectiles[0].is_dead());
    // An Ai shooter's streak is kept under its ship id.
    EXPECT_EQ(world.stations[0].aggro.count(42), 1u);
}

TEST(StationHits, ProjectilesThatCannotHitAreLeftAlone) {
    const DefRegistry r = station_registry();
    // The station has team 1 and most shots below are given team 2, so each case is left with a
    // single reason for not hitting. Even the station's own shot is team 2, so that the owner
    // check has to reject it and not the team check.
    Station s = base(1, 1);
    const auto at_station = [&](CombatId owner, std::uint8_t team) {
        return tick_test::shot(owner, team, 1010.0f, 1000.0f);
    };
    struct Case {
        const char* what;
        Projectile projectile;
    };
    std::vector<Case> cases;
    cases.push_back({"its own shot", at_station(station_id(s), 2)});
    cases.push_back({"a friend's shot", at_station(player(5), 1)});
    cases.push_back({"a shot of no team", at_station(player(5), kNoTeam)});
    Projectile out_of_reach = at_station(player(5), 2);
    out_of_reach.x = 1052.1f;  // reach 52
    cases.push_back({"just out of reach", out_of_reach});
    Projectile nan_position = at_station(player(5), 2);
    // Every ordered comparison with NaN is false, so a check of the form "skip if the distance
    // exceeds the reach" would let this shot hit. The range check has to demand a distance within
    // reach instead.
    nan_position.x = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"a position that is not a number", nan_position});
    Projectile dead = at_station(player(5), 2);
    dead.mark_dead();
    cases.push_back({"already dead", dead});
    Projectile mine = at_station(player(5), 2);
    mine.behavior.value = ProjectileBehavior::Mine{false, 0.0f};
    cases.push_back({"a mine", mine});
    Projectile flare = at_station(player(5), 2);
    flare.behavior.value = ProjectileBehavior::Flare{1.0f, 1.0f, 0.5f};
    cases.push_back({"a flare", flare});
    Projectile pulse = at_station(player(5), 2);
    pulse.behavior.value = ProjectileBehavior::Pulse{60.0f, 0.0f, 60.0f, {}};
    cases.push_back({"a pulse", pulse});

    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(s);
        world.projectiles = {c.projectile};
        const StepResult step = run_stations(world, r, 0.0f);
        EXPECT_TRUE(step.events.empty()) << c.what;
        EXPECT_FLOAT_EQ(world.stations[0].hull, 1000.0f) << c.what;
        // Marking a projectile dead shows in its age, so an unchanged age proves that the step did
        // not touch it. For the case that starts out dead, this means that the existing marker is
        // kept.
        EXPECT_EQ(world.projectiles[0].age, c.projectile.age) << c.what << ": no dead marker set";
    }
}

TEST(StationHits, TeamZeroShotsHitEveryStationWithATeam) {
    const DefRegistry r = station_registry();
    // With team 0 on both sides the shot still hits, so the rule that spares equal teams does not
    // extend to team 0.
    for (const std::uint8_t team : {std::uint8_t{0}, std::uint8_t{1}}) {
        WorldState world;
        world.stations.push_back(base(1, team));
        world.projectiles = {tick_test::shot(player(5), 0, 1010.0f, 1000.0f)};
        run_stations(world, r, 0.0f);
        // The conversion to int makes the message print a number; a uint8_t would be streamed as a
        // character.
        EXPECT_TRUE(world.projectiles[0].is_dead()) << int{team};
    }
}

TEST(StationHits, ShotOfAnotherStationDamagesWithoutAStreak) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 1));
    // This station is not put into the world, since its id as the owner of the shot is all that is
    // needed. It also shows that the hit does not depend on finding the shooter.
    const Station other = base(2, 2, 4000.0f, 4000.0f);
    world.projectiles = {tick_test::shot(station_id(other), 2, 1010.0f, 1000.0f)};
    const StepResult step = run_stations(world, r, 0.0f);
    // A hit by a ship would add StationHostilesChanged. A station cannot be listed by ship id, so
    // here the hit stands alone and no aggro entry is made.
    EXPECT_EQ(names(step.events), std::vector<std::string>{"GunHit"});
    EXPECT_FLOAT_EQ(world.stations[0].hull, 1000.0f);  // the gun drains shields only
    EXPECT_TRUE(world.stations[0].aggro.empty());
}

// ------------------------------------------------------------ destruction

TEST(StationDestruction, KillingShotReportsHitDestroyedAndEmptyList) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(7, 3));
    // The reference stays valid because no station is added after this point; a push_back could
    // move the vector's storage.
    Station& s = world.stations[0];
    s.hull = 5.0f;
    s.kos_ids = {42};
    s.aggro.emplace(42, AggroEntry{1, 0.0f});
    world.ships.push_back(tick_test::ship(r, 42, 2, 1300.0f, 1000.0f));
    Projectile killer = tick_test::shot(player(42), 2, 1010.0f, 1000.0f, 1);
    // The shield is 0 and the third value goes to the hull, so 6 against a hull of 5 is enough to
    // kill.
    killer.damage = {0.0f, 0.0f, 6.0f, 0.0f};
    // Also within reach, at distance 20, but later in the list. It would hit if the station were
    // not taken out of play as soon as the first shot destroys it.
    Projectile later = tick_test::shot(player(42), 2, 1020.0f, 1000.0f, 2);
    world.projectiles = {killer, later};

    const StepResult step = run_stations(world, r, 0.0f);
    ASSERT_EQ(names(step.events),
              (std::vector<std::string>{"GunHit", "StationDestroyed", "StationHostilesChanged"}));
    // The last three values are the reward 500, the killer's team 2 and the station's former team
    // 3. The former team has to be read before the station's team is set to kNoTeam, which the
    // check below expects.
    EXPECT_EQ(std::get<TickEvent::StationDestroyed>(step.events[1].value),
              (TickEvent::StationDestroyed{s.id, player(42), "base", 1000.0f, 1000.0f, 500, 2, 3}));
    // The ship was on the list before the hit, so the final report must be empty to clear it for
    // whoever follows the events.
    EXPECT_TRUE(std::get<TickEvent::StationHostilesChanged>(step.events[2].value).kos_ids.empty());
    EXPECT_EQ(s.team, kNoTeam);
    EXPECT_EQ(s.shield, 0.0f);
    EXPECT_EQ(s.hull, 0.0f);
    EXPECT_TRUE(s.aggro.empty());
    EXPECT_FALSE(world.projectiles[1].is_dead()) << "a destroyed station takes no further hits";
    EXPECT_TRUE(step.shots.empty()) << "a destroyed station does not shoot";

    // From then on the whole step skips it.
    world.projectiles = {later};
    EXPECT_TRUE(run_stations(world, r, 1.0f).events.empty());
}

TEST(StationDestruction, KillerIsTheDronesOwnerWhenCredited) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        std::optional<CombatId> credit_to;
        CombatId killer;
    };
    const Case cases[] = {
        {"a drone credits its owner", player(9), player(9)},
        {"an AI ship without credit is credited itself", std::nullopt, ai(60)},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(1, 1));
        world.stations[0].hull = 1.0f;
        // At (3000, 3000) the shooter is far beyond the 800 that the kill-on-sight list allows.
        // Credit is looked up by ship id in the world, without regard to distance.
        Ship shooter = tick_test::ship(r, 60, 2, 3000.0f, 3000.0f, ShipKind::Ai);
        shooter.credit_to = c.credit_to;
        world.ships.push_back(shooter);
        Projectile shot = tick_test::shot(ai(60), 2, 1010.0f, 1000.0f);
        shot.damage = {0.0f, 0.0f, 5.0f, 0.0f};
        world.projectiles = {shot};
        const StepResult step = run_stations(world, r, 0.0f);
        const auto destroyed = all_of<TickEvent::StationDestroyed>(step.events);
        ASSERT_EQ(destroyed.size(), 1u) << c.what;
        // In the first case player 9 has no ship in the world, so the credited id is passed on as
        // it stands.
        EXPECT_EQ(destroyed[0].killer, c.killer) << c.what;
    }
}

TEST(StationDestruction, StationAtZeroHullStillTakesHitsButNeverShoots) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 1));
    Station& s = world.stations[0];
    // A hull of 0 with a team is a state of its own: destruction by a shot clears the team, but
    // here the team remains, so the step does not skip the station.
    s.hull = 0.0f;  // left so by a mine
    s.turrets = {GunMount{"gun", 0.0f, 0.0f, 0.0f, 0.0f}};
    s.racks = {MissileRack{"homer", 5, 0.0f, 1.0f}};
    // At distance 100 this ship is an enemy within range of both the gun (200) and the homer
    // (250), so a silent station is due to its hull and not to a lack of targets.
    world.ships.push_back(tick_test::ship(r, 42, 2, 1100.0f, 1000.0f));

    StepResult step = run_stations(world, r, 0.25f);
    EXPECT_TRUE(step.events.empty());
    // From 0 the shield gains 20 x 0.25 = 5.
    EXPECT_FLOAT_EQ(s.shield, 5.0f) << "it still regenerates";
    EXPECT_FLOAT_EQ(s.racks[0].timer, 0.0f) << "its racks do not reload";

    // Any hit finishes it, even one without hull damage.
    world.projectiles = {tick_test::shot(player(42), 2, 1010.0f, 1000.0f)};
    step = run_stations(world, r, 0.0f);
    EXPECT_EQ(names(step.events),
              (std::vector<std::string>{"GunHit", "StationDestroyed", "StationHostilesChanged"}));
}

// ------------------------------------------------------- kill-on-sight list

TEST(StationKillOnSight, PrunesShipsThatLeaveDieOrVanish) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 0));  // team 0: shoots only at its list, keeps the test quiet
    Station& s = world.stations[0];
    // Id 2 appears twice and both entries must go. The ids that remain keep their order.
    s.kos_ids = {1, 2, 3, 4, 2, 5};
    // The streak entries follow the same rule as the list, so every ship starts with one and only
    // those of 1 and 5 may survive.
    for (const std::uint64_t id : {1, 2, 3, 4, 5}) s.aggro.emplace(id, AggroEntry{2, 0.0f});

    world.ships.push_back(tick_test::ship(r, 1, 2, 1800.0f, 1000.0f));  // exactly 800 away: stays
    world.ships.push_back(tick_test::ship(r, 2, 2, 1800.1f, 1000.0f));  // beyond 800
    world.ships.push_back(tick_test::ship(r, 3, 2, 1000.0f, 1100.0f));  // close but dead
    world.ships.back().structure = 0.0f;
    world.ships.push_back(
        tick_test::ship(r, 5, 2, 5000.0f, 5000.0f));  // one ship of id 5 far away...
    world.ships.push_back(tick_test::ship(r, 5, 2, 1000.0f, 1200.0f));  // ...and one close: stays
    world.ships.back().cloak_active = true;                             // (and is never shot)
    // id 4 names no ship at all.

    const StepResult step = run_stations(world, r, 0.0f);
    // The limit of 800 is inclusive, which keeps id 1. For id 5 one living ship in range is
    // enough, whatever the first ship with that id does, so the search must not stop at the first
    // match. Being cloaked does not take a ship off the list.
    EXPECT_EQ(s.kos_ids, (std::vector<std::uint64_t>{1, 5}));
    EXPECT_EQ(s.aggro.size(), 2u);
    EXPECT_EQ(s.aggro.count(1) + s.aggro.count(5), 2u);
    ASSERT_EQ(names(step.events), std::vector<std::string>{"StationHostilesChanged"});
    const auto changed = all_of<TickEvent::StationHostilesChanged>(step.events);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].kos_ids, (std::vector<std::uint64_t>{1, 5}));

    // Nothing left to prune and nothing hit: no further report.
    EXPECT_TRUE(
        all_of<TickEvent::StationHostilesChanged>(run_stations(world, r, 0.0f).events).empty());
}

// ---------------------------------------------------------------- turrets

TEST(StationTargets, FollowTheTeamRuleAndSkipHiddenShips) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        std::uint8_t station_team;
        std::uint8_t ship_team;
        bool listed;
        bool cloaked;
        bool stealthed;
        bool targeted;
    };
    // The cases fix an order of precedence: a hidden ship is refused even when listed, a listed
    // ship is a target whatever its team, and only then do teams decide. Team 0 is peaceful in
    // both directions: its stations need a listing to shoot, and other stations spare its ships.
    const Case cases[] = {
        {"team 1 shoots team 2", 1, 2, false, false, false, true},
        {"team 1 shoots no team", 1, kNoTeam, false, false, false, true},
        {"team 1 spares team 1", 1, 1, false, false, false, false},
        {"team 1 spares team 0", 1, 0, false, false, false, false},
        {"team 0 spares team 2", 0, 2, false, false, false, false},
        {"team 0 spares team 0", 0, 0, false, false, false, false},
        {"team 0 shoots its list", 0, 0, true, false, false, true},
        {"team 1 shoots a listed friend", 1, 1, true, false, false, true},
        {"never a cloaked ship", 1, 2, true, true, false, false},
        {"never a stealthed ship", 1, 2, true, false, true, false},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(1, c.station_team));
        if (c.listed) world.stations[0].kos_ids = {42};
        Ship ship = tick_test::ship(r, 42, c.ship_team, 1100.0f, 1000.0f);
        ship.cloak_active = c.cloaked;
        ship.stealth_active = c.stealthed;
        world.ships.push_back(ship);
        StationTargets targets;
        EXPECT_EQ(targets.nearest(world, world.stations[0]) != nullptr, c.targeted) << c.what;
    }
}

TEST(StationTargets, NearestIsTheFirstOfTheClosestAndNeverAPositionThatIsNotANumber) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 1));
    // The NaN ship comes first on purpose. If it were taken as the first candidate, no later
    // distance would compare as smaller and it would stay the nearest.
    world.ships.push_back(
        tick_test::ship(r, 10, 2, std::numeric_limits<float>::quiet_NaN(), 1000.0f));
    world.ships.push_back(tick_test::ship(r, 11, 2, 1300.0f, 1000.0f));
    world.ships.push_back(tick_test::ship(r, 12, 2, 1000.0f, 1100.0f));
    world.ships.push_back(tick_test::ship(r, 13, 1, 1000.0f, 1010.0f));  // a friend, nearer
    world.ships.push_back(tick_test::ship(r, 14, 2, 900.0f, 1000.0f));   // as near as 12, later
    StationTargets targets;
    const StationTarget* nearest = targets.nearest(world, world.stations[0]);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->ship_id, 12u);
    // Ships 12 and 14 are both 100 away, 100 squared being 10000. The earlier one wins, so a later
    // ship must be strictly nearer to replace it.
    EXPECT_FLOAT_EQ(nearest->distance_sq, 10000.0f);
    EXPECT_EQ(targets.nearest_within(world, world.stations[0], 99.9f), nullptr);
    // The range is inclusive: 99.9 finds nothing, 100 finds the ship. Comparing pointers shows
    // that both queries return the same entry.
    EXPECT_EQ(targets.nearest_within(world, world.stations[0], 100.0f), nearest);

    world.ships.erase(world.ships.begin() + 1, world.ships.end());
    // The ship list has just changed and only the NaN ship is left. The reset comes before the
    // next query so that the answer is drawn from the new list.
    targets.reset();
    EXPECT_EQ(targets.nearest(world, world.stations[0]), nullptr);
}

TEST(StationTurrets, ReadyTurretsShareTheNearestTargetInRange) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(4, 1));
    Station& s = world.stations[0];
    s.shot_seq = 10;
    // The numbers in a mount are its offset from the station, its timer and its interval. It is
    // ready when the timer has reached the interval, so 0/0 and 1.0/1.0 are ready while 0.1/0.5 is
    // not.
    s.turrets = {
        GunMount{"gun", 5.0f, -5.0f, 0.0f, 0.0f},  // ready (never fired), range 200
        GunMount{"cannon", -5.0f, 5.0f, 1.0f,
                 1.0f},  // timer has reached the interval: ready, range 400
        GunMount{"gun", 0.0f, 0.0f, 0.1f, 0.5f},  // reloading
        GunMount{"gun", 0.0f, 0.0f, 0.0f, 0.0f},  // ready, but...
    };
    s.turrets[3].gun_id = "cannon";
    // Ship list order is not distance order: the nearest is the second.
    world.ships.push_back(tick_test::ship(r, 20, 2, 1180.0f, 1000.0f));
    world.ships.push_back(tick_test::ship(r, 21, 2, 1000.0f, 1150.0f));
    world.ships.push_back(
        tick_test::ship(r, 22, 2, 1000.0f, 1150.0f));  // as near, later in the list

    const StepResult step = run_stations(world, r, 0.25f);
    const auto fired = all_of<TickEvent::GunFired>(step.events);
    ASSERT_EQ(fired.size(), 3u);
    const CombatId shooter = station_id(s);
    // The angle is taken from the station's centre, not from the mount. Seen from the first mount
    // at (1005, 995) it would be atan2(155, -5), yet all mounts share this one.
    const float up = std::atan2(150.0f, 0.0f);  // a ship at rest: no lead
    EXPECT_EQ(fired[0], (TickEvent::GunFired{FireId{IdOwner{IdOwner::Zone{0}}, 10}, shooter, "gun",
                                             1005.0f, 995.0f, 100.0f, up, true}));
    EXPECT_EQ(fired[1], (TickEvent::GunFired{FireId{IdOwner{IdOwner::Zone{0}}, 11}, shooter,
                                             "cannon", 995.0f, 1005.0f, 200.0f, up, true}));
    // Turrets 0, 1 and 3 fire and take 10, 11 and 12 in mount order. The reloading one uses up no
    // number, which leaves the counter at 13.
    EXPECT_EQ(fired[2].fire_id.seq, 12u);
    EXPECT_EQ(s.shot_seq, 13u);

    // Firing sets the timer to 0 without adding this tick's 0.25, and takes the interval from the
    // gun's definition: 0.5 for "gun", 1.0 for "cannon". Launching racks differ here, as they
    // count the same tick.
    EXPECT_FLOAT_EQ(s.turrets[0].timer, 0.0f);
    EXPECT_FLOAT_EQ(s.turrets[0].interval, 0.5f);
    EXPECT_FLOAT_EQ(s.turrets[1].interval, 1.0f);
    EXPECT_FLOAT_EQ(s.turrets[2].timer, 0.35f) << "a reloading turret counts up";

    ASSERT_EQ(step.shots.size(), 3u);
    // Fields not set below, such as the age, are expected at their defaults, because the
    // comparison covers the whole projectile. Speed 100 over a lifetime of 2 gives the range of
    // 200.
    Projectile expected;
    expected.id = fired[0].fire_id;
    expected.def_id = "gun";
    expected.owner = shooter;
    expected.team = 1;
    expected.x = 1005.0f;
    expected.y = 995.0f;
    expected.angle = up;
    expected.speed = 100.0f;
    expected.lifetime = 2.0f;
    expected.radius = 2.0f;
    expected.damage = {10.0f, 0.0f, 0.0f, 0.0f};
    expected.behavior.value = ProjectileBehavior::Bullet{};
    EXPECT_EQ(step.shots[0], expected);
}

TEST(StationTurrets, ReadyTurretWithoutTargetInRangeStaysReady) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(1, 1));
    world.stations[0].turrets = {GunMount{"gun", 0.0f, 0.0f, 3.0f, 0.5f}};
    world.ships.push_back(tick_test::ship(r, 20, 2, 1200.1f, 1000.0f));  // range of "gun" is 200
    const StepResult step = run_stations(world, r, 0.25f);
    EXPECT_TRUE(step.events.empty());
    // A ready turret neither counts on to 3.25 nor restarts, so it can fire in the first tick that
    // brings a target into range. Here the ship is 0.1 too far away.
    EXPECT_FLOAT_EQ(world.stations[0].turrets[0].timer, 3.0f);
    EXPECT_FLOAT_EQ(world.stations[0].turrets[0].interval, 0.5f);
}

TEST(StationTurrets, LeadTheTargetWhenAMeetingTimeExists) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        float x, y, angle, speed;
        float aim_x, aim_y;  // where the shot should go
    };
    // "cannon" flies at 200. Station at (1000, 1000).
    const Case cases[] = {
        // At right angles and slower than the shot: the classic lead.
        {"crossing", 1300.0f, 1000.0f, kPi / 2.0f, 100.0f, 1300.0f, 1000.0f + 100.0f * 1.7320508f},
        // As fast as the shot and moving away: no meeting time, aim at it.
        {"fleeing at shot speed", 1300.0f, 1000.0f, 0.0f, 200.0f, 1300.0f, 1000.0f},
        // As fast as the shot, at right angles (b = 0): no lead.
        {"crossing at shot speed", 1000.0f, 1300.0f, 0.0f, 200.0f, 1000.0f, 1300.0f},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(1, 1));
        world.stations[0].turrets = {GunMount{"cannon", 0.0f, 0.0f, 0.0f, 0.0f}};
        Ship ship = tick_test::ship(r, 20, 2, c.x, c.y);
        ship.angle = c.angle;
        ship.speed = c.speed;
        world.ships.push_back(ship);
        const auto fired = all_of<TickEvent::GunFired>(run_stations(world, r, 0.0f).events);
        ASSERT_EQ(fired.size(), 1u) << c.what;
        EXPECT_NEAR(fired[0].angle, std::atan2(c.aim_y - 1000.0f, c.aim_x - 1000.0f), 1e-4f)
            << c.what;
    }
}

// --------------------------------------------------------------- missiles

TEST(StationMissiles, FirstReadyRackWithAmmoLaunchesOnePerTick) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(2, 1));
    Station& s = world.stations[0];
    // The cooldown is lowered by dt before the launch check: 0.1 is used up within this tick of
    // 0.25, so the launch is not delayed to the next one.
    s.missile_cooldown = 0.1f;
    s.racks = {
        MissileRack{"homer", 0, 0.0f, 0.0f},  // no ammo
        MissileRack{"homer", 4, 0.2f, 1.0f},  // reloading
        MissileRack{"homer", 2, 1.0f, 1.0f},  // ready
        MissileRack{"homer", 2, 0.0f, 0.0f},  // ready too, but later
    };
    world.ships.push_back(tick_test::ship(r, 30, 2, 1000.0f, 1240.0f));  // "homer" reaches 250

    const StepResult step = run_stations(world, r, 0.25f);
    ASSERT_EQ(names(step.events), std::vector<std::string>{"MissileFired"});
    const CombatId shooter = station_id(s);
    const float up = std::atan2(240.0f, 0.0f);
    EXPECT_EQ(std::get<TickEvent::MissileFired>(step.events[0].value),
              (TickEvent::MissileFired{30, FireId{IdOwner{IdOwner::Zone{0}}, 0}, shooter, "homer",
                                       1000.0f, 1000.0f, 50.0f, up}));
    EXPECT_EQ(s.racks[2].ammo, 1u);
    EXPECT_FLOAT_EQ(s.racks[2].interval, 1.0f);
    // The timer is set to 0 by the launch and the racks count afterwards, which gives 0.25.
    EXPECT_FLOAT_EQ(s.racks[2].timer, 0.25f) << "the launching rack already counts this tick";
    EXPECT_FLOAT_EQ(s.racks[1].timer, 0.45f);
    EXPECT_FLOAT_EQ(s.racks[3].timer, 0.0f) << "a ready rack does not count";
    EXPECT_FLOAT_EQ(s.missile_cooldown, 0.5f);

    ASSERT_EQ(step.shots.size(), 1u);
    const auto* homing = std::get_if<ProjectileBehavior::Homing>(&step.shots[0].behavior.value);
    ASSERT_NE(homing, nullptr);
    // The target is stored as a CombatId of the ship's own kind, here a player, while the event
    // carries the bare id 30.
    EXPECT_EQ(homing->target, std::optional<CombatId>(player(30)));
    EXPECT_FLOAT_EQ(homing->turn_rate, 2.0f);
    EXPECT_EQ(step.shots[0].damage, (DamageValues{0.0f, 0.0f, 0.0f, 30.0f}));
    EXPECT_FLOAT_EQ(step.shots[0].lifetime, 5.0f);

    // The cooldown holds the next launch back.
    EXPECT_TRUE(run_stations(world, r, 0.25f).events.empty());
    EXPECT_FLOAT_EQ(s.missile_cooldown, 0.25f);
}

TEST(StationMissiles, StraightMissileHasNoTargetAndUnlimitedRacksKeepTheirAmmo) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(2, 1));
    Station& s = world.stations[0];
    s.unlimited_missiles = true;
    // No ammo at all, so only the unlimited flag permits the launch. The ammo must not be
    // decremented, as an unsigned 0 would wrap to a huge count.
    s.racks = {MissileRack{"rocket", 0, 0.0f, 0.0f}};
    world.ships.push_back(tick_test::ship(r, 30, 2, 1100.0f, 1000.0f, ShipKind::Ai));

    const StepResult step = run_stations(world, r, 0.0f);
    const auto fired = all_of<TickEvent::MissileFired>(step.events);
    ASSERT_EQ(fired.size(), 1u);
    // A ship in range is still needed to trigger and aim the launch, but it is not passed on. The
    // projectile has the Homing behavior with an empty target.
    EXPECT_EQ(fired[0].target_id, std::nullopt);
    EXPECT_EQ(s.racks[0].ammo, 0u);
    ASSERT_EQ(step.shots.size(), 1u);
    EXPECT_EQ(std::get<ProjectileBehavior::Homing>(step.shots[0].behavior.value).target,
              std::nullopt);
    EXPECT_EQ(step.shots[0].damage, (DamageValues{0.0f, 0.0f, 0.0f, 0.0f}))
        << "an EMP missile carries no damage";
}

TEST(StationMissiles, NothingLaunchesWithoutAmmoOrTargetInRange) {
    const DefRegistry r = station_registry();
    struct Case {
        const char* what;
        std::uint32_t ammo;
        float target_y;
    };
    const Case cases[] = {
        {"every rack empty", 0, 1100.0f},
        {"target beyond the first rack's range", 5, 1250.1f},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.stations.push_back(base(2, 1));
        world.stations[0].racks = {MissileRack{"homer", c.ammo, 0.0f, 0.0f},
                                   MissileRack{"homer", c.ammo, 0.0f, 0.0f}};
        world.ships.push_back(tick_test::ship(r, 30, 2, 1000.0f, c.target_y));
        const StepResult step = run_stations(world, r, 0.25f);
        EXPECT_TRUE(step.events.empty()) << c.what;
        // The cooldown is still 0 after a tick of 0.25, so it is held at zero and not counted
        // below it. Nor does a failed attempt start a cooldown or use up a shot number.
        EXPECT_EQ(world.stations[0].missile_cooldown, 0.0f) << c.what;
        EXPECT_EQ(world.stations[0].shot_seq, 0u) << c.what;
    }
}

TEST(StationMissiles, TurretsAndMissileShareTheShotCounter) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(2, 1));
    Station& s = world.stations[0];
    // One number is left before the wrap. The turret fires first and takes the maximum, then the
    // missile takes 0. The counter is unsigned, so the wrap is well defined.
    s.shot_seq = std::numeric_limits<std::uint32_t>::max();
    s.turrets = {GunMount{"gun", 0.0f, 0.0f, 0.0f, 0.0f}};
    s.racks = {MissileRack{"homer", 1, 0.0f, 0.0f}};
    world.ships.push_back(tick_test::ship(r, 30, 2, 1100.0f, 1000.0f));
    const StepResult step = run_stations(world, r, 0.0f);
    ASSERT_EQ(names(step.events), (std::vector<std::string>{"GunFired", "MissileFired"}));
    EXPECT_EQ(std::get<TickEvent::GunFired>(step.events[0].value).fire_id.seq, 0xFFFFFFFFu);
    EXPECT_EQ(std::get<TickEvent::MissileFired>(step.events[1].value).fire_id.seq, 0u)
        << "the counter wraps";
}

// ------------------------------------------------------------ in the tick

TEST(StationStepInTick, StationShotsJoinTheZoneAfterTheShipsShotsAndDoNotMove) {
    const DefRegistry r = station_registry();
    WorldState world;
    world.stations.push_back(base(2, 1));
    world.stations[0].turrets = {GunMount{"gun", 0.0f, 0.0f, 0.0f, 0.0f}};
    Ship ship = tick_test::ship(r, 30, 2, 1100.0f, 1000.0f);
    ship.input.fire_gun = true;
    world.ships.push_back(ship);
    const SimConfig config;

    const std::vector<TickEvent> events = world.tick(r, config, 0.1f);
    // The ship's trigger gives two shots at indices 0 and 1, and the station's shot comes last at
    // index 2.
    ASSERT_EQ(world.projectiles.size(), 3u);
    EXPECT_EQ(world.projectiles[2].owner, station_id(world.stations[0]));
    EXPECT_EQ(world.projectiles[2].age, 0.0f);
    // A shot at speed 100 would have moved 10 to x = 1010 in this tick of 0.1. Position and age
    // are untouched because station shots join after the projectiles have been moved.
    EXPECT_EQ(world.projectiles[2].x, 1000.0f);
    EXPECT_EQ(names(events), (std::vector<std::string>{"GunFired", "GunFired", "GunFired"}));
}

}  // namespace
}  // namespace vx
