/*
 * Asks the world about ships, targets and ship definitions, with ships and stations written
 * straight into the zone copy, so that no server messages are involved. The common thread is what
 * comes back when there is no answer: an unknown id gives zero, an empty string, -1 or false,
 * while an unknown part or definition can abort. Callers have to know which of these a query uses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/def/loadout.hpp"
#include "core/util/abort.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::Ship;
using vx::ShipKind;
using vx::VxWorld;
using worldtest::WorldTest;

class QueriesTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = add_autoload<VxWorld>("World");
    }
    // Appends to the zone copy alone, without a ship node, and gives the ship the basic
    // human_scout loadout.
    Ship& add_ship(std::uint64_t id, std::uint8_t team, float x = 0.0f, float y = 0.0f) {
        const auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
        world->world.ships.emplace_back(id, ShipKind::Remote, "pilot" + std::to_string(id), team, loadout,
                                        x, y, world->registry);
        return world->world.ships.back();
    }
    VxWorld* world = nullptr;
};

TEST_F(QueriesTest, LocalShipFallbacksBeforeTheLocalPlayerIsKnownAndWhileDocked) {
    add_ship(5, 2, 10.0f, 20.0f);
    // Pass 0 has no local id, pass 1 has an id without a ship, and both must give the same
    // answers. Ship 5 is present so that falling back to just any ship would show. The distance to
    // (3, 4) is 0 here, not 5.
    for (int docked = 0; docked < 2; ++docked) {
        if (docked) world->local_player.local_id = 100001;  // named, but no ship flies
        EXPECT_EQ(world->local_ship_energy(), 0.0f);
        EXPECT_EQ(world->local_ship_x(), 0.0f);
        EXPECT_EQ(world->local_ship_def_id(), "");
        EXPECT_EQ(world->local_ship_team(), 1);
        EXPECT_FALSE(world->is_hostile_target(5));
        EXPECT_EQ(world->distance_to_target(3.0f, 4.0f), 0.0f);
        EXPECT_TRUE(world->get_local_ship_node().is_nil());
    }
    world->local_team = 3;
    EXPECT_EQ(world->local_ship_team(), 3);
}

// A ship is hostile when its team differs from the local one, and always when the local team is 0,
// even if the target is the local ship itself. Two ships of team 255 are not hostile to each
// other.
TEST_F(QueriesTest, HostilityByTeamAndByStationList) {
    world->local_player.local_id = 1;
    Ship& local = add_ship(1, 2, 0.0f, 0.0f);
    add_ship(10, 2);
    add_ship(11, 3);
    add_ship(12, 0);
    add_ship(13, 255);
    struct Row {
        std::uint8_t local_team;
        std::int64_t target;
        bool hostile;
    };
    const Row rows[] = {{2, 10, false}, {2, 11, true}, {2, 12, true}, {2, 13, true},
                        {0, 10, true},  {0, 1, true},  {255, 13, false}};
    for (const Row& row : rows) {
        world->world.ship_by_id(1)->team = row.local_team;
        EXPECT_EQ(world->is_hostile_target(row.target), row.hostile)
            << int(row.local_team) << " vs " << row.target;
    }
    (void)local;

    vx::Station station;
    station.id = vx::BaseId::from_packed(7u << 20);
    // The last row left the local ship on team 255, so a ship of team 2 would be hostile now. For
    // a station the local id in kos_ids decides instead.
    station.team = 2;
    world->world.stations.push_back(station);
    // Stations are found by the id's low 32 bits, whatever their team.
    EXPECT_FALSE(world->is_hostile_target(7));
    world->world.stations.back().kos_ids = {1};
    EXPECT_TRUE(world->is_hostile_target(7));
    EXPECT_FALSE(world->is_hostile_target(99));
}

TEST_F(QueriesTest, ShipQueriesAndTheirFallbacks) {
    world->local_player.local_id = 1;
    add_ship(1, 2, 3.0f, 4.0f);
    Ship& other = add_ship(20, 255, 0.0f, 0.0f);
    EXPECT_EQ(world->distance_to_target(3.0f, 4.0f), 0.0f);
    EXPECT_EQ(world->distance_to_target(0.0f, 0.0f), 5.0f);
    // Team 255 must come back as 255, not as the -1 that stands for an unknown id.
    EXPECT_EQ(world->ship_team_id(20), 255);
    world->world.players.insert_or_assign(30, vx::PlayerEntry(30));
    world->world.player_entry(30)->team = 4;
    EXPECT_EQ(world->ship_team_id(30), 4);  // docked: from the player entry
    EXPECT_EQ(world->ship_team_id(31), -1);
    EXPECT_EQ(world->ship_count(), 2);
    EXPECT_EQ(world->ship_name(20), "pilot20");
    const auto guns = world->ship_gun_count(20);
    EXPECT_EQ(world->ship_gun_def_at(20, guns), "");
    EXPECT_EQ(world->ship_gun_def_at(20, -1), "");
    EXPECT_EQ(world->ship_special_cooldown_remaining(20, 99), 0.0f);
    if (!other.specials.empty()) {
        other.specials[0].timer = 1.0f;
        other.specials[0].interval = 3.5f;
        // The timer counts up towards the interval: 3.5 - 1.0 leaves 2.5 s, and a timer beyond the
        // interval gives 0 instead of a negative time.
        EXPECT_EQ(world->ship_special_cooldown_remaining(20, 0), 2.5f);
        other.specials[0].timer = 999.0f;
        EXPECT_EQ(world->ship_special_cooldown_remaining(20, 0), 0.0f);
    }
    EXPECT_EQ(world->ship_max_shield(20), world->registry.shield(other.shield_id).capacity);
    EXPECT_EQ(world->ship_x(99), 0.0f);
    EXPECT_EQ(world->ship_shield_id(99), "");

    world->set_pending_target(20);
    EXPECT_EQ(world->local_control.pending_target, 20);
    world->set_pending_target(-1);
    EXPECT_EQ(world->local_control.pending_target, -1);

    // An unknown part aborts the maxima, while its id is still answered.
    other.shield_id = "no_such_shield";
    EXPECT_EQ(world->ship_shield_id(20), "no_such_shield");
    EXPECT_THROW(world->ship_max_shield(20), vx::CoreAbort);
}

// An unknown ship type gives an empty optional for the mount points but an abort for the HUD
// maxima. The shield maximum comes from the best loadout for the ship, not from the basic one.
TEST_F(QueriesTest, DefinitionMountPointsAndHudMaxima) {
    EXPECT_FALSE(world->ship_def_mount_points("no_such_ship").has_value());
    const auto mounts = world->ship_def_mount_points("human_scout");
    ASSERT_TRUE(mounts.has_value());
    EXPECT_EQ(mounts->gun_mounts, world->registry.ship("human_scout").gun_mounts);
    const auto maxima = world->ship_def_hud_maxima("human_scout");
    const auto best = vx::ShipLoadout::best_for_ship(world->registry, "human_scout");
    EXPECT_EQ(maxima.max_shield, world->registry.shield(best.shield_id).capacity);
    EXPECT_EQ(maxima.max_velocity, world->registry.ship("human_scout").max_velocity);
    EXPECT_THROW(world->ship_def_hud_maxima("no_such_ship"), vx::CoreAbort);
}

}  // namespace
