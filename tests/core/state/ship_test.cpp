/*
 * Checks how a ship is built from a loadout and a registry, how it is reset on respawn, what its
 * fitting costs, and how its life state and ids are read. The fixture tests build a ship, change
 * it or the loadout, then compare members or the whole ship with values worked out by hand.
 * Respawn also draws from the thread's random generator, so its test seeds a second generator
 * alike and predicts the draws.
 */
#include "core/state/ship.hpp"

#include <gtest/gtest.h>

#include "core/def/registry.hpp"
#include "core/util/abort.hpp"
#include "core/util/rng.hpp"
#include "state_fixture.hpp"

namespace vx {
namespace {

// GoogleTest makes a new fixture object for every TEST_F, so a test may edit the loadout without
// affecting the next one.
class ShipTest : public ::testing::Test {
protected:
    DefRegistry registry = test::small_registry();
    ShipLoadout loadout = test::small_loadout();

    // Reads the loadout at the time of the call, so a test must make its loadout changes first.
    Ship build() const {
        return Ship(42, ShipKind::Remote, "Pilot", 3, loadout, 100.0f, 200.0f, registry);
    }
};

TEST_F(ShipTest, NewShipIsAtFullStrengthWithItsFitting) {
    const Ship ship = build();
    EXPECT_EQ(ship.id, 42u);
    EXPECT_EQ(ship.kind, ShipKind::Remote);
    EXPECT_EQ(ship.name, "Pilot");
    EXPECT_EQ(ship.team, 3);
    EXPECT_EQ(ship.ship_def_id, "tri");
    EXPECT_EQ(ship.shield_id, "shield");
    EXPECT_EQ(ship.capacitor_id, "cap");
    EXPECT_EQ(ship.generator_id, "gen");
    EXPECT_EQ(ship.x, 100.0f);
    EXPECT_EQ(ship.y, 200.0f);
    EXPECT_EQ(ship.angle, 0.0f);
    EXPECT_EQ(ship.speed, 0.0f);
    // Shield, structure and energy start at the maxima of the shield, hull and capacitor
    // definitions, which differ (50, 200, 80) so that a mix-up shows.
    EXPECT_EQ(ship.shield, 50.0f);
    EXPECT_EQ(ship.structure, 200.0f);
    EXPECT_EQ(ship.energy, 80.0f);

    // Three mount points, one loadout gun: the gun, then "laser" twice.
    ASSERT_EQ(ship.guns.size(), 3u);
    // Gun i sits at mount point i of the hull, and the mount points decide how many guns there
    // are, not the loadout.
    EXPECT_EQ(ship.guns[0], (GunMount{"blaster", 1.0f, 2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ship.guns[1], (GunMount{"laser", 3.0f, 4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ship.guns[2], (GunMount{"laser", 5.0f, 6.0f, 0.0f, 0.0f}));
    ASSERT_EQ(ship.turrets.size(), 1u);
    EXPECT_EQ(ship.turrets[0], (GunMount{"laser", -1.0f, -2.0f, 0.0f, 0.0f}));

    ASSERT_EQ(ship.racks.size(), 2u);
    // Construction takes the ammo from the loadout, 4 and 2 here. Respawn uses another rule,
    // capacity divided by banks.
    EXPECT_EQ(ship.racks[0], (MissileRack{"torpedo", 4, 0.0f, 0.0f}));
    EXPECT_EQ(ship.racks[1], (MissileRack{"torpedo", 2, 0.0f, 0.0f}));
    // Quantity 0 means 999 charges; a new special is ready at once.
    ASSERT_EQ(ship.specials.size(), 1u);
    EXPECT_EQ(ship.specials[0], (SpecialSlot{"cloak", SpecialKind::Cloak, 999, 999, 999.0f, 0.0f}));

    EXPECT_EQ(ship.drone_slots, 1);
    EXPECT_EQ(ship.drone_slot, 0);
    EXPECT_EQ(ship.drone_mode, DroneMode::Follow);
    EXPECT_EQ(ship.controller, ShipController{ShipController::Player{}});
    // The constructor uses fixed values, think timer 3 and skill 1, where respawn draws random
    // ones.
    EXPECT_EQ(ship.ai, (AiState{LifeState::Alive, std::nullopt, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                1.0f, 1.0f, 0}));
    EXPECT_EQ(ship.input, ShipInput{});
    EXPECT_TRUE(ship.is_alive());
    EXPECT_FALSE(ship.is_destroyed());

    // Everything not named above is zero, empty, absent or false.
    Ship rest = ship;
    Ship zero;
    // The members checked above are set back to their defaults on the copy, so the one comparison
    // at the end covers whatever was not checked. A new member with a non-default start value
    // would show up there, as long as the ship's equality includes it.
    rest.id = 0;
    rest.kind = zero.kind;
    rest.name.clear();
    rest.team = 0;
    rest.ship_def_id.clear();
    rest.shield_id.clear();
    rest.capacitor_id.clear();
    rest.generator_id.clear();
    rest.x = rest.y = rest.shield = rest.structure = rest.energy = 0.0f;
    rest.guns.clear();
    rest.turrets.clear();
    rest.racks.clear();
    rest.specials.clear();
    rest.drone_slots = 0;
    rest.ai = AiState{};
    EXPECT_EQ(rest, zero);
}

TEST_F(ShipTest, EmptyGunIdsAndSpecialQuantitiesAsGiven) {
    loadout.guns = {"", "blaster", "blaster", "blaster"};  // the fourth has no mount point
    loadout.turrets = {""};
    loadout.specials = {{"flare", 5}};
    const Ship ship = build();
    ASSERT_EQ(ship.guns.size(), 3u);
    // An empty id still takes up its mount and becomes "laser", so the blasters that follow are
    // not shifted forward.
    EXPECT_EQ(ship.guns[0].gun_id, "laser");
    EXPECT_EQ(ship.guns[1].gun_id, "blaster");
    EXPECT_EQ(ship.guns[2].gun_id, "blaster");
    EXPECT_EQ(ship.turrets[0].gun_id, "laser");
    // A quantity above 0 is used as it is, for both the current and the full count.
    EXPECT_EQ(ship.specials[0], (SpecialSlot{"flare", SpecialKind::Flare, 5, 5, 999.0f, 0.0f}));
}

TEST_F(ShipTest, UnknownDefinitionsAbortButTheGeneratorIsNotLookedUp) {
    loadout.generator_id = "no_such_generator";
    // The generator id is stored without a lookup, so a bad one goes unnoticed here.
    EXPECT_EQ(build().generator_id, "no_such_generator");

    // Starts from a new small_loadout() rather than the fixture's, whose generator id was changed
    // above, so that each case has one bad id only. Returns true only for the expected message; a
    // constructor that finishes gives false.
    const auto aborts = [&](auto change) {
        ShipLoadout bad = test::small_loadout();
        change(bad);
        try {
            (void)Ship(1, ShipKind::Ai, "x", 0, bad, 0.0f, 0.0f, registry);
        } catch (const CoreAbort& abort) {
            return abort.message() == "Invalid definition ID.";
        }
        return false;
    };
    EXPECT_TRUE(aborts([](ShipLoadout& l) { l.ship_def_id = "nope"; }));
    EXPECT_TRUE(aborts([](ShipLoadout& l) { l.shield_id = "nope"; }));
    EXPECT_TRUE(aborts([](ShipLoadout& l) { l.capacitor_id = "nope"; }));
    EXPECT_TRUE(aborts([](ShipLoadout& l) { l.specials = {{"nope", 1}}; }));
}

// Every member that respawn should reset is first given some other value, along with several that
// must survive it, such as the controller, credit, drone slots, shot sequence and keys.
TEST_F(ShipTest, RespawnRestoresStrengthAndDrawsTheAiValuesInOrder) {
    Ship ship = build();
    ship.controller = ShipController{ShipController::Drone{7}};
    ship.credit_to = CombatId{CombatId::Player{7}};
    ship.drone_computer = true;
    ship.drone_slot = 2;
    ship.drone_slots = 3;
    ship.shot_seq = 55;
    ship.keys = "wasd";
    ship.shield = 1.0f;
    ship.structure = -4.0f;
    ship.energy = 2.0f;
    ship.speed = 90.0f;
    ship.guns[0].timer = 0.1f;
    ship.guns[0].interval = 0.5f;
    ship.turrets[0].interval = 0.5f;
    ship.racks[0] = {"torpedo", 0, 0.2f, 1.5f};
    ship.specials[0].count = 1;
    ship.specials[0].interval = 4.0f;
    ship.active_special = "cloak";
    ship.cloak_active = ship.stealth_active = ship.detector_active = true;
    ship.rapid_missile_active = ship.drones_out = ship.missile_latch = true;
    ship.timed_slot = ship.detector_slot = ship.rapid_slot = 0u;
    ship.lock = 9u;
    ship.last_attacker = CombatId{CombatId::Ai{3}};
    ship.timed_check_timer = ship.timed_remaining = ship.timed_period = 1.0f;
    ship.detector_check_timer = ship.detector_period = ship.rapid_check_timer = ship.rapid_period =
        1.0f;
    ship.hardshield_timer = ship.stun_timer = ship.disable_timer = ship.invuln_timer = 1.0f;
    ship.combat_timer = ship.respawn_timer = ship.orbit_phase = 1.0f;
    ship.next_rack = 1;
    ship.drone_mode = DroneMode::Attack;
    ship.ai.life = LifeState::Destroyed;
    ship.ai.target = CombatId{CombatId::Ai{3}};
    ship.ai.counter = 12;
    ship.ai.goal_x = ship.ai.hold_timer = 5.0f;
    ship.input.fire_gun = true;
    ship.input.turn = 1.0f;

    // Copied after the changes and before the respawn. Any member not overwritten in the copy
    // below is thereby required to keep its value.
    Ship expected = ship;
    // Both generators start from the same seed, and nothing may draw from the thread's generator
    // between here and the respawn, or the predictions would be off.
    reseed_thread_rng(0x5eed);
    Wyrand reference(0x5eed);
    // Separate statements fix the order of the draws: float, bool, float. Swapping them would give
    // other values from the same seed.
    const float r1 = reference.next_f32();
    const bool bit = reference.next_bool();
    const float r2 = reference.next_f32();

    ship.respawn(registry, 10.0f, 20.0f, 1.5f);

    expected.x = 10.0f;
    expected.y = 20.0f;
    expected.angle = 1.5f;
    expected.speed = 0.0f;
    expected.shield = 50.0f;
    expected.structure = 200.0f;
    expected.energy = 80.0f;
    // Weapon timers come back as 99, unlike in a new ship, where guns and racks start at 0 and
    // specials at 999.
    for (GunMount& m : expected.guns) m.timer = 99.0f, m.interval = 0.0f;
    for (GunMount& m : expected.turrets) m.timer = 99.0f, m.interval = 0.0f;
    // 10 missiles over 3 banks: 3 each, whatever the loadout gave.
    for (MissileRack& r : expected.racks) r.timer = 99.0f, r.interval = 0.0f, r.ammo = 3;
    // The count returns to the slot's full count of 999, not to the loadout's 0.
    expected.specials[0].count = 999;
    expected.specials[0].timer = 99.0f;
    expected.specials[0].interval = 0.0f;
    expected.active_special.reset();
    expected.cloak_active = expected.stealth_active = expected.detector_active = false;
    expected.rapid_missile_active = expected.drones_out = expected.missile_latch = false;
    expected.timed_slot = expected.detector_slot = expected.rapid_slot = expected.lock =
        std::nullopt;
    expected.last_attacker.reset();
    expected.timed_check_timer = expected.timed_remaining = expected.timed_period = 0.0f;
    expected.detector_check_timer = expected.detector_period = 0.0f;
    expected.rapid_check_timer = expected.rapid_period = 0.0f;
    expected.hardshield_timer = expected.stun_timer = expected.disable_timer =
        expected.invuln_timer = 0.0f;
    expected.combat_timer = expected.respawn_timer = expected.orbit_phase = 0.0f;
    expected.next_rack = 0;
    expected.drone_mode = DroneMode::Follow;
    // With r1 = 0.5 the think timer is 4.5, and with r2 = 0.5 the skill is 1.65. The 10 and 20 are
    // the respawn position, which the constructor does not copy into these fields.
    expected.ai = AiState{LifeState::Alive,
                          std::nullopt,
                          3.0f + 3.0f * r1,
                          0.0f,
                          0.0f,
                          0.0f,
                          10.0f,
                          20.0f,
                          bit ? 1.0f : -1.0f,
                          0.8f + 1.7f * r2,
                          0};
    expected.input = ShipInput{};
    EXPECT_EQ(ship, expected);

    EXPECT_GE(ship.ai.think_timer, 3.0f);
    EXPECT_LT(ship.ai.think_timer, 6.0f);
    EXPECT_GE(ship.ai.skill, 0.8f);
    EXPECT_LT(ship.ai.skill, 2.5f);
    // The three draws, and nothing else, came from the thread's generator.
    EXPECT_EQ(thread_rng().next_u64(), reference.next_u64());
}

// The "bankless" hull keeps a capacity of 10 but has 0 banks, so the division has no answer and
// the ammo must be 0 instead.
TEST_F(ShipTest, RespawnWithoutMissileBanksEmptiesTheRacks) {
    loadout.ship_def_id = "bankless";
    Ship ship = build();
    ship.respawn(registry, 0.0f, 0.0f, 0.0f);
    for (const MissileRack& rack : ship.racks) EXPECT_EQ(rack.ammo, 0u);
}

TEST_F(ShipTest, RespawnAbortsOnAnUnknownDefinition) {
    Ship ship = build();
    // Changed after the build, so the abort can only come from respawn looking the id up again.
    ship.capacitor_id = "gone";
    EXPECT_THROW(ship.respawn(registry, 0.0f, 0.0f, 0.0f), CoreAbort);
}

TEST_F(ShipTest, LoadoutPriceCountsEveryMountRackAndSpecialOnce) {
    Ship ship = build();
    // hull 1000 + shield 20 + capacitor 30 + generator 40, guns blaster 11
    // and laser 7 twice, turret laser 7, two torpedo racks 3 each, cloak 100.
    EXPECT_EQ(ship.loadout_price(registry), 1228);
    // Price is per slot: an empty rack or a partly used special costs as much as a full one.
    ship.racks[0].ammo = 0;
    ship.specials[0].count = 1;
    EXPECT_EQ(ship.loadout_price(registry), 1228);
    // An unknown missile adds nothing to the price, while an unknown gun aborts.
    ship.racks.push_back({"unknown_missile", 1, 0.0f, 0.0f});
    EXPECT_EQ(ship.loadout_price(registry), 1228);
    ship.guns[0].gun_id = "unknown_gun";
    EXPECT_THROW(ship.loadout_price(registry), CoreAbort);
}

TEST(ShipTerms, AliveDestroyedCombatIdAndLockKey) {
    Ship ship;
    ship.structure = 1.0f;
    EXPECT_TRUE(ship.is_alive());
    ship.structure = 0.0f;  // dying, but not yet destroyed
    EXPECT_FALSE(ship.is_alive());
    EXPECT_FALSE(ship.is_destroyed());
    ship.structure = 10.0f;
    for (auto life : {LifeState{1}, LifeState{2}}) {  // states only the server uses
        ship.ai.life = life;
        EXPECT_TRUE(ship.is_alive());
    }
    // Structure is still 10 here, so the life state alone makes the ship count as not alive.
    ship.ai.life = LifeState::Destroyed;
    EXPECT_TRUE(ship.is_destroyed());
    EXPECT_FALSE(ship.is_alive());

    // The id needs more than 32 bits, which shows that the combat id keeps all of it while the
    // lock key drops the leading 1.
    ship.id = 0x1'2345'6789ULL;
    // Local and remote ships both map to the player alternative; only the AI kind gives the other
    // one.
    ship.kind = ShipKind::Local;
    EXPECT_EQ(ship.combat_id(), CombatId{CombatId::Player{0x1'2345'6789ULL}});
    ship.kind = ShipKind::Remote;
    EXPECT_EQ(ship.combat_id(), CombatId{CombatId::Player{0x1'2345'6789ULL}});
    ship.kind = ShipKind::Ai;
    EXPECT_EQ(ship.combat_id(), CombatId{CombatId::Ai{0x1'2345'6789ULL}});
    EXPECT_EQ(ship.lock_key(), 0x2345'6789u);
}

}  // namespace
}  // namespace vx
