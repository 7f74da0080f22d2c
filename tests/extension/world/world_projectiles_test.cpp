/*
 * Feeds a world node the projectile calls a server would cause and checks the two places where a
 * shot lives: the zone copy in world.projectiles, with position, owner, behavior and lifetime, and
 * the visual in projectile_nodes, found by packed fire id. An add normally fills both and a
 * removal empties both, while a hit drops the visual and leaves the zone entry to the tick. The
 * two can therefore differ for a while, and the sweep clears visuals whose entry is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "core/def/special_def.hpp"
#include "core/util/abort.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "extension/entities/mine_effect.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::CombatId;
using vx::FireId;
using vx::ProjectileBehavior;
using vx::VxWorld;
using worldtest::WorldTest;

constexpr std::int64_t kLocal = 100001;
// The sequence number starts at bit 20, as the seq checks further down show, so this is seq 7 with
// 37 in the low bits (36 + 1). Adding 1 << 20 gives seq 8 and leaves the low bits alone.
constexpr std::int64_t kShot = (std::int64_t{7} << 20) | (std::int64_t{9} << 2) | 1;

class ProjectilesTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
    }
    // The defaults describe a player's bullet starting at x 100 and flying along +x at 300 units
    // per second, with no target, so most tests pass just an id.
    void gun(std::int64_t fire_id, std::int64_t shooter_type = 1, std::int64_t shooter_id = 200001, float x = 100.0f,
             float velocity = 300.0f) {
        world->add_projectile(fire_id, shooter_type, shooter_id, x, 50.0f, velocity, 0.0f, "laser", 0, false, false);
    }
    engine::Node2D* node(std::int64_t fire_id) const {
        return world->projectile_nodes.find(static_cast<std::uint64_t>(fire_id));
    }
    std::size_t shots() const { return world->world.projectiles.size(); }
    VxWorld* world = nullptr;
};

// An id in own_shots swallows exactly one add: the first call erases the entry and creates
// nothing, the second is treated as a new shot. If the entry stayed, that later shot would be
// lost.
TEST_F(ProjectilesTest, EchoOfAnOwnShotCreatesNothingOnce) {
    world->local_player.own_shots.insert(static_cast<std::uint64_t>(kShot));
    gun(kShot);
    EXPECT_EQ(shots(), 0u);
    EXPECT_EQ(node(kShot), nullptr);
    EXPECT_TRUE(world->local_player.own_shots.empty());
    gun(kShot);
    EXPECT_EQ(shots(), 1u);
    // The same id again: a second projectile, still one node.
    gun(kShot);
    EXPECT_EQ(shots(), 2u);
    EXPECT_EQ(world->projectile_nodes.nodes.size(), 1u);
    const vx::Projectile& shot = world->world.projectiles[0];
    EXPECT_EQ(shot.id, FireId::from_packed(static_cast<std::uint64_t>(kShot)));
    EXPECT_EQ(shot.owner, (CombatId{CombatId::Player{200001}}));
    EXPECT_TRUE(std::holds_alternative<ProjectileBehavior::Bullet>(shot.behavior.value));
    EXPECT_GT(shot.lifetime, 0.0f);
}

// Only a positive target id is taken: 0 and -3 leave the missile without a target, 7 becomes
// player 7. All three still get a Homing behavior with a turn rate, so a reader of it must check
// the optional.
TEST_F(ProjectilesTest, MissilesHomeOnThePlayerTheyName) {
    struct Row {
        std::int64_t target;
        std::optional<CombatId> homing;
    };
    const Row rows[] = {{0, std::nullopt}, {-3, std::nullopt}, {7, CombatId{CombatId::Player{7}}}};
    std::int64_t id = kShot;
    for (const Row& row : rows) {
        id += std::int64_t{1} << 20;
        world->add_projectile(id, 3, 500, 0, 0, 100, 0, "seek1", row.target, true, false);
        const auto* homing = std::get_if<ProjectileBehavior::Homing>(&world->world.projectiles.back().behavior.value);
        ASSERT_NE(homing, nullptr);
        EXPECT_EQ(homing->target, row.homing) << row.target;
        EXPECT_GT(homing->turn_rate, 0.0f);
    }
    // An unknown definition aborts before anything is added.
    EXPECT_THROW(world->add_projectile(kShot, 1, 1, 0, 0, 1, 0, "bogus", 0, true, false), vx::CoreAbort);
    EXPECT_THROW(world->add_projectile(kShot, 1, 1, 0, 0, 1, 0, "bogus", 0, false, false), vx::CoreAbort);
    EXPECT_EQ(shots(), 3u);
}

TEST_F(ProjectilesTest, TheVisualLeadsByHalfARoundTrip) {
    gun(kShot);
    EXPECT_EQ(node(kShot)->get_position().x, 100.0f);

    auto* clock = add_autoload<vx::VxClockSync>("ClockSync");
    engine::Time::get_singleton()->advance_manual_clock(1'000'000);
    clock->record_sample(900, 5000);  // a 100 ms round trip
    ASSERT_DOUBLE_EQ(clock->mean_round_trip_ms(), 100.0);
    world->local_control.clock = engine::Handle<vx::VxClockSync>(clock);
    const std::int64_t second = kShot + (std::int64_t{1} << 20);
    gun(second);
    // Half of the 100 ms round trip is 0.05 s, and 300 units per second over that time is 15
    // units, so 100 becomes 115. The first shot, made before a clock was known, got no lead.
    EXPECT_NEAR(node(second)->get_position().x, 115.0f, 1e-3f);
    EXPECT_EQ(world->world.projectiles.back().x, 100.0f);  // the zone copy keeps the reported point
}

// The special's definition decides the behavior, and a recharge adds no projectile at all. kShot
// serves three calls because the first two leave nothing behind; flare, mine and pulsar make up
// the final three.
TEST_F(ProjectilesTest, SpecialsByKind) {
    world->set_local_player(kLocal);
    world->add_ship(kLocal, "me", 0, 0, 4, "human_scout", 0);
    // A recharge by the local player played when it was used: nothing now.
    world->add_special_projectile(kShot, 1, kLocal, "reshield1", 0, 0, 0, 0);
    EXPECT_EQ(shots(), 0u);
    EXPECT_EQ(node(kShot), nullptr);
    // By a station: no ship visual, nothing visible.
    world->add_special_projectile(kShot, 2, std::int64_t{3} << 20, "reshield1", 0, 0, 0, 0);
    EXPECT_EQ(shots(), 0u);

    world->add_special_projectile(kShot, 1, 200001, "flare2", 5, 6, 7, 0);
    const auto* flare = std::get_if<ProjectileBehavior::Flare>(&world->world.projectiles.back().behavior.value);
    ASSERT_NE(flare, nullptr);
    EXPECT_FLOAT_EQ(flare->decoy_chance, world->registry.special("flare2").chance);  // a probability already
    EXPECT_FLOAT_EQ(world->world.projectiles.back().lifetime, world->registry.special("flare2").lifetime);

    const std::int64_t mine_id = kShot + (std::int64_t{1} << 20);
    world->add_special_projectile(mine_id, 3, 600, "mine1", 5, 6, 7, 0);
    const auto* mine = std::get_if<ProjectileBehavior::Mine>(&world->world.projectiles.back().behavior.value);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->deploying);
    EXPECT_FLOAT_EQ(mine->deploy_timer, 1.0f);
    auto* mine_node = dynamic_cast<vx::VxMineEffect*>(node(mine_id));
    ASSERT_NE(mine_node, nullptr);
    // The effect holds the team of the local player, 4 from the ship added at the start, although
    // another shooter laid the mine.
    EXPECT_EQ(mine_node->get_local_team(), 4);

    // A pulsar without duration grows over 0.01 s.
    vx::SpecialDef quick = world->registry.special("pulsar1");
    quick.id = "pulsar_quick";
    quick.lifetime = 0.0f;
    world->registry.register_special(quick);
    world->add_special_projectile(mine_id + (std::int64_t{1} << 20), 1, 200001, "pulsar_quick", 0, 0, 0, 0);
    const auto* pulse = std::get_if<ProjectileBehavior::Pulse>(&world->world.projectiles.back().behavior.value);
    ASSERT_NE(pulse, nullptr);
    // Dividing by a lifetime of zero is avoided by using 0.01 s instead: a pulsar that has to grow
    // by 50 units gets a growth of 5000 per second.
    EXPECT_FLOAT_EQ(pulse->growth, (quick.max_radius - quick.radius) / 0.01f);

    EXPECT_THROW(world->add_special_projectile(99 << 20, 1, 1, "bogus", 0, 0, 0, 0), vx::CoreAbort);
    EXPECT_EQ(shots(), 3u);
}

// Removal takes out every entry under the id, here the mine and the shot sharing it, and keeps the
// others in order: sequence numbers 1, 2, 3, 2 become 1, 3.
TEST_F(ProjectilesTest, RemovalDetonatesMinesAndKeepsTheOrder) {
    gun(1 << 20);
    world->add_special_projectile(2 << 20, 1, 200001, "mine1", 0, 0, 0, 0);
    gun(3 << 20);
    gun(2 << 20);  // a second entry under the mine's id
    const engine::Handle<engine::Node2D> mine(node(2 << 20));
    engine::Node* container = world->projectile_nodes.container_node();
    // Taken before the removal so that the ring shows as one child more. No frame runs in between,
    // and the old mine node still counts as a child until one does.
    const auto children = container->get_child_count();
    world->remove_projectile(2 << 20);
    ASSERT_EQ(shots(), 2u);
    EXPECT_EQ(world->world.projectiles[0].id.seq, 1u);
    EXPECT_EQ(world->world.projectiles[1].id.seq, 3u);
    EXPECT_EQ(node(2 << 20), nullptr);
    EXPECT_EQ(container->get_child_count(), children + 1);  // its detonation ring
    world->remove_projectile(42 << 20);  // unknown: nothing
    EXPECT_EQ(shots(), 2u);
}

// Clearing the list directly leaves the mine's node without an entry. The sweep forgets the node
// at once, but it is freed only when a frame runs, so the child count first stays equal and the
// handle dies after frame().
TEST_F(ProjectilesTest, StaleVisualsAreSweptWithoutDetonation) {
    world->add_special_projectile(2 << 20, 1, 200001, "mine1", 0, 0, 0, 0);
    const engine::Handle<engine::Node2D> mine(node(2 << 20));
    engine::Node* container = world->projectile_nodes.container_node();
    const auto children = container->get_child_count();
    world->world.projectiles.clear();  // as when the tick retires it
    world->sweep_projectile_visuals();
    EXPECT_TRUE(world->projectile_nodes.nodes.empty());
    EXPECT_EQ(container->get_child_count(), children);  // no detonation ring
    frame();
    EXPECT_FALSE(mine.is_alive());
}

// Each row applies the server's values to a fresh ship. Invulnerability keeps the old values;
// structure at or below zero destroys the ship and drops its position buffer. The flash follows
// the shield the ship ends up with, not hit_shield, which is false in every row: 5 or the kept
// full shield flashes, 0 does not.
TEST_F(ProjectilesTest, HitsOnShips) {
    struct Row {
        float invuln;
        float shield;
        float structure;
        bool keeps_values;
        bool flashes;
        bool destroyed;
    };
    const Row rows[] = {
        {3.0f, 0.0f, 0.0f, true, true, false},    // protected: values kept, the full shield still flashes
        {0.0f, 5.0f, 100.0f, false, true, false},
        {0.0f, 0.0f, 50.0f, false, false, false},
        {0.0f, 0.0f, 0.0f, false, false, true},   // destroyed
        {0.0f, 2.0f, -1.0f, false, true, true},   // destroyed behind a shield: flashes too
    };
    std::int64_t id = 200000;
    for (const Row& row : rows) {
        ++id;
        world->add_ship(id, "Ann", 0, 0, 1, "human_scout", 0);
        world->update_tracker_stats(id, 0, 40, false, false);
        vx::Ship* ship = world->world.ship_by_id(static_cast<std::uint64_t>(id));
        const float full_shield = ship->shield;
        const float full_structure = ship->structure;
        ship->invuln_timer = row.invuln;
        gun(kShot);
        world->apply_hit(1, id, kShot, false, row.shield, row.structure);
        EXPECT_EQ(ship->shield, row.keeps_values ? full_shield : row.shield) << id;
        EXPECT_EQ(ship->structure, row.keeps_values ? full_structure : row.structure) << id;
        EXPECT_EQ(world->ship_nodes.find(id)->shield_flash_timer() > 0.0f, row.flashes) << id;
        EXPECT_EQ(ship->is_destroyed(), row.destroyed) << id;
        EXPECT_EQ(world->ship_nodes.find(id)->is_destroyed_visual_active(), row.destroyed) << id;
        EXPECT_EQ(world->world.position_buffers.contains(static_cast<std::uint64_t>(id)), !row.destroyed) << id;
        EXPECT_EQ(node(kShot), nullptr);
    }
    // The projectiles stay in the zone copy: the tick retires them.
    EXPECT_EQ(shots(), 5u);

    // A later hit on the destroyed ship takes the values but plays no
    // second destruction.
    vx::Ship* dead = world->world.ship_by_id(static_cast<std::uint64_t>(id));
    // The id still names the last row's destroyed ship. Its visual state is reset first, otherwise
    // a second destruction could not be told from the first.
    world->ship_nodes.find(id)->clear_destroyed_visual_state();
    world->apply_hit(1, id, kShot, false, 7.0f, -9.0f);
    EXPECT_EQ(dead->structure, -9.0f);
    EXPECT_FALSE(world->ship_nodes.find(id)->is_destroyed_visual_active());

    // Without a ship the hit's own shield flag decides; other kinds only
    // remove the visual.
    gun(kShot);
    world->apply_hit(1, 424242, kShot, true, 1.0f, 1.0f);
    world->apply_hit(9, 1, kShot, true, 1.0f, 1.0f);
    EXPECT_EQ(node(kShot), nullptr);
}

// A station is held twice as well, as a spawned visual and as a zone entry, and a hit must write
// to both.
TEST_F(ProjectilesTest, HitsOnStationsAndMissileCorrections) {
    world->station_spawner.spawn_station(5 << 20, "B", "Starbase", 0, 0, 1, 1, -1, 60, 5000);
    vx::Station station;
    station.id = vx::BaseId::from_packed(5 << 20);
    station.def_id = "starbase";
    world->world.stations.push_back(station);
    // The target id has extra low bits yet finds the station, so the lookup goes by the base part:
    // 5242892 and 5242880 mean the same one.
    world->apply_hit(2, (5 << 20) | (3 << 2), kShot, true, 11.0f, 22.0f);
    EXPECT_EQ(world->world.stations[0].shield, 11.0f);
    EXPECT_EQ(world->world.stations[0].hull, 22.0f);
    auto* visual = world->station_spawner.find(5 << 20);
    EXPECT_EQ(visual->get_structure_hp(), 22.0f);
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f);

    world->add_projectile(kShot, 1, 1, 0, 0, 100, 0, "seek1", 7, true, false);
    world->update_missile_position(kShot, 9, 8, 7, 6);
    const vx::Projectile& missile = world->world.projectiles[0];
    EXPECT_EQ(missile.x, 9.0f);
    EXPECT_EQ(missile.angle, 6.0f);
    // A decoy clears the target but keeps the Homing behavior. Ids that match no missile, such as
    // 12345, are passed over.
    world->apply_missiles_decoyed(0, {static_cast<std::uint64_t>(kShot), 12345});
    EXPECT_FALSE(std::get<ProjectileBehavior::Homing>(missile.behavior.value).target.has_value());
    world->update_missile_position(999 << 20, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0);  // unknown: nothing
}

}  // namespace
