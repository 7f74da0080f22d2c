/*
 * Exercises WorldState::unknown_definition_ids, which reports ids in a world that the registry
 * cannot resolve, as pairs of kind and id. The fixture builds a populated zone from the built-in
 * registry; tests copy it, spoil chosen fields and compare the returned list exactly. The last
 * test links the check to the simulation: a spoiled zone goes through snapshot encoding and
 * decoding, the check names the bad hull, and ticking that world throws CoreAbort.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/def/registry.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/abort.hpp"
#include "tests/core/state/busy_zone_fixture.hpp"

namespace vx {
namespace {

using Kind = UnknownDefinitionId::Kind;

class UnknownDefinitionIds : public ::testing::Test {
  protected:
    // Has to stay above zone: members are initialised in declaration order, and zone's initialiser
    // takes this registry.
    const DefRegistry registry = DefRegistry::builtin();
    // Const, so a test must copy the zone before it can change a field.
    const WorldState zone = test::busy_zone(registry);
};

TEST_F(UnknownDefinitionIds, BusyZoneOfBuiltInContentPasses) {
    EXPECT_TRUE(zone.unknown_definition_ids(registry).empty());
    EXPECT_TRUE(WorldState{}.unknown_definition_ids(registry).empty());
}

TEST_F(UnknownDefinitionIds, EmptyShipSystemMountsPass) {
    // An empty shield, capacitor or generator id stands for an empty mount and is not reported.
    // Guns differ: the "empty gun" case in the next test expects an entry with an empty id.
    WorldState w = zone;
    w.ships[1].shield_id.clear();
    w.ships[1].capacitor_id.clear();
    w.ships[2].generator_id.clear();
    EXPECT_TRUE(w.unknown_definition_ids(registry).empty());
}

TEST_F(UnknownDefinitionIds, EveryIdTheTickResolvesIsChecked) {
    // One row per field: spoil damages a single field of a fresh copy, and expected is the one
    // entry that must result.
    struct Case {
        const char* what;
        std::function<void(WorldState&)> spoil;
        UnknownDefinitionId expected;
    };
    const std::string bad = "no_such_id";
    // The lambdas capture bad by reference, so it must outlive this table. The rows with "flare1"
    // and "drone" use ids meant for another kind of definition, which shows that an id has to
    // resolve under the kind its field calls for.
    const Case cases[] = {
        {"hull", [&](WorldState& w) { w.ships[1].ship_def_id = bad; }, {Kind::Ship, bad}},
        {"ship shield", [&](WorldState& w) { w.ships[1].shield_id = bad; }, {Kind::Shield, bad}},
        {"capacitor",
         [&](WorldState& w) { w.ships[1].capacitor_id = bad; },
         {Kind::Capacitor, bad}},
        {"generator",
         [&](WorldState& w) { w.ships[1].generator_id = bad; },
         {Kind::Generator, bad}},
        {"gun", [&](WorldState& w) { w.ships[0].guns.back().gun_id = bad; }, {Kind::Gun, bad}},
        {"empty gun",
         [&](WorldState& w) { w.ships[0].guns.back().gun_id.clear(); },
         {Kind::Gun, ""}},
        {"turret",
         [&](WorldState& w) { w.ships[0].turrets.push_back(GunMount{bad}); },
         {Kind::Gun, bad}},
        {"rack",
         [&](WorldState& w) { w.ships[0].racks.push_back(MissileRack{bad}); },
         {Kind::Missile, bad}},
        {"special slot",
         [&](WorldState& w) { w.ships[2].specials.back().special_id = bad; },
         {Kind::Special, bad}},
        {"running special",
         [&](WorldState& w) { w.ships[2].active_special = bad; },
         {Kind::Special, bad}},
        {"special as a gun",
         [&](WorldState& w) { w.ships[0].guns[0].gun_id = "flare1"; },
         {Kind::Gun, "flare1"}},
        {"station", [&](WorldState& w) { w.stations[0].def_id = bad; }, {Kind::Station, bad}},
        {"station shield",
         [&](WorldState& w) { w.stations[0].shield_id = bad; },
         {Kind::Shield, bad}},
        {"station turret",
         [&](WorldState& w) { w.stations[0].turrets.back().gun_id = bad; },
         {Kind::Gun, bad}},
        {"station rack",
         [&](WorldState& w) { w.stations[0].racks.back().missile_id = bad; },
         {Kind::Missile, bad}},
        {"projectile",
         [&](WorldState& w) { w.projectiles.back().def_id = bad; },
         {Kind::Weapon, bad}},
        {"projectile named by a hull",
         [&](WorldState& w) { w.projectiles[0].def_id = "drone"; },
         {Kind::Weapon, "drone"}},
    };
    for (const Case& c : cases) {
        WorldState world = zone;
        c.spoil(world);
        // Comparing with a one-element list also proves that the damage causes no second entry.
        EXPECT_EQ(world.unknown_definition_ids(registry),
                  std::vector<UnknownDefinitionId>{c.expected})
            << c.what;
    }

    // A projectile may come from any gun, missile or special.
    WorldState world = zone;
    world.projectiles[0].def_id = "plasma_cannon";
    world.projectiles[1].def_id = "torp2";
    world.projectiles[2].def_id = "jump_drive";
    EXPECT_TRUE(world.unknown_definition_ids(registry).empty());
}

TEST_F(UnknownDefinitionIds, EachKindAndIdOnceInTheOrderFirstMet) {
    WorldState world = zone;
    // Several ships now share one bad hull id, yet it may appear once. The station's "ghost" below
    // is still listed separately, because entries are told apart by kind as well as id.
    for (Ship& ship : world.ships) ship.ship_def_id = "ghost";
    world.stations[0].def_id = "ghost";
    world.ships[3].guns.at(0).gun_id = "ghost";
    world.ships[4].capacitor_id = "husk";
    world.ships[0].generator_id = "husk";
    // Ships are walked in order, then stations. Ship 0 yields its hull and then its generator,
    // ship 3 its gun, ship 4 its capacitor; the repeated hulls of ships 1 to 4 add nothing.
    const std::vector<UnknownDefinitionId> expected{{Kind::Ship, "ghost"},
                                                    {Kind::Generator, "husk"},
                                                    {Kind::Gun, "ghost"},
                                                    {Kind::Capacitor, "husk"},
                                                    {Kind::Station, "ghost"}};
    EXPECT_EQ(world.unknown_definition_ids(registry), expected);
    EXPECT_EQ(UnknownDefinitionId::kind_name(Kind::Capacitor), "capacitor");
    EXPECT_EQ(UnknownDefinitionId::kind_name(Kind::Weapon), "weapon");
}

// Why the check exists: an unknown hull in a decoded snapshot aborts the
// tick part-way through. The same snapshot with the id known ticks on.
TEST_F(UnknownDefinitionIds, SnapshotWithAnUnknownHullIsReportedAndWouldAbortTheTick) {
    WorldState sent = zone;
    sent.ships[1].ship_def_id = "ghost_hull";
    // Decoding succeeds although the hull is unknown, so a caller learns of it from the separate
    // check and not from the decode result.
    auto decoded = WorldSnapshot::deserialize(WorldSnapshot::serialize(sent));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->unknown_definition_ids(registry),
              (std::vector<UnknownDefinitionId>{{Kind::Ship, "ghost_hull"}}));

    SimConfig config;
    config.local_player = 100;
    try {
        (void)decoded->tick(registry, config, 1.0f / 60.0f);
        ADD_FAILURE() << "the tick ran on an unknown hull";
    } catch (const CoreAbort& abort) {
        EXPECT_EQ(abort.message(), "Invalid definition ID.");
    }

    auto good = WorldSnapshot::deserialize(WorldSnapshot::serialize(zone));
    ASSERT_TRUE(good.ok());
    // Asserted before the loop, since an unknown id could abort a tick and hide the real cause.
    ASSERT_TRUE(good->unknown_definition_ids(registry).empty());
    // 300 frames of 1/60 s cover five simulated seconds. Drone AI runs before the tick in each
    // frame, with the same registry, local player and time step.
    for (int frame = 0; frame < 300; ++frame) {
        good->run_drone_ai(registry, config.local_player, 1.0f / 60.0f);
        ASSERT_NO_THROW((void)good->tick(registry, config, 1.0f / 60.0f)) << "frame " << frame;
    }
}

}  // namespace
}  // namespace vx
