/*
 * Pins small rules of the game state: who counts as hostile, how lock keys are formed, how a
 * projectile is marked dead, and which number each union alternative and a few enumerators have.
 * The tests share no state and can run in any order. The union checks build one value per
 * alternative and read its variant index, so reordering a list fails here.
 */
#include <gtest/gtest.h>

#include <variant>

#include "core/state/lock_key.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/station.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick_event.hpp"

namespace vx {
namespace {

// In these cases 255 is hostile to nobody and wins over 0, which is otherwise hostile even to
// itself: {0, 0} is true but {255, 0} is false. Two other teams are hostile when they differ.
TEST(Teams, HostileRule) {
    struct Case {
        std::uint8_t a;
        std::uint8_t b;
        bool hostile;
    } cases[] = {
        {1, 2, true},    {1, 1, false},   {0, 0, true},    {0, 1, true},      {1, 0, true},
        {255, 1, false}, {1, 255, false}, {255, 0, false}, {255, 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(teams_hostile(c.a, c.b), c.hostile) << int(c.a) << " " << int(c.b);
}

TEST(LockKey, ShipsByLowBitsStationsWithTheTopBit) {
    // Only the low 32 bits survive, so ids that differ just in the upper half share a key.
    EXPECT_EQ(ship_lock_key(0xFFFF'FFFF'0000'0005ULL), 5u);
    EXPECT_EQ(station_lock_key(5), 0x8000'0005u);
    Station station;
    station.id.seq = 0x8000'0001u;  // the top bit is already set: unchanged
    EXPECT_EQ(station.lock_key(), 0x8000'0001u);
}

TEST(Projectile, DeadMarkerIsTheLargestFiniteFloat) {
    Projectile p;
    EXPECT_FALSE(p.is_dead());
    p.mark_dead();
    EXPECT_TRUE(p.is_dead());
    // The marker is finite, so unlike a NaN it compares equal to itself.
    EXPECT_EQ(p.age, 3.4028235e38f);
}

// The variant index is the value the wire carries, so the alternatives must
// stay in this order.
TEST(TaggedUnions, AlternativesAreInWireOrder) {
    using B = ProjectileBehavior;
    EXPECT_EQ((B{B::Bullet{}}.value.index()), 0u);
    EXPECT_EQ((B{B::Homing{}}.value.index()), 1u);
    EXPECT_EQ((B{B::Mine{}}.value.index()), 2u);
    EXPECT_EQ((B{B::Flare{}}.value.index()), 3u);
    EXPECT_EQ((B{B::Pulse{}}.value.index()), 4u);

    using C = ShipController;
    EXPECT_EQ((C{C::Player{}}.value.index()), 0u);
    EXPECT_EQ((C{C::Ai{}}.value.index()), 1u);
    EXPECT_EQ((C{C::Drone{3}}.value.index()), 2u);
    EXPECT_EQ((C{C::Drone{3}}.drone_owner()), 3u);
    // An empty optional, not owner 0, means the controller is no drone.
    EXPECT_FALSE((C{C::Ai{}}.drone_owner()).has_value());

    using E = TickEvent;
    EXPECT_EQ((E{E::GunFired{}}.value.index()), 0u);
    EXPECT_EQ((E{E::GunHit{}}.value.index()), 1u);
    EXPECT_EQ((E{E::MissileFired{}}.value.index()), 2u);
    EXPECT_EQ((E{E::MissileHit{}}.value.index()), 3u);
    EXPECT_EQ((E{E::SpecialUsed{}}.value.index()), 4u);
    EXPECT_EQ((E{E::ShipDestroyed{}}.value.index()), 5u);
    EXPECT_EQ((E{E::StationHostilesChanged{}}.value.index()), 6u);
    EXPECT_EQ((E{E::MissilesDecoyed{}}.value.index()), 7u);
    EXPECT_EQ((E{E::FlareExpired{}}.value.index()), 8u);
    EXPECT_EQ((E{E::MineHit{}}.value.index()), 9u);
    EXPECT_EQ((E{E::DebrisSpawned{}}.value.index()), 10u);
    EXPECT_EQ((E{E::DebrisRemoved{}}.value.index()), 11u);
    EXPECT_EQ((E{E::StationDestroyed{}}.value.index()), 12u);

    EXPECT_EQ(static_cast<int>(ShipKind::Ai), 2);
    EXPECT_EQ(static_cast<int>(LifeState::Destroyed), 3);
    EXPECT_EQ(static_cast<int>(DroneMode::Return), 2);
}

}  // namespace
}  // namespace vx
