/*
 * Checks how ships fire guns, turrets and missiles, and the geometry behind it. The fixture tests
 * set inputs on one fighter, run a full world tick and sort the returned events by kind, so
 * movement and the energy budget have already acted when the weapons fire. Guns and turrets draw
 * on the same energy, while missiles depend on rack ammo, reload timers and a latch that allows
 * one launch per press. mount_point and the intercept functions are also tested directly with
 * hand-worked numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/state/tick/intercept.hpp"
#include "core/state/tick/ships/ship_weapons.hpp"
#include "core/state/tick_event.hpp"
#include "tests/core/state/tick/tick_fixture.hpp"

namespace vx {
namespace {

using namespace tick_test;

constexpr float kDt = 0.1f;

// Picks the events of one kind in their original order; get_if gives null for the others, which
// are skipped. It returns copies, so the result stays valid when the argument is the temporary
// returned by tick().
template <class Event>
std::vector<Event> events_of(const std::vector<TickEvent>& events) {
    std::vector<Event> out;
    for (const TickEvent& event : events) {
        if (const auto* e = std::get_if<Event>(&event.value)) out.push_back(*e);
    }
    return out;
}

// One fighter of team 1 at (1000, 1000), heading 0, energy and shield full.
struct WeaponsTest : ::testing::Test {
    DefRegistry r = registry();
    WorldState world;
    Ship& me() { return world.ships[0]; }
    std::vector<TickEvent> tick() { return world.tick(r, SimConfig{}, kDt); }
    void SetUp() override { world.ships.push_back(ship(r, 1, 1, 1000.0f, 1000.0f)); }
};

// At heading 0 a positive oy lies behind the ship (100 - 10 = 90) and a positive ox lies towards
// +y (200 + 5 = 205). The last case uses both offsets at an oblique angle, where a swapped sine
// and cosine or a wrong sign would show.
TEST(MountPoint, RotatesTheOffsetWithTheHeading) {
    const DefRegistry r = registry();
    Ship s = ship(r, 1, 1, 100.0f, 200.0f);
    struct Case {
        float angle, ox, oy, x, y;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 10.0f, 90.0f, 200.0f},
        {0.0f, 5.0f, 0.0f, 100.0f, 205.0f},
        {1.5707964f, 0.0f, 10.0f, 100.0f - 10.0f * std::cos(1.5707964f), 200.0f - 10.0f * std::sin(1.5707964f)},
        {0.5f, 3.0f, 4.0f, 100.0f - 3.0f * std::sin(0.5f) - 4.0f * std::cos(0.5f),
         200.0f + 3.0f * std::cos(0.5f) - 4.0f * std::sin(0.5f)},
    };
    for (const Case& c : cases) {
        s.angle = c.angle;
        const auto [x, y] = mount_point(s, c.ox, c.oy);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

// Both guns draw their ids from the ship's shot_seq, which goes from 0 to 2. The shot speed of 120
// is the ship's 20 added to the gun's 100. The turret stays silent because no aim is set.
TEST_F(WeaponsTest, GunsFireFromTheirMountsWithSharedShotIds) {
    me().speed = 20.0f;
    me().input.fire_gun = true;
    const std::vector<TickEvent> events = tick();
    const auto fired = events_of<TickEvent::GunFired>(events);
    ASSERT_EQ(fired.size(), 2u);
    // Speed after this tick's coasting: 20; the ship moved 2 units first.
    const float expected_x[] = {1002.0f - 10.0f, 1002.0f + 10.0f};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fired[i].fire_id, (FireId{IdOwner{IdOwner::Player{1}}, static_cast<std::uint32_t>(i)}));
        EXPECT_EQ(fired[i].shooter, player(1));
        EXPECT_EQ(fired[i].gun_type, "gun");
        EXPECT_FLOAT_EQ(fired[i].x, expected_x[i]);
        EXPECT_FLOAT_EQ(fired[i].y, 1000.0f);
        EXPECT_FLOAT_EQ(fired[i].speed, 120.0f);
        EXPECT_FLOAT_EQ(fired[i].angle, 0.0f);
        EXPECT_FALSE(fired[i].is_turret);
    }
    EXPECT_EQ(me().shot_seq, 2u);
    EXPECT_FLOAT_EQ(me().energy, 89.5f);  // 100 - 0.5 upkeep - 2 x 5
    // Firing sets the timer to 0 and stores the wait in interval. The timer counts up, and the gun
    // is ready again when it reaches the interval.
    EXPECT_FLOAT_EQ(me().guns[0].timer, 0.0f);
    EXPECT_FLOAT_EQ(me().guns[0].interval, 0.5f);

    // The shots are at the end of the list, unmoved, with age 0.
    ASSERT_EQ(world.projectiles.size(), 2u);
    // The second shot is still at its mount, 1002 + 10. New projectiles are added after the tick's
    // projectile movement, so they start to fly in the next tick.
    const Projectile& p = world.projectiles[1];
    EXPECT_EQ(p.id.seq, 1u);
    EXPECT_EQ(p.owner, player(1));
    EXPECT_EQ(p.team, 1);
    EXPECT_FLOAT_EQ(p.x, 1012.0f);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_FLOAT_EQ(p.lifetime, 2.0f);
    EXPECT_FLOAT_EQ(p.radius, 2.0f);
    EXPECT_EQ(p.damage, (DamageValues{10.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(std::holds_alternative<ProjectileBehavior::Bullet>(p.behavior.value));
}

// Energy is checked gun by gun. 4.5 + 1 - 0.5 = 5 pays for the first gun and leaves nothing for
// the second, while 4.4 ends at 4.9 and pays for none. The timer advances before the check, so
// 0.45 + 0.1 passes 0.5 in the same tick.
TEST_F(WeaponsTest, GunsFireOnlyWhenReadyAndAffordable) {
    struct Case {
        const char* name;
        float energy;  // before the tick: +1 generator, -0.5 upkeep
        float timer;
        float interval;
        std::size_t shots;
    };
    const Case cases[] = {
        {"never fired: ready at once", 100.0f, 0.0f, 0.0f, 2},
        {"energy exactly the cost fires one", 4.5f, 0.0f, 0.0f, 1},
        {"energy below the cost fires none", 4.4f, 0.0f, 0.0f, 0},
        {"still cooling", 100.0f, 0.2f, 0.5f, 0},
        {"cooldown reached in this tick", 100.0f, 0.45f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, not per row, so the world is emptied and
        // refilled by hand.
        world = WorldState{};
        SetUp();
        me().energy = c.energy;
        for (GunMount& mount : me().guns) {
            mount.timer = c.timer;
            mount.interval = c.interval;
        }
        me().input.fire_gun = true;
        EXPECT_EQ(events_of<TickEvent::GunFired>(tick()).size(), c.shots) << c.name;
    }
}

// The energy is chosen so that free guns matter: at 5 each, the first would use up all 5.0 and
// silence both the second gun and the turret.
TEST_F(WeaponsTest, DroneComputerFreesGunsButNotTurrets) {
    me().drone_computer = true;
    me().energy = 4.5f;  // 5.0 after the generator and upkeep
    me().input.fire_gun = true;
    me().input.aim = 1.0f;
    const std::vector<TickEvent> events = tick();
    const auto fired = events_of<TickEvent::GunFired>(events);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_FALSE(fired[0].is_turret);
    EXPECT_FALSE(fired[1].is_turret);
    EXPECT_TRUE(fired[2].is_turret);
    // The drone computer also cuts the gun cooldown to a third, while the turret keeps its full
    // second.
    EXPECT_FLOAT_EQ(me().guns[0].interval, 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(me().turrets[0].interval, 1.0f);
    EXPECT_FLOAT_EQ(me().energy, 1.0f) << "the guns cost nothing, the turret its 4";
}

// A lock counts for turrets only if its target is among the ship's candidates, and a friendly ship
// is not. The turret then falls back to the input aim, and without one it holds its fire.
TEST_F(WeaponsTest, TurretsNeedAnAimAndUseTheInputAimWithoutAVisibleLock) {
    world.ships.push_back(ship(r, 2, 1, 1100.0f, 1000.0f));  // a friendly ship: never a candidate
    // No aim: silent.
    EXPECT_TRUE(tick().empty());
    // A lock that is not among the candidates gives no target: still silent.
    me().lock = 2;
    EXPECT_TRUE(tick().empty());
    // With an aim every turret fires at that angle.
    me().input.aim = 0.7f;
    const auto fired = events_of<TickEvent::GunFired>(tick());
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].is_turret);
    EXPECT_FLOAT_EQ(fired[0].angle, 0.7f);
    EXPECT_FLOAT_EQ(fired[0].speed, 200.0f);
    EXPECT_FLOAT_EQ(fired[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(fired[0].y, 1005.0f);
    EXPECT_FLOAT_EQ(world.projectiles.back().angle, 0.7f);
}

// The target crosses at 50 against a shot speed of 200, so the lead angle has a sine of 0.25,
// about 0.25 rad. That is far from the input aim of 0.7, so the result shows which of the two was
// used.
TEST_F(WeaponsTest, TurretsLeadAVisibleLockedTarget) {
    Ship target = ship(r, 2, 2, 1300.0f, 1000.0f);
    target.angle = 1.5707964f;  // flying along +y
    target.speed = 50.0f;
    world.ships.push_back(target);
    me().lock = 2;
    me().input.aim = 0.7f;  // ignored while the lock is visible
    const auto fired = events_of<TickEvent::GunFired>(tick());
    ASSERT_EQ(fired.size(), 1u);
    // The candidate is where the target stood as the tick started; the aim
    // is measured from the ship's centre with the turret gun's speed.
    const float expected = intercept_angle(1000.0f, 1000.0f, 1300.0f, 1000.0f, 50.0f * std::cos(1.5707964f),
                                           50.0f * std::sin(1.5707964f), 200.0f);
    EXPECT_FLOAT_EQ(fired[0].angle, expected);
    EXPECT_GT(fired[0].angle, 0.1f) << "leads the target upwards";
}

// When no meeting point exists, the aim falls back to the target's present position. At equal
// speeds the quadratic loses its squared term: approaching from 100 units at 100 each, they meet
// after 0.5 s at 50. In the crossing case the linear term is 0 too, so dividing by it must be
// avoided.
TEST(Intercept, AimsWhereTheShotMeetsTheTarget) {
    struct Case {
        const char* name;
        float px, py, vx, vy, speed;
        float aim_x, aim_y;
    };
    const Case cases[] = {
        {"stationary target: straight at it", 100.0f, 50.0f, 0.0f, 0.0f, 100.0f, 100.0f, 50.0f},
        {"target too fast to catch: straight at it", 100.0f, 0.0f, 200.0f, 0.0f, 100.0f, 100.0f, 0.0f},
        {"equal speeds, approaching: linear solution", 100.0f, 0.0f, -100.0f, 0.0f, 100.0f, 50.0f, 0.0f},
        {"equal speeds, receding: straight at it", 100.0f, 0.0f, 100.0f, 0.0f, 100.0f, 100.0f, 0.0f},
        {"equal speeds, crossing at the origin: straight at it", 100.0f, 0.0f, 0.0f, 100.0f, 100.0f, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const auto [x, y] = intercept_point(0.0f, 0.0f, c.px, c.py, c.vx, c.vy, c.speed);
        EXPECT_FLOAT_EQ(x, c.aim_x) << c.name;
        EXPECT_FLOAT_EQ(y, c.aim_y) << c.name;
    }
    // A crossing target: the shot and the target arrive at the aim point
    // at the same time.
    const auto [x, y] = intercept_point(10.0f, 20.0f, 110.0f, 20.0f, 0.0f, 10.0f, 100.0f);
    // The target moves only along y at 10 per second, so its flight time can be read back from the
    // aim point, here about 1.005 s. The shot's path must then be 100 times that long.
    const float t = (y - 20.0f) / 10.0f;
    EXPECT_GT(t, 0.0f);
    EXPECT_NEAR(std::hypot(x - 10.0f, y - 20.0f), 100.0f * t, 1e-3f);
    EXPECT_FLOAT_EQ(x, 110.0f);
}

// Three racks: 2, 0 and 2 missiles.
struct MissileTest : WeaponsTest {
    void SetUp() override {
        WeaponsTest::SetUp();
        me().racks = {MissileRack{"homer", 2, 0.0f, 0.0f}, MissileRack{"homer", 0, 0.0f, 0.0f},
                      MissileRack{"homer", 2, 0.0f, 0.0f}};
    }
    std::size_t press(bool held) {
        me().input.fire_missile = held;
        return events_of<TickEvent::MissileFired>(tick()).size();
    }
};

// A launch needs the button to have been up in an earlier tick. The search starts at next_rack and
// moves it to the one after the rack that fired: rack 2 of 3 gives 0. By the last press rack 0 has
// reloaded for 0.5 s and rack 2 for 0.2 s, both short of 1 s.
TEST_F(MissileTest, OnePressOneMissileRoundRobinSkippingEmptyRacks) {
    EXPECT_EQ(press(true), 1u);
    EXPECT_EQ(me().racks[0].ammo, 1u);
    EXPECT_EQ(me().next_rack, 1);
    EXPECT_EQ(press(true), 0u) << "held: no second launch";
    EXPECT_EQ(press(false), 0u);
    EXPECT_EQ(press(true), 1u) << "the empty rack 1 is passed over";
    EXPECT_EQ(me().racks[2].ammo, 1u);
    EXPECT_EQ(me().next_rack, 0);
    EXPECT_EQ(press(false), 0u);
    // Racks 0 and 2 are still reloading (cooldown 1 s): nothing launches
    // and the rotation stays.
    EXPECT_EQ(press(true), 0u);
    EXPECT_EQ(me().next_rack, 0);
}

// With the special running, one press empties a missile from each loaded and ready rack in the
// same tick. The search goes 1 (empty), 2, 0 and ends with next_rack at 0 + 1 = 1.
TEST_F(MissileTest, RapidMissilesLaunchFromEveryReadyRackAtOnePoint) {
    me().specials.push_back(SpecialSlot{"rapid", SpecialKind::RapidMissile, 1, 1, 999.0f, 0.0f});
    me().rapid_missile_active = true;
    me().rapid_slot = 0;
    me().next_rack = 7;  // beyond the racks: reduced modulo their number
    me().input.fire_missile = true;
    const auto fired = events_of<TickEvent::MissileFired>(tick());
    ASSERT_EQ(fired.size(), 2u);
    // One launch mount on the hull: both leave from it, rotated by the heading.
    for (const auto& event : fired) {
        EXPECT_FLOAT_EQ(event.x, 1000.0f);
        EXPECT_FLOAT_EQ(event.y, 1002.0f);
        EXPECT_FLOAT_EQ(event.speed, 50.0f);
        EXPECT_FALSE(event.target_id.has_value());
    }
    EXPECT_EQ(fired[0].fire_id.seq + 1, fired[1].fire_id.seq);
    EXPECT_EQ(me().racks[0].ammo, 1u);
    EXPECT_EQ(me().racks[2].ammo, 1u);
    // Racks 2 then 0 launched (the rotation started at 7 mod 3 = 1, empty).
    EXPECT_EQ(me().next_rack, 1);
}

// The launch takes whatever the lock names, friendly or not. An unknown key leaves the missile
// without a target but does not stop it.
TEST_F(MissileTest, HomingTargetComesFromTheLockWithoutATeamTest) {
    world.ships.push_back(ship(r, 2, 1, 1500.0f, 1000.0f));  // friendly
    world.stations.push_back(station(4, 2, 2000.0f, 2000.0f));
    struct Case {
        const char* name;
        const char* missile;
        std::uint32_t lock;
        std::optional<CombatId> target;
        std::optional<std::uint64_t> target_id;
    };
    // A station's key is its id with the top bit set, which keeps station 4 apart from a ship with
    // id 4. The event can carry only a player id, so a station target appears on the projectile
    // alone.
    const Case cases[] = {
        {"friendly ship locked by request", "homer", 2, player(2), 2},
        {"station: homes, but the event names no target", "homer", 4u | 0x8000'0000u,
         CombatId{CombatId::Station{world.stations[0].id}}, std::nullopt},
        {"straight missile: no target even with a lock", "rocket", 2, std::nullopt, std::nullopt},
        {"lock on nothing", "homer", 77, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        for (MissileRack& rack : me().racks) {
            rack = MissileRack{c.missile, 2, 0.0f, 0.0f};
        }
        me().lock = c.lock;
        me().input.fire_missile = true;
        // Clearing the latch stands in for releasing the button, and the refilled racks start with
        // timer and interval at 0, so each row launches at once.
        me().missile_latch = false;
        world.projectiles.clear();
        const auto fired = events_of<TickEvent::MissileFired>(tick());
        ASSERT_EQ(fired.size(), 1u) << c.name;
        EXPECT_EQ(fired[0].target_id, c.target_id) << c.name;
        EXPECT_EQ(fired[0].missile_type, c.missile) << c.name;
        const Projectile& missile = world.projectiles.back();
        const auto& homing = std::get<ProjectileBehavior::Homing>(missile.behavior.value);
        EXPECT_EQ(homing.target, c.target) << c.name;
        EXPECT_FLOAT_EQ(homing.turn_rate, 2.0f) << c.name;
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        EXPECT_EQ(missile.damage, c.missile == std::string("homer") ? (DamageValues{0.0f, 0.0f, 0.0f, 30.0f})
                                                                    : (DamageValues{}))
            << c.name;
    }
}

// Ownership and numbering differ on purpose here: hits are credited through the Ai identity, while
// the fire id uses a Player owner with the same number, 42.
TEST_F(WeaponsTest, AiShipsAndDisabledShips) {
    // An AI ship's shots are owned by its Ai identity but numbered as Player.
    world.ships[0] = ship(r, 42, 1, 1000.0f, 1000.0f, ShipKind::Ai);
    me().input.fire_gun = true;
    const auto fired = events_of<TickEvent::GunFired>(tick());
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].shooter, ai(42));
    EXPECT_EQ(fired[0].fire_id.owner, (IdOwner{IdOwner::Player{42}}));
    EXPECT_EQ(world.projectiles[0].owner, ai(42));

    // Disabled (weapons off by disable_timer): nothing fires, the missile
    // latch still follows the input.
    me().disable_timer = 1.0f;
    // This rack is loaded and has no reload time left, so only the disable timer holds the missile
    // back. Since the latch closes anyway, a button held through the disabled time does not launch
    // when weapons return; it has to be released first.
    me().racks = {MissileRack{"homer", 2, 0.0f, 0.0f}};
    me().input.fire_missile = true;
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(me().missile_latch);
}

}  // namespace
}  // namespace vx
