/*
 * Checks the step that lets a ship use its specials: which uses are refused, what an accepted one
 * costs, reports, drops or launches, and when a running toggle ends. A test usually calls use(),
 * which puts a slot number in the ship's input and runs update_ship_specials on it; the ship is
 * changed in place and the rest comes back in Outcome. Running toggles need further calls, since
 * each call moves their timers on by dt. Tests that depend on the order of steps, such as firing
 * or drones joining the zone, run world.tick instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/state/sim_config.hpp"
#include "core/state/tick/ships/drone_launch.hpp"
#include "core/state/tick/ships/ship_specials.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/math.hpp"
#include "core/util/rng.hpp"
#include "tests/core/state/tick/fleet_fixture.hpp"

namespace vx {
namespace {

using namespace fleet_test;

constexpr float kDt = 0.1f;

// What one run of the specials step produced.
struct Outcome {
    // The step hands over what it makes in these lists and use() adds none of it to the world, so
    // a test may hold a reference to world.ships[0] across calls.
    std::vector<TickEvent> events;
    std::vector<Projectile> dropped;
    std::vector<Ship> launched;
};

// Runs the specials step of ship `index`, using slot `slot` when given.
Outcome use(WorldState& world, const DefRegistry& r, std::optional<std::uint32_t> slot, bool fired = false,
            float dt = kDt, std::size_t index = 0) {
    Outcome out;
    // Overwritten on each call, so a slot given to an earlier call is not used again by a later
    // one that passes nullopt.
    world.ships[index].input.special = slot;
    update_ship_specials(world, r, index, fired, dt, out.events, out.dropped, out.launched);
    return out;
}

const TickEvent::SpecialUsed& special_used(const TickEvent& event) {
    return std::get<TickEvent::SpecialUsed>(event.value);
}

// The timer counts up towards the interval, so 2.9 of 3.0 is still cooling and 3.0 of 3.0 is
// ready. An interval of 0 means that no cooldown has been started.
bool cooling(const SpecialSlot& slot) { return slot.interval > 0.0f && slot.interval > slot.timer; }

// A ship of the "hull" at (100, 200), heading 0.5, speed 40, with the given
// specials and its next shot numbered 7.
WorldState world_with(const DefRegistry& r, const std::vector<std::string>& specials) {
    WorldState world;
    world.ships.push_back(ship(r, 3, 2, 100.0f, 200.0f, ShipKind::Remote, specials));
    Ship& s = world.ships[0];
    s.angle = 0.5f;
    s.speed = 40.0f;
    s.shot_seq = 7;
    return world;
}

TEST(ShipSpecials, FlaresPulsarsAndMinesDropWhereTheShipIs) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"flare", "pulsar", "mine"});
    world.ships[0].specials[0].count = 2;

    // The three uses share one ship, so they take shot numbers 7, 8 and 9 in this order and leave
    // 10 as the next.
    const Outcome flare = use(world, r, 0);
    const Outcome pulsar = use(world, r, 1);
    const Outcome mine = use(world, r, 2);
    const Ship& s = world.ships[0];
    EXPECT_FLOAT_EQ(s.energy, 70.0f);  // 10 + 20 + 0
    EXPECT_EQ(s.shot_seq, 10u);
    EXPECT_EQ(s.specials[0].count, 1u);
    // A use leaves the timer at 0 and sets the interval to the cooldown. Two more updates have run
    // since and it still reads 0: this step does not move it on.
    EXPECT_FLOAT_EQ(s.specials[0].timer, 0.0f);
    EXPECT_FLOAT_EQ(s.specials[0].interval, 3.0f);
    EXPECT_FLOAT_EQ(s.specials[1].interval, 5.0f);

    // The event and the dropped projectile carry the same id, so a reader can match one to the
    // other.
    const FireId first{IdOwner{IdOwner::Player{3}}, 7};
    ASSERT_EQ(flare.events.size(), 1u);
    EXPECT_EQ(flare.events[0],
              (TickEvent{TickEvent::SpecialUsed{first, player(3), "flare", 100.0f, 200.0f, 40.0f, 0.5f}}));

    struct Dropped {
        const char* name;
        const Outcome& outcome;
        std::uint32_t seq;
        float angle;
        float lifetime;
        float radius;
        ProjectileBehavior behavior;
    };
    const Dropped cases[] = {
        {"flare", flare, 7, 0.5f, 10.0f, 0.0f, {ProjectileBehavior::Flare{0.5f, 1.0f, 0.0f}}},
        {"pulsar", pulsar, 8, 0.5f, 2.0f, 20.0f, {ProjectileBehavior::Pulse{20.0f, 65.0f, 150.0f, {}}}},
        {"mine", mine, 9, 0.0f, 5.0f, 12.0f, {ProjectileBehavior::Mine{true, 1.0f}}},
    };
    for (const Dropped& c : cases) {
        ASSERT_EQ(c.outcome.dropped.size(), 1u) << c.name;
        const Projectile& p = c.outcome.dropped[0];
        EXPECT_EQ(p.id, (FireId{IdOwner{IdOwner::Player{3}}, c.seq})) << c.name;
        EXPECT_EQ(p.def_id, c.name);
        EXPECT_EQ(p.owner, player(3)) << c.name;
        EXPECT_EQ(p.team, 2u) << c.name;
        EXPECT_EQ(p.x, 100.0f) << c.name;
        EXPECT_EQ(p.y, 200.0f) << c.name;
        EXPECT_EQ(p.speed, 0.0f) << c.name;
        EXPECT_EQ(p.age, 0.0f) << c.name;
        EXPECT_EQ(p.angle, c.angle) << c.name;
        EXPECT_EQ(p.lifetime, c.lifetime) << c.name;
        EXPECT_EQ(p.radius, c.radius) << c.name;
        EXPECT_EQ(p.behavior, c.behavior) << c.name;
        EXPECT_FLOAT_EQ(special_used(c.outcome.events.at(0)).speed, 40.0f) << c.name;
    }
    EXPECT_EQ(mine.dropped[0].damage, (DamageValues{0.0f, 0.0f, 0.0f, 500.0f}));
    EXPECT_EQ(flare.dropped[0].damage, (DamageValues{}));
}

TEST(ShipSpecials, OneShotSpecialsNeedChargesEnergyAndNoCooldown) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        std::uint32_t count;
        float energy;
        float timer;
        float interval;
        bool used;
    };
    // A flare costs 10 energy, so 10.0 is just enough and 9.99 is refused. The rows with timer 999
    // and interval 0 have no cooldown, which leaves charges or energy as the one thing that
    // decides.
    const Case cases[] = {
        {"ready", 1, 10.0f, 0.0f, 0.0f, true},
        {"exact_energy", 1, 10.0f, 999.0f, 0.0f, true},
        {"short_of_energy", 1, 9.99f, 999.0f, 0.0f, false},
        {"no_charges", 0, 100.0f, 999.0f, 0.0f, false},
        {"cooling", 1, 100.0f, 2.9f, 3.0f, false},
        {"cooled_down", 1, 100.0f, 3.0f, 3.0f, true},
    };
    for (const Case& c : cases) {
        WorldState world = world_with(r, {"flare"});
        Ship& s = world.ships[0];
        s.energy = c.energy;
        s.specials[0].count = c.count;
        s.specials[0].timer = c.timer;
        s.specials[0].interval = c.interval;
        const Outcome out = use(world, r, 0);
        EXPECT_EQ(out.events.size(), c.used ? 1u : 0u) << c.name;
        EXPECT_EQ(out.dropped.size(), c.used ? 1u : 0u) << c.name;
        // A refused use must not take a shot number, or the ids that follow would have a gap.
        EXPECT_EQ(world.ships[0].shot_seq, c.used ? 8u : 7u) << c.name;
    }
}

TEST(ShipSpecials, UseNeedsStructureAndASlotThatExists) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"flare"});
    EXPECT_TRUE(use(world, r, 1).events.empty());
    // The greatest 32-bit number: a bound check that adds one to it would wrap to 0 and let it
    // through.
    EXPECT_TRUE(use(world, r, 0xFFFF'FFFFu).events.empty());
    world.ships[0].structure = 0.0f;
    EXPECT_TRUE(use(world, r, 0).events.empty());
    EXPECT_EQ(world.ships[0].energy, 100.0f);
}

// The whole tick: the specials step runs for a stunned ship too.
TEST(ShipSpecials, StunnedShipStillUsesSpecials) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"flare"});
    world.ships[0].stun_timer = 2.0f;
    world.ships[0].input.special = 0;
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(special_used(events[0]).special_type, "flare");
    ASSERT_EQ(world.projectiles.size(), 1u);
}

TEST(ShipSpecials, RechargesConvertAllEnergyAndCoolTheirWholeKind) {
    const DefRegistry r = registry();
    // The kinds alternate so that using slot 2 shows whether the cooldown reaches slot 0 and
    // passes over slot 1.
    WorldState world = world_with(r, {"reshield", "restruct", "reshield"});
    Ship& s = world.ships[0];
    s.shield = 10.0f;
    s.structure = 30.0f;
    s.energy = 40.0f;

    const Outcome shield = use(world, r, 2);
    ASSERT_EQ(shield.events.size(), 1u);
    EXPECT_EQ(special_used(shield.events[0]).speed, 0.0f);
    EXPECT_FLOAT_EQ(s.shield, 30.0f);  // 10 + 40 x 0.5
    EXPECT_EQ(s.energy, 0.0f);
    EXPECT_TRUE(cooling(s.specials[0])) << "every recharge of the kind cools";
    EXPECT_TRUE(cooling(s.specials[2]));
    EXPECT_FALSE(cooling(s.specials[1]));
    EXPECT_FLOAT_EQ(s.specials[0].interval, 10.0f);
    EXPECT_EQ(s.specials[0].count, s.specials[0].max_count) << "recharges use no charges";

    // Without energy nothing happens and no cooldown starts.
    EXPECT_TRUE(use(world, r, 1).events.empty());
    EXPECT_FALSE(cooling(s.specials[1]));

    s.energy = 40.0f;
    ASSERT_EQ(use(world, r, 1).events.size(), 1u);
    EXPECT_FLOAT_EQ(s.structure, 100.0f) << "30 + 80 capped at the hull's maximum";
    // All 40 energy goes although 35 would have filled the hull (30 + 35 x 2 = 100); what is over
    // is lost.
    EXPECT_EQ(s.energy, 0.0f);
    EXPECT_FLOAT_EQ(s.specials[1].interval, 15.0f);
}

TEST(ShipSpecials, CloakAndStealthShareTheTimedSlot) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"stealth", "cloak"});
    Ship& s = world.ships[0];

    const Outcome on = use(world, r, 0);
    ASSERT_EQ(on.events.size(), 1u);
    EXPECT_EQ(special_used(on.events[0]).speed, 0.0f);
    EXPECT_TRUE(s.stealth_active);
    EXPECT_FALSE(s.cloak_active);
    EXPECT_EQ(s.active_special, "stealth");
    EXPECT_EQ(s.timed_slot, 0u);
    EXPECT_FLOAT_EQ(s.timed_remaining, 20.0f - kDt) << "its upkeep starts in the same update";
    EXPECT_FLOAT_EQ(s.timed_check_timer, 2.0f - kDt);
    EXPECT_FLOAT_EQ(s.timed_period, 2.0f);
    EXPECT_EQ(s.energy, 100.0f) << "switching on is free; the ship update drains it";

    EXPECT_TRUE(use(world, r, 1).events.empty()) << "a cloak cannot start while stealth runs";
    EXPECT_FALSE(s.cloak_active);

    EXPECT_TRUE(use(world, r, 0).events.empty()) << "using the running slot switches it off silently";
    EXPECT_FALSE(s.stealth_active);
    EXPECT_EQ(s.active_special, std::nullopt);
    EXPECT_EQ(s.timed_slot, std::nullopt);
    EXPECT_EQ(s.timed_remaining, 0.0f);
    EXPECT_EQ(s.timed_check_timer, 0.0f);

    // The cloak has not run yet, so its cooldown is set by hand. It is over as soon as the timer
    // equals the interval.
    s.specials[1].timer = 1.0f;
    s.specials[1].interval = 3.0f;
    EXPECT_TRUE(use(world, r, 1).events.empty()) << "a cooling cloak cannot start";
    s.specials[1].timer = 3.0f;
    EXPECT_EQ(use(world, r, 1).events.size(), 1u);
    EXPECT_TRUE(s.cloak_active);
}

TEST(ShipSpecials, CloakEndsWhenItsTimeRunsOut) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"cloak"});
    use(world, r, 0, false, 0.5f);  // on, and the first half second
    // Only the specials step runs here and it drains no energy for a running cloak, so the checks
    // do not fail for lack of it. Steps of 0.5 add up without rounding error: 17 updates make
    // exactly 8.5 s, and the one after this loop reaches 9.
    for (int i = 1; i < 17; ++i) use(world, r, std::nullopt, false, 0.5f);
    EXPECT_TRUE(world.ships[0].cloak_active) << "8.5 s into a 9 s cloak";
    use(world, r, std::nullopt, false, 0.5f);
    EXPECT_FALSE(world.ships[0].cloak_active);
    EXPECT_EQ(world.ships[0].active_special, std::nullopt);
}

// Each check survives with the special's chance; the draws come from the
// thread's generator, one per check.
TEST(ShipSpecials, EachTimedCheckMaySwitchTheCloakOff) {
    const DefRegistry r = registry();
    // Seeds whose cloaks end at the 1st, 2nd, 3rd, 6th and 7th check.
    for (const std::uint64_t seed : {1u, 6u, 3u, 25u, 23u}) {
        // A second generator with the same seed foretells the draws: a check is passed while the
        // draw is below 0.5, and the first draw of 0.5 or more ends the cloak.
        Wyrand predicted(seed);
        int expected_checks = 1;
        while (predicted.next_f32() < 0.5f) ++expected_checks;

        WorldState world = world_with(r, {"flaky_cloak"});
        // Has to come after the last other use of the thread's generator and before the first
        // update, or the draws would no longer line up with the predicted ones.
        reseed_thread_rng(seed);
        use(world, r, 0, false, 1.0f);  // first check due in 2 s, so after the next update
        int updates = 0;
        while (world.ships[0].cloak_active && updates < 200) {
            use(world, r, std::nullopt, false, 1.0f);
            ++updates;
        }
        // Checks fall on updates 1, 3, 5, ...: the k-th check on update 2k - 1.
        EXPECT_EQ(updates, 2 * expected_checks - 1) << seed;
    }
}

TEST(ShipSpecials, TimedCheckFailsWithoutAPeriodsEnergyAndDrawsNothing) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"cloak"});
    use(world, r, 0);
    world.ships[0].energy = 9.5f;
    reseed_thread_rng(77);
    // The first check is 1.9 s away, 2.0 less the 0.1 of the first update, so this one update
    // reaches it. The 9.5 energy left does not cover another period.
    use(world, r, std::nullopt, false, 2.0f);
    EXPECT_FALSE(world.ships[0].cloak_active);
    EXPECT_EQ(world.ships[0].timed_check_timer, 0.0f);
    // Any draw made by the check would put the thread's generator one number ahead of this one.
    Wyrand fresh(77);
    EXPECT_EQ(thread_rng().next_u64(), fresh.next_u64()) << "a failed energy check draws no number";
}

TEST(ShipSpecials, FiringRevealsACloakedShipDroppingAMineDoesNot) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"cloak", "mine"});
    use(world, r, 0);
    use(world, r, 1);
    EXPECT_TRUE(world.ships[0].cloak_active);
    use(world, r, std::nullopt, true);
    EXPECT_FALSE(world.ships[0].cloak_active);

    // Switched on in an update that also fires: off again at once, after
    // the use was reported.
    EXPECT_EQ(use(world, r, 0, true).events.size(), 1u);
    EXPECT_FALSE(world.ships[0].cloak_active);
}

// The whole tick: a gun shot ends the cloak in the update that fires it.
TEST(ShipSpecials, FiringAGunInTheTickEndsTheCloak) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 3, 2, 100.0f, 200.0f, ShipKind::Remote, {"cloak"}, "gunship"));
    world.ships[0].input.special = 0;
    world.tick(r, SimConfig{}, kDt);
    ASSERT_TRUE(world.ships[0].cloak_active);
    // Left set, this input would use the running slot again and switch the cloak off by itself,
    // and the test would pass without the shot doing anything.
    world.ships[0].input.special.reset();
    world.ships[0].input.fire_gun = true;
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<TickEvent::GunFired>(events[0].value));
    EXPECT_FALSE(world.ships[0].cloak_active);
}

TEST(ShipSpecials, DetectorTogglesAndNeedsEnergyAtEachCheck) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"detector", "detector"});
    Ship& s = world.ships[0];

    ASSERT_EQ(use(world, r, 0, false, 0.5f).events.size(), 1u);
    EXPECT_TRUE(s.detector_active);
    EXPECT_EQ(s.detector_slot, 0u);
    // The 4 s period less this update's 0.5. The refused use below takes another 0.5, and the 3 s
    // update after it brings the timer to exactly 0.
    EXPECT_EQ(s.detector_check_timer, 3.5f);
    EXPECT_TRUE(use(world, r, 1, false, 0.5f).events.empty()) << "a second detector cannot start";
    EXPECT_EQ(s.detector_slot, 0u);

    // A check with enough energy starts the next period.
    use(world, r, std::nullopt, false, 3.0f);
    EXPECT_TRUE(s.detector_active);
    EXPECT_FLOAT_EQ(s.detector_check_timer, 4.0f);
    // A check without a period's energy switches it off.
    s.energy = 9.0f;
    use(world, r, std::nullopt, false, 4.0f);
    EXPECT_FALSE(s.detector_active);
    EXPECT_EQ(s.detector_slot, std::nullopt);
    EXPECT_EQ(s.detector_check_timer, 0.0f);

    s.energy = 100.0f;
    use(world, r, 1);
    EXPECT_EQ(s.detector_slot, 1u);
    EXPECT_TRUE(use(world, r, 1).events.empty());
    EXPECT_FALSE(s.detector_active) << "using the running slot switches it off silently";
}

TEST(ShipSpecials, RapidMissilesStartEvenWhileCooling) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"rapid", "rapid"});
    Ship& s = world.ships[0];
    // A timer at 0 of 5 s would refuse a flare or a cloak, but a rapid slot pays no heed to its
    // cooldown.
    s.specials[0].timer = 0.0f;
    s.specials[0].interval = 5.0f;

    ASSERT_EQ(use(world, r, 0).events.size(), 1u);
    EXPECT_TRUE(s.rapid_missile_active);
    EXPECT_EQ(s.rapid_slot, 0u);
    EXPECT_FLOAT_EQ(s.rapid_check_timer, 1.0f - kDt);
    EXPECT_TRUE(use(world, r, 1).events.empty()) << "another rapid slot does nothing while one runs";
    EXPECT_EQ(s.rapid_slot, 0u);
    EXPECT_TRUE(use(world, r, 0).events.empty());
    EXPECT_FALSE(s.rapid_missile_active);
    EXPECT_EQ(s.rapid_slot, std::nullopt);
    EXPECT_EQ(s.rapid_check_timer, 0.0f);
}

// A snapshot may name a toggle slot that the ship does not have: such a
// toggle is not running, costs nothing, and its upkeep switches it off.
TEST(ShipSpecials, ToggleSlotNamingNoSlotIsSwitchedOff) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"detector"});
    Ship& s = world.ships[0];
    s.detector_active = true;
    s.detector_slot = 5;
    // With 3 s to go no check is due in a tick of 0.1 s, so it must be the missing slot, not a
    // failed check, that switches the toggle off.
    s.detector_check_timer = 3.0f;
    s.rapid_missile_active = true;
    s.rapid_slot = 1;
    s.rapid_check_timer = 3.0f;
    s.input.special.reset();

    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(s.energy, 100.0f) << "nothing was drained";
    EXPECT_FALSE(s.detector_active);
    EXPECT_EQ(s.detector_slot, std::nullopt);
    EXPECT_FALSE(s.rapid_missile_active);
    EXPECT_EQ(s.rapid_slot, std::nullopt);
    EXPECT_EQ(s.rapid_check_timer, 0.0f);
}

TEST(ShipSpecials, HardShieldNeedsNoRunningProtection) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        float hardshield;
        float invuln;
        float energy;
        bool used;
    };
    // 50 energy is exactly the cost. The rows refused for running protection have 100, so energy
    // cannot be the cause.
    const Case cases[] = {
        {"ready", 0.0f, 0.0f, 50.0f, true},
        {"hard_shield_up", 0.05f, 0.0f, 100.0f, false},
        {"invulnerable", 0.0f, 1.0f, 100.0f, false},
        {"short_of_energy", 0.0f, 0.0f, 49.0f, false},
    };
    for (const Case& c : cases) {
        WorldState world = world_with(r, {"hardshield"});
        Ship& s = world.ships[0];
        s.hardshield_timer = c.hardshield;
        s.invuln_timer = c.invuln;
        s.energy = c.energy;
        EXPECT_EQ(use(world, r, 0).events.size(), c.used ? 1u : 0u) << c.name;
        if (c.used) {
            EXPECT_FLOAT_EQ(s.hardshield_timer, 2.0f - kDt) << "counted down at the end of the update";
            EXPECT_EQ(s.energy, 0.0f);
            EXPECT_FLOAT_EQ(s.specials[0].interval, 10.0f);
        } else {
            // A refused use does not stop the countdown. The 0.05 left is less than one update of
            // 0.1 and ends at 0, not below.
            EXPECT_FLOAT_EQ(s.hardshield_timer, std::fmax(c.hardshield - kDt, 0.0f)) << c.name;
        }
    }
}

TEST(ShipSpecials, JumpDriveNeedsNinetyFivePercentAndEmptiesTheCapacitor) {
    const DefRegistry r = registry();
    // With a capacity of 100, the limit lies at 95. A jump from 100 takes all of it, not just 95.
    for (const float energy : {94.99f, 95.0f, 100.0f}) {
        WorldState world = world_with(r, {"jump"});
        world.ships[0].energy = energy;
        const bool expected = energy >= 95.0f;
        EXPECT_EQ(use(world, r, 0).events.size(), expected ? 1u : 0u) << energy;
        EXPECT_EQ(world.ships[0].energy, expected ? 0.0f : energy);
        EXPECT_EQ(cooling(world.ships[0].specials[0]), expected);
    }
}

TEST(ShipSpecials, DroneSpecialLaunchesDronesAroundTheOwner) {
    const DefRegistry r = registry();
    // Slot 0 is not used in this test: its mere presence gives the drones their computer, which
    // the ones in DroneIdsSkipOneHundredThousand lack.
    WorldState world = world_with(r, {"drone_computer", "drones", "drones"});
    // The first three drone ids are taken, one of them by a ship of any kind.
    world.ships.push_back(ship(r, 50'000, 1, 0.0f, 0.0f));
    world.ships.push_back(drone(r, 50'001, 99, 0.0f, 0.0f));
    world.ships.push_back(drone(r, 50'002, 99, 0.0f, 0.0f));

    const Outcome out = use(world, r, 1);
    // Taken after the last push_back, which may move the ships and leave an older reference
    // dangling.
    const Ship& owner = world.ships[0];
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(special_used(out.events[0]).special_type, "drones");
    EXPECT_EQ(special_used(out.events[0]).speed, 0.0f);
    EXPECT_TRUE(owner.drones_out);
    EXPECT_EQ(owner.specials[1].count, owner.specials[1].max_count - 1);

    ASSERT_EQ(out.launched.size(), 3u);
    const float distance = 10.0f + 14.0f + 4.0f;
    for (std::uint32_t j = 0; j < 3; ++j) {
        const Ship& d = out.launched[j];
        // The drones split a full turn evenly, starting at the owner's heading: 0.5, about 2.59
        // and about 4.69 radians.
        const float phase = static_cast<float>(j) / 3.0f * kTau + 0.5f;
        EXPECT_EQ(d.id, 50'003u + j);
        EXPECT_EQ(d.kind, ShipKind::Ai);
        EXPECT_EQ(d.name, "ship 3 Drone " + std::to_string(j + 1));
        EXPECT_EQ(d.team, 2u);
        EXPECT_EQ(d.ship_def_id, "drone");
        EXPECT_EQ(d.guns.size(), 1u);
        EXPECT_FLOAT_EQ(d.x, 100.0f + std::cos(phase) * distance);
        EXPECT_FLOAT_EQ(d.y, 200.0f + std::sin(phase) * distance);
        // Compared exactly, so the phase above must be computed with the same operations in the
        // same order as the launch does.
        EXPECT_EQ(d.orbit_phase, phase);
        EXPECT_EQ(d.angle, 0.5f);
        EXPECT_EQ(d.speed, 40.0f);
        EXPECT_EQ(d.controller.drone_owner(), 3u);
        EXPECT_EQ(d.credit_to, player(3));
        EXPECT_EQ(d.drone_mode, DroneMode::Follow);
        EXPECT_EQ(d.drone_slot, j);
        EXPECT_EQ(d.drone_slots, 3u);
        EXPECT_TRUE(d.drone_computer);
        EXPECT_FLOAT_EQ(d.structure, 20.0f);
    }
    // The first drone sits straight ahead of the owner.
    EXPECT_FLOAT_EQ(out.launched[0].x, 100.0f + std::cos(0.5f) * distance);

    // The launched drones were not added to the world, so the refusal can only rest on state kept
    // in the owner, such as drones_out.
    EXPECT_TRUE(use(world, r, 2).events.empty()) << "no launch while drones are out, from any slot";
}

TEST(ShipSpecials, DroneIdsSkipOneHundredThousand) {
    const DefRegistry r = registry();
    WorldState world = world_with(r, {"drones"});
    // Takes the ids from 50,000 to 99,999. The id 100,000 stays free, yet the launch passes over
    // it and goes on at 100,001.
    for (std::uint64_t id = 50'000; id < 100'000; ++id) {
        Ship taken;
        taken.id = id;
        world.ships.push_back(std::move(taken));
    }
    const Outcome out = use(world, r, 0);
    ASSERT_EQ(out.launched.size(), 3u);
    EXPECT_EQ(out.launched[0].id, 100'001u);
    EXPECT_EQ(out.launched[1].id, 100'002u);
    EXPECT_EQ(out.launched[2].id, 100'003u);
    EXPECT_FALSE(out.launched[0].drone_computer);
}

// The whole tick: drones join the zone after the ship step, ids already
// taken by ships launched earlier in the same step are passed over.
TEST(ShipSpecials, DronesLaunchedInOneStepGetDistinctIds) {
    const DefRegistry r = registry();
    WorldState world;
    world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f, ShipKind::Remote, {"drones"}));
    world.ships.push_back(ship(r, 2, 1, 2000.0f, 1000.0f, ShipKind::Remote, {"drones"}));
    // Both ships launch in one step. The first three drones are not yet in world.ships when the
    // second ship searches, so the search has to look through those waiting to join as well.
    for (Ship& s : world.ships) s.input.special = 0;

    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, kDt);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(world.ships.size(), 8u);
    // Indices 2 to 4 are the drones of ship 1 with ids 50,000 to 50,002, and 5 to 7 those of ship
    // 2 with ids 50,003 to 50,005.
    for (std::uint64_t i = 0; i < 6; ++i) {
        EXPECT_EQ(world.ships[2 + i].id, 50'000u + i);
        EXPECT_EQ(world.ships[2 + i].controller.drone_owner(), i < 3 ? 1u : 2u);
    }
}

}  // namespace
}  // namespace vx
