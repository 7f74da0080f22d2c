/*
 * Pins down how drones are steered for one frame, by building a small zone by hand, running the
 * drone step on it and reading back the drone's input, mode and orbit phase. The cases follow a
 * drone from orbiting its owner, through attacking the ship its owner has locked, to flying home
 * or being lost while stunned. Most runs use a frame time of 0, so the orbit phase stands still
 * and the expected points can be worked out on paper. The drone step only sets inputs and states;
 * the last test adds a world tick to show the removal of a lost drone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/logic/ai/drone/drone_controller.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/math.hpp"
#include "tests/core/state/tick/fleet_fixture.hpp"

namespace vx {
namespace {

using namespace fleet_test;

constexpr std::uint64_t kOwner = 1;
constexpr std::uint64_t kDrone = 50'000;
constexpr std::uint64_t kEnemy = 2;
// Orbit radius of a "hull" owner's "drone": 10 + 14 + 4.
constexpr float kRadius = 28.0f;

// The owner at (1000, 1000), heading 0 and at rest, with its drone at
// index 1 (orbit phase 0, slot 0 of 1) and a live enemy at index 2 far
// from both. With dt 0 the drone's slot point is (1028, 1000).
WorldState zone(const DefRegistry& r) {
    // The order of these three pushes is fixed: the tests reach the owner, the drone and the enemy
    // as ships[0], ships[1] and ships[2], and further ships start at index 3.
    WorldState world;
    world.ships.push_back(ship(r, kOwner, 1, 1000.0f, 1000.0f));
    world.ships.push_back(drone(r, kDrone, kOwner, 1028.0f, 1000.0f));
    world.ships.push_back(ship(r, kEnemy, 2, 4000.0f, 4000.0f));
    return world;
}

// The reference points into the ship vector, so a test must add its extra ships before it takes
// one; a push_back may move the storage and leave the reference dangling.
Ship& the_drone(WorldState& world) { return world.ships[1]; }

// Runs the drone step with kOwner as the local player. With the default dt of 0 a test can call it
// repeatedly on one world without the slot moving on between calls.
void fly(WorldState& world, const DefRegistry& r, float dt = 0.0f) { world.run_drone_ai(r, kOwner, dt); }

TEST(DroneAi, FliesOnlyTheLocalPlayersDrones) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    world.ships.push_back(drone(r, kDrone + 1, kEnemy, 2000.0f, 2000.0f));
    // At x = 900 the drone is 128 units short of its slot, so a flown drone must thrust and its
    // input has to change.
    the_drone(world).x = 900.0f;
    const WorldState before = world;

    world.run_drone_ai(r, std::nullopt, 0.1f);
    EXPECT_TRUE(world == before) << "no local player, nothing changes";

    fly(world, r, 0.1f);
    EXPECT_EQ(world.ships[3], before.ships[3]) << "another player's drone is not flown here";
    EXPECT_NE(the_drone(world).input, before.ships[1].input);
}

// The drone gets a turn, a mode and a phase that differ from a fresh drone's, and the frame time
// is not 0, so a reset, a steering step or an advancing orbit would each break the final
// comparison.
TEST(DroneAi, DroneWithoutItsOwnerIsLeftAlone) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    world.ships.erase(world.ships.begin());  // the owner left
    // Erasing the owner moved the drone from index 1 to index 0, so the_drone would name the enemy
    // here.
    Ship& d = world.ships[0];
    d.input.turn = 0.7f;
    d.drone_mode = DroneMode::Attack;
    d.orbit_phase = 1.0f;
    const Ship before = d;
    fly(world, r, 0.1f);
    EXPECT_EQ(world.ships[0], before);
}

TEST(DroneAi, CollectsLiveDronesOfTheOwnerInListOrder) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    world.ships.push_back(drone(r, 60'000, kEnemy, 0.0f, 0.0f));
    world.ships.push_back(drone(r, 60'001, kOwner, 0.0f, 0.0f));
    world.ships.push_back(drone(r, 60'002, kOwner, 0.0f, 0.0f));
    world.ships.back().structure = 0.0f;
    // An entry pairs the index in the ship list with the owner's id. Index 3 belongs to the enemy
    // and index 5 has no structure left, which leaves 1 and 4.
    EXPECT_EQ(collect_owned_drones(world.ships, 0, world.ships.size(), kOwner),
              (std::vector<OwnedDrone>{{1, kOwner}, {4, kOwner}}));
    // Without an owner to filter by, drones of any owner are taken. Index 4 holds a live drone
    // too, so its absence shows that the end of the range is exclusive.
    EXPECT_EQ(collect_owned_drones(world.ships, 2, 4, std::nullopt), (std::vector<OwnedDrone>{{3, kEnemy}}));
}

TEST(DroneAi, OrbitPhaseAdvancesAndWraps) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    the_drone(world).orbit_phase = 6.0f;
    fly(world, r, 0.5f);
    // The orbit turns at 1.8 rad per second, so half a second adds 0.9. The sum of 6.9 is past a
    // full turn and wraps to about 0.617.
    EXPECT_FLOAT_EQ(the_drone(world).orbit_phase, std::fmod(6.0f + 0.9f, kTau));
}

// Distances and heading errors at the edges of the follow rules. The slot
// point is (1028, 1000); the drone sits `behind` units short of it on the
// x axis, heading `heading`.
TEST(DroneAi, FollowThrustAfterburnerAndDeadZone) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        float behind;
        float heading;
        float turn;
        float thrust;
        bool afterburner;
    };
    // The turn is twice the heading error, limited to 1 either way: an error of 0.02 gives 0.04,
    // an error of -2 gives -4 and is cut to -1. Errors below 0.02 give no turn at all. Thrust
    // needs a distance strictly above 30.
    const Case cases[] = {
        {"on_the_slot", 0.0f, 0.0f, 0.0f, 0.0f, false},
        {"exactly_30", 30.0f, 0.0f, 0.0f, 0.0f, false},
        {"just_beyond_30", 30.001f, 0.0f, 0.0f, 1.0f, false},
        {"beyond_afterburner_range", 42.01f, 0.0f, 0.0f, 1.0f, true},
        {"error_at_dead_zone_edge", 100.0f, -0.02f, 0.04f, 1.0f, true},
        {"error_inside_dead_zone", 100.0f, -0.0199f, 0.0f, 1.0f, true},
        {"large_error_saturates", 100.0f, 2.0f, -1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        WorldState world = zone(r);
        Ship& d = the_drone(world);
        d.x = 1028.0f - c.behind;
        d.angle = c.heading;
        // The missile and special inputs start out set, so the checks below prove that following
        // clears them and does not merely leave them alone.
        d.input.fire_missile = true;
        d.input.special = 0;
        fly(world, r);
        EXPECT_FLOAT_EQ(d.input.turn, c.turn) << c.name;
        EXPECT_EQ(d.input.thrust, c.thrust) << c.name;
        EXPECT_EQ(d.input.afterburner, c.afterburner) << c.name;
        EXPECT_FALSE(d.input.fire_gun) << c.name;
        EXPECT_FALSE(d.input.fire_missile) << c.name;
        EXPECT_EQ(d.input.special, std::nullopt) << c.name;
        EXPECT_EQ(d.drone_mode, DroneMode::Follow) << c.name;
    }
}

// Drones standing at the owner's centre head straight for their slots, so
// their turn (twice the heading error, unsaturated here) shows where the
// slots lie.
TEST(DroneAi, SlotsShareTheCircleAtEqualAngles) {
    const DefRegistry r = registry();
    // A slot count of 0 has to act like 1. The slot lies in direction 1.0 and the drone heads 0.9,
    // so the error of 0.1 gives a turn of 0.2 for both counts.
    for (const std::uint8_t slots : {1, 0}) {
        WorldState world = zone(r);
        Ship& d = the_drone(world);
        d.x = 1000.0f;
        d.y = 1000.0f;
        d.drone_slots = slots;
        d.orbit_phase = 1.0f;
        d.angle = 0.9f;
        fly(world, r);
        EXPECT_NEAR(d.input.turn, 0.2f, 1e-5f) << "slot 0 lies at the orbit phase; slots " << int{slots};
    }

    // Two drones with the same phase head for opposite points.
    WorldState world = zone(r);
    world.ships.push_back(drone(r, kDrone + 1, kOwner, 1000.0f, 1000.0f));
    // Index 2 is the enemy, so the two drones are at 1 and 3.
    for (const std::size_t i : {std::size_t{1}, std::size_t{3}}) {
        world.ships[i].x = 1000.0f;
        world.ships[i].y = 1000.0f;
        world.ships[i].drone_slots = 2;
        world.ships[i].orbit_phase = 0.0f;
    }
    world.ships[3].drone_slot = 1;
    world.ships[1].angle = 0.1f;
    // Slot 1 of 2 lies half a circle on, in direction pi. Heading 0.1 short of it gives a turn of
    // 0.2, while the first drone is 0.1 past direction 0 and turns back by the same amount.
    world.ships[3].angle = kPi - 0.1f;
    fly(world, r);
    EXPECT_NEAR(world.ships[1].input.turn, -0.2f, 1e-5f);
    EXPECT_NEAR(world.ships[3].input.turn, 0.2f, 1e-5f);
}

TEST(DroneAi, SlotLeadsAMovingOwner) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    world.ships[0].speed = 200.0f;  // 10 units ahead after 0.05 s
    Ship& d = the_drone(world);
    // The slot is expected at 1028 + 10 = 1038. Measured from the unmoved slot the drone would be
    // only 20.5 away and would not thrust, so this position tells the two apart.
    d.x = 1038.0f - 30.5f;
    fly(world, r);
    EXPECT_EQ(d.input.thrust, 1.0f) << "30.5 from the slot that moved 10 ahead";
    d.x = 1038.0f - 29.5f;
    fly(world, r);
    EXPECT_EQ(d.input.thrust, 0.0f);
}

// The enemy stands about 4243 units from the owner, far beyond the 1200 at which a running attack
// is called off, so that limit plays no part in starting one.
TEST(DroneAi, OwnersLockOnALiveShipStartsAnAttack) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        std::uint32_t lock;
        bool enemy_alive;
        DroneMode mode;
    };
    const Case cases[] = {
        {"live_ship", ship_lock_key(kEnemy), true, DroneMode::Attack},
        {"dead_ship", ship_lock_key(kEnemy), false, DroneMode::Follow},
        {"station", station_lock_key(3), true, DroneMode::Follow},
    };
    for (const Case& c : cases) {
        WorldState world = zone(r);
        world.stations.push_back(station(3, {}));
        world.ships[0].lock = c.lock;
        if (!c.enemy_alive) world.ships[2].structure = 0.0f;
        Ship& d = the_drone(world);
        d.x = 900.0f;
        // From here the enemy lies in direction 0.77, so steering at once would give a turn of
        // about -0.46. The expected 0 therefore shows that this frame does not steer yet.
        d.angle = 1.0f;
        fly(world, r, 0.1f);
        EXPECT_EQ(d.drone_mode, c.mode) << c.name;
        if (c.mode == DroneMode::Attack) {
            // Breaks formation straight ahead; steering starts next frame.
            EXPECT_EQ(d.input.turn, 0.0f);
            EXPECT_EQ(d.input.thrust, 1.0f);
            EXPECT_FALSE(d.input.afterburner);
            EXPECT_FALSE(d.input.fire_gun);
            EXPECT_FLOAT_EQ(d.orbit_phase, 0.18f);
        }
    }
}

// The enemy at (1200, 1000) heading `enemy_heading`; the drone at (1000,
// 1000) heading `heading` or at `x`. It steers for the enemy, thrusts for
// the point 100 behind it and fires only facing it within 0.2 rad and
// closer than 300.
TEST(DroneAi, AttackSteersChasesAndFiresOnlyWhenLinedUp) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        float x;
        float heading;
        float enemy_heading;
        bool fire;
        float thrust;
        float turn;
    };
    // With the enemy heading 0 the point behind it is (1100, 1000), where the drone needs no
    // thrust. Heading pi moves that point to (1300, 1000), so the same drone position is 200 short
    // of it. In the last case the enemy is 350 away, out of firing range.
    const Case cases[] = {
        {"lined_up", 1000.0f, 0.0f, 0.0f, true, 1.0f, 0.0f},
        {"at_the_trail_point", 1100.0f, 0.0f, 0.0f, true, 0.0f, 0.0f},
        {"trail_point_behind_a_turned_target", 1100.0f, 0.0f, kPi, true, 1.0f, 0.0f},
        {"off_by_0.25", 1000.0f, 0.25f, 0.0f, false, 1.0f, -0.5f},
        {"too_far", 850.0f, 0.0f, 0.0f, false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        WorldState world = zone(r);
        world.ships[2].x = 1200.0f;
        world.ships[2].y = 1000.0f;
        world.ships[2].angle = c.enemy_heading;
        world.ships[0].lock = ship_lock_key(kEnemy);
        Ship& d = the_drone(world);
        d.drone_mode = DroneMode::Attack;
        d.x = c.x;
        d.y = 1000.0f;
        d.angle = c.heading;
        fly(world, r);
        EXPECT_EQ(d.drone_mode, DroneMode::Attack) << c.name;
        EXPECT_EQ(d.input.fire_gun, c.fire) << c.name;
        EXPECT_EQ(d.input.thrust, c.thrust) << c.name;
        EXPECT_FLOAT_EQ(d.input.turn, c.turn) << c.name;
        EXPECT_TRUE(d.input.afterburner) << c.name;
    }
}

// The limit is measured from the owner at x = 1000, not from the drone, and 1200 itself still
// counts as inside.
TEST(DroneAi, AttackEndsWhenTheTargetIsGoneOrTooFarFromTheOwner) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        float enemy_x;
        bool alive;
        bool locked;
        DroneMode mode;
    };
    const Case cases[] = {
        {"within_leash", 2200.0f, true, true, DroneMode::Attack},
        {"beyond_leash", 2200.5f, true, true, DroneMode::Return},
        {"target_dead", 1100.0f, false, true, DroneMode::Return},
        {"lock_dropped", 1100.0f, true, false, DroneMode::Return},
    };
    for (const Case& c : cases) {
        WorldState world = zone(r);
        world.ships[2].x = c.enemy_x;
        world.ships[2].y = 1000.0f;
        // Death is set through the life state here and through the structure in the lock test;
        // either one must make the ship no target.
        if (!c.alive) world.ships[2].ai.life = LifeState::Destroyed;
        if (c.locked) world.ships[0].lock = ship_lock_key(kEnemy);
        Ship& d = the_drone(world);
        d.drone_mode = DroneMode::Attack;
        fly(world, r);
        EXPECT_EQ(d.drone_mode, c.mode) << c.name;
        // The drone sits right on its slot here and still ends in Return, so going on to Follow
        // takes a later frame.
        if (c.mode == DroneMode::Return) {
            EXPECT_EQ(d.input, (ShipInput{0.0f, 1.0f, false, false, std::nullopt, true, 0, std::nullopt,
                                          std::nullopt}))
                << c.name;
        }
    }
}

TEST(DroneAi, ReturningDroneFollowsAgainNearItsSlot) {
    const DefRegistry r = registry();
    for (const float behind : {49.9f, 50.0f}) {
        WorldState world = zone(r);
        Ship& d = the_drone(world);
        d.drone_mode = DroneMode::Return;
        d.x = 1028.0f - behind;
        fly(world, r);
        // The switch needs a distance strictly below 50. Either mode asks for full thrust and
        // afterburner this far out, so the checks below hold on both sides of the limit.
        EXPECT_EQ(d.drone_mode, behind < 50.0f ? DroneMode::Follow : DroneMode::Return) << behind;
        EXPECT_EQ(d.input.thrust, 1.0f);
        EXPECT_TRUE(d.input.afterburner);
        EXPECT_FALSE(d.input.fire_gun);
    }
    // A mode value no drone was given flies home like Return.
    WorldState world = zone(r);
    Ship& d = the_drone(world);
    d.drone_mode = static_cast<DroneMode>(7);
    d.x = 900.0f;
    fly(world, r);
    EXPECT_EQ(d.drone_mode, DroneMode::Return);
    EXPECT_TRUE(d.input.afterburner);
}

TEST(DroneAi, StunnedDroneWaitsAndComesHomeOrIsLost) {
    const DefRegistry r = registry();
    struct Case {
        const char* name;
        float distance;
        float stun;
        bool destroyed;
        DroneMode mode;
        float phase;
    };
    // The limit is 1000 units from the owner: at 999 the drone waits, at 1001 it is destroyed
    // before its phase or mode is touched. A stun no longer than the frame counts as ending in it,
    // so 0.1 already turns the mode to Return.
    const Case cases[] = {
        {"stun_goes_on", 999.0f, 0.5f, false, DroneMode::Attack, 0.18f},
        {"stun_ends_this_frame", 999.0f, 0.1f, false, DroneMode::Return, 0.18f},
        {"lost", 1001.0f, 0.1f, true, DroneMode::Attack, 0.0f},
    };
    for (const Case& c : cases) {
        WorldState world = zone(r);
        Ship& d = the_drone(world);
        d.drone_mode = DroneMode::Attack;
        d.x = 1000.0f + c.distance;
        d.stun_timer = c.stun;
        d.input.thrust = 1.0f;
        d.input.fire_gun = true;
        fly(world, r, 0.1f);
        EXPECT_EQ(d.is_destroyed(), c.destroyed) << c.name;
        EXPECT_EQ(d.drone_mode, c.mode) << c.name;
        EXPECT_FLOAT_EQ(d.orbit_phase, c.phase) << c.name;
        // No lock is set, so an unstunned drone in Attack would be thrusting home. An empty input
        // shows that the stun takes precedence over the modes.
        EXPECT_EQ(d.input, ShipInput{}) << c.name;
        EXPECT_EQ(d.stun_timer, c.stun) << "the ship update counts the stun down";
    }
}

// A lost drone leaves the zone in the next tick without a destruction
// event, and its owner may launch again.
TEST(DroneAi, LostDroneIsRemovedByTheNextTick) {
    const DefRegistry r = registry();
    WorldState world = zone(r);
    world.ships[0].drones_out = true;
    Ship& d = the_drone(world);
    // 1500 units from the owner, so the stunned drone is given up in this one frame, although its
    // stun would last longer.
    d.x = 2500.0f;
    d.stun_timer = 1.0f;
    fly(world, r, 0.1f);
    const std::vector<TickEvent> events = world.tick(r, SimConfig{}, 0.1f);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(world.ships.size(), 2u);
    // Removing the drone moved the enemy down to index 1, so references taken before the tick must
    // not be used after it.
    EXPECT_EQ(world.ships[1].id, kEnemy);
    EXPECT_FALSE(world.ships[0].drones_out);
}

}  // namespace
}  // namespace vx
