/*
 * Checks how one world tick moves, powers and damages ships and how their target lock changes.
 * Apart from the cycle_target test, each test builds a WorldState from fixture ships and shots,
 * sets inputs or timers on the stored ships, calls tick with a step of 0.1 s and then reads the
 * ships, projectiles and returned events. The returned events are compared in order, because hits
 * come out before the wreck and destruction events of the lifecycle step. Inputs stay on a ship
 * between ticks, so a test that ticks repeatedly must change or clear them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/state/tick/ships/ship_update.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/math.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using namespace tick_test;

// The expected numbers below are worked out for this step, for example acceleration 10 giving 1
// unit of speed per tick. Changing it means recalculating the tables.
constexpr float kDt = 0.1f;
// NaN compares false with everything, itself included, so clamps and sorts that rely on a plain
// less-than need a defined answer for it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row of the speed table: the ship's state and input before the tick, and the speed it must
// have afterwards.
struct MotionCase {
    const char* name;
    float speed;
    float thrust;
    bool afterburner;
    float expected_speed;
};

// The new speed is worked out first and then compared with the maximum. With the afterburner on,
// 99 + 2 = 101 reaches 100 and becomes 150, while 90 + 2 = 92 stays below. Braking uses the plain
// 1 per tick even with the afterburner: 150 - 1 = 149 is still above 100 and returns to 150, but
// 100.5 - 1 = 99.5 is below and stays.
TEST(ShipUpdate, ThrustAndAfterburnerSetTheSpeed) {
    // acceleration 10, max velocity 100, afterburner speed 150, dt 0.1.
    const MotionCase cases[] = {
        {"thrust accelerates", 50.0f, 1.0f, false, 51.0f},
        {"thrust stops at max velocity", 99.5f, 1.0f, false, 100.0f},
        {"afterburner doubles acceleration below max", 90.0f, 1.0f, true, 92.0f},
        {"afterburner reaching max jumps", 99.0f, 1.0f, true, 150.0f},
        {"afterburner at exactly max jumps", 100.0f, 1.0f, true, 150.0f},
        {"braking with afterburner holds its speed", 150.0f, -1.0f, true, 150.0f},
        {"braking with afterburner below max brakes", 100.5f, -1.0f, true, 99.5f},
        {"coasting with afterburner above max", 150.0f, 0.0f, true, 150.0f},
        {"releasing afterburner drops to max at once", 150.0f, 0.0f, false, 100.0f},
        {"braking floors at 0", 0.5f, -1.0f, false, 0.0f},
        {"coasting keeps the speed", 40.0f, 0.0f, false, 40.0f},
    };
    const DefRegistry r = registry();
    for (const MotionCase& c : cases) {
        // A fresh world per row keeps position, energy and timers of one case out of the next.
        WorldState world;
        world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
        Ship& s = world.ships[0];
        s.speed = c.speed;
        s.input.thrust = c.thrust;
        s.input.afterburner = c.afterburner;
        world.tick(r, SimConfig{}, kDt);
        // The position check that follows also fixes the order of steps: a ship going from 90 to
        // 92 must end at x = 1009.2, not 1009.0, so speed has to change before the move.
        EXPECT_FLOAT_EQ(world.ships[0].speed, c.expected_speed) << c.name;
        // The ship moves along its heading by the new speed.
        EXPECT_FLOAT_EQ(world.ships[0].x, 1000.0f + kDt * c.expected_speed) << c.name;
        EXPECT_FLOAT_EQ(world.ships[0].y, 1000.0f) << c.name;
    }
}

// The turn per tick is 0.2 at standstill and shrinks by turn_slowdown times the fraction of
// maximum speed. At 100 of 100 with slowdown 0.5 that leaves 0.2 x (1 - 0.5) = 0.1, and with
// slowdown 1 it leaves nothing.
TEST(ShipUpdate, TurningSlowsWithSpeedAndWraps) {
    DefRegistry r = registry();
    // This takes a copy, so raising the slowdown leaves the registered fighter alone. The copy
    // needs its own id before registration, since the table picks its hull by that id.
    ShipDef stiff = *r.find_ship("fighter");
    stiff.id = "stiff";
    stiff.turn_slowdown = 1.0f;
    r.register_ship(stiff);

    struct Case {
        const char* name;
        std::string hull;
        float angle;
        float speed;
        float turn;
        float expected;
    };
    // The stiff hull starts at 0.5 and turns by -1, so an unchanged angle cannot be mistaken for a
    // heading that was reset to 0.
    const Case cases[] = {
        {"standstill turns at the full rate", "fighter", 0.0f, 0.0f, 1.0f, 0.2f},
        {"full speed with slowdown 0.5 turns at half", "fighter", 0.0f, 100.0f, 1.0f, 0.1f},
        {"full speed with slowdown 1 does not turn", "stiff", 0.5f, 100.0f, -1.0f, 0.5f},
        {"turning past pi wraps", "fighter", 3.1f, 0.0f, 1.0f, wrap_angle(3.1f + 0.2f)},
        {"turning past -pi wraps", "fighter", -3.1f, 0.0f, -1.0f, wrap_angle(-3.1f - 0.2f)},
    };
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f, ShipKind::Remote, c.hull));
        world.ships[0].angle = c.angle;
        world.ships[0].speed = c.speed;
        world.ships[0].input.turn = c.turn;
        world.tick(r, SimConfig{}, kDt);
        EXPECT_FLOAT_EQ(world.ships[0].angle, c.expected) << c.name;
        // The range check holds for the rows that do not wrap as well, so a heading stays between
        // -pi and pi whichever way the ship turns.
        EXPECT_GE(world.ships[0].angle, -kPi) << c.name;
        EXPECT_LE(world.ships[0].angle, kPi) << c.name;
    }
    // The wrapping rows take their expected angle from wrap_angle itself, so a wrap_angle that did
    // nothing would still match them. This pins the result independently: 3.3 - 2 pi is about
    // -2.98, which is negative.
    EXPECT_LT(wrap_angle(3.1f + 0.2f), 0.0f);
}

// A stun blocks steering, thrust and weapons but not movement, timers or the power supply. The
// ship keeps its heading of 1.0 and its speed of 50, so it covers 5 units along that heading.
TEST(ShipUpdate, StunnedShipDriftsRegeneratesAndDoesNotFire) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    Ship& s = world.ships[0];
    s.angle = 1.0f;
    s.speed = 50.0f;
    s.stun_timer = 1.0f;
    s.shield = 40.0f;
    s.energy = 50.0f;
    s.input.turn = 1.0f;
    s.input.thrust = 1.0f;
    s.input.fire_gun = true;
    // An aim is set as well as the trigger, because turrets fire on an aim alone. Without it the
    // test would say nothing about stunned turrets.
    s.input.aim = 0.3f;

    // The events are kept so that a shot would show up here as well as in the projectile list.
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    const Ship& after = world.ships[0];
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(after.angle, 1.0f);
    EXPECT_FLOAT_EQ(after.speed, 50.0f);
    EXPECT_FLOAT_EQ(after.x, 1000.0f + kDt * 50.0f * std::cos(1.0f));
    EXPECT_FLOAT_EQ(after.y, 1000.0f + kDt * 50.0f * std::sin(1.0f));
    EXPECT_FLOAT_EQ(after.stun_timer, 0.9f);
    EXPECT_FLOAT_EQ(after.shield, 41.0f);
    EXPECT_FLOAT_EQ(after.energy, 49.0f);  // +1 generator, -2 shield regeneration
    EXPECT_TRUE(world.projectiles.empty());
}

// The order is generator, cap at capacity, then either upkeep or recharge. At 99.9 energy the
// generator gives 100.9, the cap cuts it to 100 and upkeep leaves 99.5; capping last would leave
// 100. A ship pays upkeep only with a full shield and the recharge cost only with a damaged one,
// never both in one tick.
TEST(ShipUpdate, GeneratorShieldAndUpkeep) {
    struct Case {
        const char* name;
        const char* generator;
        float shield;
        float energy;
        float expected_shield;
        float expected_energy;
    };
    // dt 0.1: generator +1, regeneration +1 shield for 2 energy, upkeep 0.5.
    const Case cases[] = {
        {"full shield pays upkeep", "gen", 50.0f, 40.0f, 50.0f, 40.5f},
        {"full shield pays upkeep down to 0", "nogen", 50.0f, 0.2f, 50.0f, 0.0f},
        {"full shield at 0 energy stays at 0", "nogen", 50.0f, 0.0f, 50.0f, 0.0f},
        {"recharging shield spends energy", "gen", 40.0f, 10.0f, 41.0f, 9.0f},
        {"recharge is capped at capacity", "gen", 49.5f, 50.0f, 50.0f, 49.0f},
        {"short of energy: no recharge, no cost", "nogen", 40.0f, 1.9f, 40.0f, 1.9f},
        {"energy exactly the cost recharges", "nogen", 40.0f, 2.0f, 41.0f, 0.0f},
        {"generator is capped at capacity", "gen", 50.0f, 99.9f, 50.0f, 99.5f},
        {"NaN energy gives the capacity", "gen", 50.0f, kNaN, 50.0f, 99.5f},
    };
    const DefRegistry r = registry();
    for (const Case& c : cases) {
        WorldState world;
        world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
        Ship& s = world.ships[0];
        // The generator is swapped on the ship itself, so the same hull runs with and without a
        // gain of 1 per tick.
        s.generator_id = c.generator;
        s.shield = c.shield;
        s.energy = c.energy;
        world.tick(r, SimConfig{}, kDt);
        EXPECT_FLOAT_EQ(world.ships[0].shield, c.expected_shield) << c.name;
        // An absolute tolerance is used because sums such as 99.9 + 1 - 0.5 round differently from
        // the literal, and a relative comparison becomes very strict near 0.
        EXPECT_NEAR(world.ships[0].energy, c.expected_energy, 1e-5f) << c.name;
    }
}

// While the special runs, a rack's timer advances three times as fast: 0.1 s of tick adds 0.3.
// Once it counts as stopped, the next tick adds only 0.1, giving 0.4.
TEST(ShipUpdate, RunningRapidMissilesDrainEnergyAndSpeedUpReloading) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    Ship& s = world.ships[0];
    s.specials.push_back(SpecialSlot{"rapid", SpecialKind::RapidMissile, 1, 1, 999.0f, 0.0f});
    s.rapid_missile_active = true;
    // rapid_slot is an index into specials, so it is valid only because the slot was pushed first.
    // The active flag alone does not make the special run.
    s.rapid_slot = 0;
    s.energy = 50.0f;
    s.racks.push_back(MissileRack{"homer", 3, 0.0f, 1.0f});
    world.tick(r, SimConfig{}, kDt);
    // +1 generator, -0.5 shield upkeep, -0.5 drain (10 energy per 2 s).
    EXPECT_FLOAT_EQ(world.ships[0].energy, 50.0f);
    EXPECT_FLOAT_EQ(world.ships[0].racks[0].timer, 0.3f);

    // A rapid slot that names no slot (an inconsistent snapshot) counts as
    // not running.
    world.ships[0].rapid_slot = 5;
    world.tick(r, SimConfig{}, kDt);
    // Without the drain the balance is 50 + 1 - 0.5 = 50.5. The out-of-range index must be tested
    // before specials is read with it.
    EXPECT_FLOAT_EQ(world.ships[0].energy, 50.5f);
    EXPECT_FLOAT_EQ(world.ships[0].racks[0].timer, 0.4f);
}

TEST(ShipUpdate, DeadShipsAreNeitherSensedNorUpdated) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    world.ships.push_back(ship(r, 2, 1, 2000.0f, 1000.0f));
    world.ships[0].structure = 0.0f;
    world.ships[1].ai.life = LifeState::Destroyed;
    for (Ship& s : world.ships) {
        s.input.turn = 1.0f;
        s.input.thrust = 1.0f;
        s.input.fire_gun = true;
    }
    // Two events for two dead ships also show that a ship already marked Destroyed does not report
    // its death again.
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    // Neither ship fires; only the lifecycle step reports the death of the
    // ship whose structure is at 0.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<TickEvent::DebrisSpawned>(events[0].value));
    EXPECT_TRUE(std::holds_alternative<TickEvent::ShipDestroyed>(events[1].value));
    for (const Ship& s : world.ships) {
        EXPECT_EQ(s.speed, 0.0f);
        EXPECT_EQ(s.angle, 0.0f);
    }
    EXPECT_FLOAT_EQ(world.ships[0].x, 1000.0f);
}

// --- hits ---

const TickEvent::GunHit& gun_hit(const TickEvent& event) { return std::get<TickEvent::GunHit>(event.value); }

// The shot lies 2 units from the first ship and 3 from the second, so both are in reach. It is
// used up by the first hit, which takes 10 off a shield of 50 and leaves the neighbour at 50.
TEST(ShipHits, ProjectileTouchingTwoShipsHitsOnlyTheFirst) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    world.ships.push_back(ship(r, 2, 1, 1005.0f, 1000.0f));
    world.projectiles.push_back(shot(player(9), 2, 1002.0f, 1000.0f, 4));

    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 1u);
    // gun_hit throws if the event holds another kind, which fails the test. It returns a reference
    // into events, so that vector has to outlive hit.
    const auto& hit = gun_hit(events[0]);
    EXPECT_EQ(hit.target, player(1));
    EXPECT_EQ(hit.shooter, player(9));
    EXPECT_EQ(hit.fire_id.seq, 4u);
    EXPECT_FLOAT_EQ(hit.shield_hp, 40.0f);
    EXPECT_FLOAT_EQ(hit.structure_hp, 100.0f);
    EXPECT_TRUE(hit.hit_shield);
    EXPECT_FLOAT_EQ(world.ships[0].shield, 40.0f);
    EXPECT_FLOAT_EQ(world.ships[1].shield, 50.0f);
    // The shooter has no ship in this world, yet the attacker is still recorded from the
    // projectile's owner.
    EXPECT_EQ(world.ships[0].last_attacker, player(9));
    EXPECT_FLOAT_EQ(world.ships[0].combat_timer, 3.0f);
    EXPECT_TRUE(world.projectiles.empty()) << "a projectile that hit is removed at the end of the tick";
}

// Once a hit brings structure to 0, the ship takes no further shots in that tick, and they remain
// available to ships after it. Otherwise the second shot would be spent on a wreck.
TEST(ShipHits, KillingHitStopsTheShipsHitProcessing) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    world.ships.push_back(ship(r, 2, 1, 1015.0f, 1000.0f));
    world.ships[0].shield = 0.0f;
    world.ships[0].structure = 5.0f;
    Projectile killer = shot(player(9), 2, 1000.0f, 1000.0f, 1);
    // Damage of 10 against 5 structure must be reported as 0, not as -5.
    killer.damage = {0.0f, 0.0f, 10.0f, 0.0f};
    world.projectiles.push_back(killer);
    // Touches both ships: the dying first ship leaves it to the second.
    world.projectiles.push_back(shot(player(9), 2, 1007.0f, 1000.0f, 2));

    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    // The two hits, then the lifecycle step's wreck and destruction.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(gun_hit(events[0]).fire_id.seq, 1u);
    EXPECT_EQ(gun_hit(events[0]).target, player(1));
    EXPECT_FLOAT_EQ(gun_hit(events[0]).structure_hp, 0.0f);
    EXPECT_EQ(gun_hit(events[1]).fire_id.seq, 2u);
    EXPECT_EQ(gun_hit(events[1]).target, player(2));
    EXPECT_FLOAT_EQ(world.ships[0].structure, 0.0f);
}

// A protected ship still stops the projectile and reports a hit, but with its values unchanged. It
// also does not enter combat or remember an attacker, so such a hit gives nobody credit.
TEST(ShipHits, ProtectedShipConsumesTheShotUnharmed) {
    struct Case {
        const char* name;
        float hardshield;
        float invuln;
    };
    const DefRegistry r = registry();
    for (const Case& c : {Case{"hard shield", 1.0f, 0.0f}, Case{"invulnerable", 0.0f, 1.0f}}) {
        WorldState world;
        world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
        // Either timer is enough alone. One second is well above the tick of 0.1 s, so the
        // protection cannot run out before the hit is judged.
        world.ships[0].hardshield_timer = c.hardshield;
        world.ships[0].invuln_timer = c.invuln;
        world.projectiles.push_back(shot(player(9), 2, 1000.0f, 1000.0f));
        const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(gun_hit(events[0]).shield_hp, 50.0f) << c.name;
        EXPECT_FLOAT_EQ(gun_hit(events[0]).structure_hp, 100.0f) << c.name;
        EXPECT_TRUE(gun_hit(events[0]).hit_shield) << c.name;
        EXPECT_FLOAT_EQ(world.ships[0].shield, 50.0f) << c.name;
        EXPECT_EQ(world.ships[0].combat_timer, 0.0f) << c.name;
        EXPECT_FALSE(world.ships[0].last_attacker.has_value()) << c.name;
        EXPECT_TRUE(world.projectiles.empty()) << c.name;
    }
}

// The damage of 60 exceeds the shield of 50, so the shield drops to 0 and the remaining 10 comes
// off the structure, 100 to 90.
TEST(ShipHits, MissileHitsAreReportedAsMissileHits) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    Projectile missile = shot(player(9), 2, 1000.0f, 1000.0f);
    // Homing behaviour replaces the fixture shot's own, and the hit then arrives as a MissileHit
    // instead of a GunHit.
    missile.behavior.value = ProjectileBehavior::Homing{player(1), 2.0f};
    missile.damage = {0.0f, 0.0f, 0.0f, 60.0f};
    world.projectiles.push_back(missile);
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 1u);
    const auto& hit = std::get<TickEvent::MissileHit>(events[0].value);
    EXPECT_FLOAT_EQ(hit.shield_hp, 0.0f);
    EXPECT_FLOAT_EQ(hit.structure_hp, 90.0f);
}

// The event names the ship that fired, while last_attacker holds whoever gets the credit. The
// projectile carries only its owner's id, so the drone has to be in the world for its credit_to to
// be found.
TEST(ShipHits, DroneShotCreditsItsOwnerButNamesTheDrone) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    Ship drone = ship(r, 500, 2, 3000.0f, 3000.0f, ShipKind::Ai);
    drone.controller.value = ShipController::Drone{9};
    drone.credit_to = player(9);
    world.ships.push_back(drone);
    world.projectiles.push_back(shot(ai(500), 2, 1000.0f, 1000.0f));
    // An AI ship without credit is credited itself.
    world.ships.push_back(ship(r, 2, 1, 2000.0f, 1000.0f));
    // The shooters stand thousands of units from the targets so that the shots cannot touch them.
    // The ships were pushed in the order target, drone, target, AI ship, which is why the second
    // target is ships[2] below.
    world.ships.push_back(ship(r, 600, 2, 4000.0f, 4000.0f, ShipKind::Ai));
    world.projectiles.push_back(shot(ai(600), 2, 2000.0f, 1000.0f));

    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(gun_hit(events[0]).shooter, ai(500));
    EXPECT_EQ(world.ships[0].last_attacker, player(9));
    EXPECT_EQ(gun_hit(events[1]).shooter, ai(600));
    EXPECT_EQ(world.ships[2].last_attacker, ai(600));
}

// The target stands at (1000, 1000) now, and its history puts it at
// (1100, 1000) one interpolation delay ago.
TEST(ShipHits, OnlyTheLocalPlayersShotsAreJudgedAtTheDelayedPosition) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> local_player;
        std::uint64_t shooter;
        float shot_x;
        bool hits;
    };
    // The two positions are 100 units apart, so a shot at one cannot touch the ship at the other.
    // Each shot position is tried for the local player, another player and no local player.
    const Case cases[] = {
        {"local shot at the delayed position", 9, 9, 1100.0f, true},
        {"local shot at the current position", 9, 9, 1000.0f, false},
        {"other player's shot at the delayed position", 9, 8, 1100.0f, false},
        {"other player's shot at the current position", 9, 8, 1000.0f, true},
        {"no local player: delayed position unused", std::nullopt, 9, 1100.0f, false},
        {"no local player: current position", std::nullopt, 9, 1000.0f, true},
    };
    const DefRegistry r = registry();
    for (const Case& c : cases) {
        WorldState world;
        world.time_ms = 1000;
        world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
        // The buffer is keyed by the target's id, 1. The clock is at 1000 ms, so this sample at
        // time 0 lies far enough back to supply the delayed position.
        world.position_buffers[1].push(PositionSample{1100.0f, 1000.0f, 0.0f, 0.0f, 0});
        world.projectiles.push_back(shot(player(c.shooter), 2, c.shot_x, 1000.0f));
        SimConfig config;
        config.local_player = c.local_player;
        const std::vector<TickEvent> events = world.tick(r, config, kDt);
        EXPECT_EQ(events.size(), c.hits ? 1u : 0u) << c.name;
    }
}

// --- lock and target cycling ---

TEST(CycleTarget, OrdersByDistanceAndWraps) {
    // From the origin: key 10 at 30, key 20 at 10, key 30 at 20.
    const std::vector<LockCandidate> three = {
        {10, 30.0f, 0.0f, 0.0f, 0.0f}, {20, 0.0f, 10.0f, 0.0f, 0.0f}, {30, -20.0f, 0.0f, 0.0f, 0.0f}};
    // Both stand 5 units away on different axes. A sort that did not keep the order of equals
    // could swap them, and cycling would then jump about between ticks.
    const std::vector<LockCandidate> tied = {{1, 5.0f, 0.0f, 0.0f, 0.0f}, {2, 0.0f, -5.0f, 0.0f, 0.0f}};
    // The NaN entry comes first, so it ends up last only if the sort really moves it.
    const std::vector<LockCandidate> with_nan = {{5, kNaN, 0.0f, 0.0f, 0.0f}, {6, 1.0f, 0.0f, 0.0f, 0.0f}};
    struct Case {
        const char* name;
        const std::vector<LockCandidate>* candidates;
        std::optional<std::uint32_t> lock;
        bool forward;
        std::optional<std::uint32_t> expected;
    };
    const std::vector<LockCandidate> none;
    // Sorted by distance the three keys are 20, 30, 10, which differs from their list order.
    // Forward from 20 therefore gives 30, forward from 10 wraps to 20, and backward from 20 wraps
    // to 10.
    const Case cases[] = {
        {"no lock gives the nearest", &three, std::nullopt, true, 20},
        {"no lock backward gives the nearest too", &three, std::nullopt, false, 20},
        {"forward to the next nearer", &three, 20, true, 30},
        {"forward from the farthest wraps to the nearest", &three, 10, true, 20},
        {"backward from the nearest wraps to the farthest", &three, 20, false, 10},
        {"backward", &three, 30, false, 20},
        {"a lock not in the list gives the nearest", &three, 99, false, 20},
        {"nothing in sight clears the lock", &none, 20, true, std::nullopt},
        {"equal distances keep list order", &tied, std::nullopt, true, 1},
        {"equal distances, forward", &tied, 1, true, 2},
        {"a NaN distance sorts last", &with_nan, std::nullopt, true, 6},
        {"a NaN distance sorts last, forward", &with_nan, 6, true, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cycle_target(c.lock, *c.candidates, c.forward, 0.0f, 0.0f), c.expected) << c.name;
    }
}

// The hostiles are 100 (key 3) and 300 (key 2) units away. cycle acts on every tick in which it is
// set, so three ticks with one unchanged input go 3, 2, 3.
TEST(ShipLock, TargetRequestAndCyclingThroughTheTick) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f));
    world.ships.push_back(ship(r, 2, 2, 1300.0f, 1000.0f));
    world.ships.push_back(ship(r, 3, 2, 1100.0f, 1000.0f));
    world.ships.push_back(ship(r, 4, 1, 1050.0f, 1000.0f));  // friendly: not a candidate
    Ship& me = world.ships[0];

    me.input.cycle = 1;
    world.tick(r, SimConfig{}, kDt);
    EXPECT_EQ(world.ships[0].lock, 3u) << "the nearest hostile";
    world.tick(r, SimConfig{}, kDt);
    EXPECT_EQ(world.ships[0].lock, 2u);
    world.tick(r, SimConfig{}, kDt);
    EXPECT_EQ(world.ships[0].lock, 3u) << "wrapped";

    world.ships[0].input.cycle = 0;
    // A request takes a key directly and skips the hostile filter that cycling uses. Key 0 means
    // no target, which is different from an empty request.
    world.ships[0].input.target_request = 4;  // any key, friendly or not
    world.tick(r, SimConfig{}, kDt);
    EXPECT_EQ(world.ships[0].lock, 4u);
    world.ships[0].input.target_request = 0;
    world.tick(r, SimConfig{}, kDt);
    EXPECT_FALSE(world.ships[0].lock.has_value());

    // Cycling with nothing in sight clears the lock.
    world.ships[0].input.target_request.reset();
    // A lock is put back first so that its loss can be seen. The request was emptied before that,
    // because a leftover 0 would clear the lock by itself and hide what cycling does.
    world.ships[0].lock = 2;
    world.ships[1].team = 1;
    world.ships[2].team = 1;
    world.ships[0].input.cycle = -1;
    world.tick(r, SimConfig{}, kDt);
    EXPECT_FALSE(world.ships[0].lock.has_value());
}

}  // namespace
}  // namespace vx
