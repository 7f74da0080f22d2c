/*
 * Exercises how the world takes in zone data: map sizes, zone objects, whole-state snapshots and
 * the clearing between zones. The fixture builds a small reference zone, turns it into bytes with
 * the serializer and feeds those bytes to the world node, so decoding, checking and visual
 * creation run as one path. Tests then compare the simulation state, the node registries and the
 * captured output. Much of the checking rests on that output, so it is cleared before a step whose
 * messages are counted. Damaged or unknown input has to leave the state as it was, while odd but
 * decodable values have to survive many frames without an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/entities/zone_object.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ProjectileBehavior;
using vx::ShipKind;
using vx::VxWorld;
using worldtest::WorldTest;

constexpr std::int64_t kLocal = 100001;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ZoneTest : public WorldTest {
  protected:
    // The base set-up runs first, then the game project is mounted before the world node enters
    // the tree, so the node's ready step already runs with the project in place.
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
    }
    // Ships differ only in id, kind, x and hull: y is fixed at 200 and the name comes from the id,
    // so id 500 is named "s500". The loadout is looked up in the world's registry, so this works
    // only after SetUp.
    vx::Ship ship(std::uint64_t id, ShipKind kind, float x = 100.0f, const char* hull = "human_scout") const {
        const auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, hull);
        return vx::Ship(id, kind, "s" + std::to_string(id), 1, loadout, x, 200.0f, world->registry);
    }
    // Sets only the sequence part of the shot's id, so callers must pass distinct numbers to get
    // distinct shots. The lifetime of 5 outlasts the 60 frames run by the longer tests only in
    // terms of the values given here; expiry is left to the world.
    vx::Projectile projectile(std::uint32_t seq, ProjectileBehavior behavior, const char* def) const {
        vx::Projectile shot;
        shot.id.seq = seq;
        shot.def_id = def;
        shot.x = 50.0f;
        shot.y = 60.0f;
        shot.lifetime = 5.0f;
        shot.behavior = std::move(behavior);
        return shot;
    }
    // A zone with the local ship, an AI ship, a remote ship tagged as AI,
    // a gun shot, a mine, a pulse and a wreck.
    vx::WorldState zone() const {
        // Some kinds are deliberately wrong for a client playing kLocal: its own ship is tagged
        // Remote and 200002 is tagged Local. Applying the snapshot has to work out the kinds again
        // instead of copying them.
        vx::WorldState state;
        state.ships.push_back(ship(kLocal, ShipKind::Remote));
        state.ships.push_back(ship(500, ShipKind::Remote));
        state.ships.push_back(ship(200001, ShipKind::Ai));
        state.ships.push_back(ship(200002, ShipKind::Local));
        state.projectiles.push_back(projectile(1, {ProjectileBehavior::Bullet{}}, "laser"));
        state.projectiles.push_back(projectile(2, {ProjectileBehavior::Mine{true, 1.0f}}, "mine1"));
        state.projectiles.push_back(projectile(3, {ProjectileBehavior::Pulse{0.0f, 10.0f, 150.0f, {}}}, "pulsar1"));
        state.debris.push_back(vx::DebrisRecord{7, 1, "human_scout", 5.0f, 6.0f, 0.0f, 0});
        return state;
    }
    static engine::PackedByteArray bytes(const vx::WorldState& state) { return vx::WorldSnapshot::serialize(state); }
    std::size_t live_children(const engine::Node* container) const { return static_cast<std::size_t>(container->get_child_count()); }
    VxWorld* world = nullptr;
};

TEST_F(ZoneTest, MapSizesAreCheckedAndZoneInfoTakesTheLargerExtent) {
    struct Row {
        float width;
        float height;
        float expect;  // the size afterwards, from 5000
        bool warns;
    };
    // The larger side wins and a NaN side is passed over, so NaN by 7000 gives 7000. If the result
    // is negative, infinite or still NaN, the old 5000 stays and one warning appears. Zero by zero
    // is accepted and silent.
    const Row rows[] = {
        {6000.0f, 8000.0f, 8000.0f, false}, {kNaN, 7000.0f, 7000.0f, false}, {7000.0f, kNaN, 7000.0f, false},
        {kNaN, kNaN, 5000.0f, true},        {-1.0f, -2.0f, 5000.0f, true},    {kInf, 10.0f, 5000.0f, true},
        {0.0f, 0.0f, 0.0f, false},
    };
    for (const Row& row : rows) {
        // Both calls in a row start from the same 5000, so a refused size shows up as an unchanged
        // value and not as a leftover of the previous row.
        world->sim_config.world_size = 5000.0f;
        out->clear();
        vx::ServerMsg::ZoneInfo info;
        info.width = row.width;
        info.height = row.height;
        world->apply_zone_info(info);
        EXPECT_EQ(world->map_size(), row.expect) << row.width << " " << row.height;
        EXPECT_EQ(out->warnings().size(), row.warns ? 1u : 0u) << row.width << " " << row.height;

        world->sim_config.world_size = 5000.0f;
        world->set_map_size(row.width);
        // The direct setter has no second side to fall back on: the NaN by 7000 row ends at 7000
        // above but keeps 5000 here.
        const bool accepted = std::isfinite(row.width) && row.width >= 0.0f;
        EXPECT_EQ(world->map_size(), accepted ? row.width : 5000.0f) << row.width;
    }
    vx::ServerMsg::ZoneInfo info;
    info.width = 100.0f;
    info.aux_id = 999;
    info.aux_a = 1.5f;
    info.aux_names = {"a", "b"};
    world->apply_zone_info(info);
    EXPECT_EQ(world->zone_aux_id, 999u);
    EXPECT_EQ(world->zone_aux_a, 1.5f);
    EXPECT_EQ(world->zone_aux_names, (std::vector<std::string>{"a", "b"}));
    // The aux id of 999 is stored beside the zone id and must not replace it.
    EXPECT_EQ(world->zone_id, 200);
}

TEST_F(ZoneTest, ZoneObjectsAndStationsAndWhatClearKeeps) {
    world->spawn_zone_object(5 << 20, "Alpha", "Starbase", 10, 20, 7, "", 2);
    world->spawn_zone_object(6 << 20, "Home", "TeamBase", 10, 20, 1, "", 1);
    // The type text decides between a station visual and a plain zone object, and the match is
    // case sensitive. Two of the four spawns therefore end up in the station spawner and two in
    // the zone object list.
    world->spawn_zone_object(-5, "Rock", "starbase", 30, 40, 1, "", 0);  // lower case: no station
    world->spawn_zone_object(8, "Gate", "NavPoint", 30, 40, 1, "Zone 2", 0);
    vx::VxStationVisual* starbase = world->station_spawner.find(5 << 20);
    ASSERT_NE(starbase, nullptr);
    EXPECT_EQ(starbase->get_level(), 7);
    // Spawned before a local player is known, the visual holds -1. Setting the player later has to
    // reach visuals that already exist, which is checked again below.
    EXPECT_EQ(starbase->get_local_player_id(), -1);
    EXPECT_EQ(starbase->get_max_structure(), world->registry.station("starbase").max_structure);
    ASSERT_NE(world->station_spawner.find(6 << 20), nullptr);
    ASSERT_EQ(world->zone_object_nodes.size(), 2u);
    auto* rock = dynamic_cast<vx::VxZoneObject*>(world->zone_object_nodes[0].get());
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->get_object_id(), "-5");
    EXPECT_EQ(rock->get_parent(), world->zone_object_container->get());

    world->set_local_player(kLocal);
    EXPECT_EQ(starbase->get_local_player_id(), kLocal);
    world->set_map_size(6000.0f);
    world->local_player.mark = 4;
    // The handle can still be asked after the node is gone, where the raw pointer would dangle. A
    // frame runs before the check, so it holds whether the node is freed at once or by the end of
    // that frame.
    const engine::Handle<engine::Node2D> rock_handle(rock);
    world->clear();
    frame();
    EXPECT_FALSE(rock_handle.is_alive());
    EXPECT_TRUE(world->zone_object_nodes.empty());
    EXPECT_TRUE(world->station_spawner.visuals.nodes.empty());
    EXPECT_EQ(world->station_count(), 0);
    EXPECT_TRUE(world->flying_ship_ids().empty());
    // Map size and local player id outlive a clear, while the mark goes from 4 back to -1.
    EXPECT_EQ(world->map_size(), 6000.0f);
    EXPECT_EQ(world->local_player.local_id, std::optional<std::uint64_t>(kLocal));
    EXPECT_EQ(world->local_player.mark, -1);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ZoneTest, SnapshotKindsVisualsAndRepeats) {
    world->set_local_player(kLocal);
    // This ship and the own shot below are absent from the snapshot. Both must be gone afterwards,
    // which shows that a snapshot replaces the state and does not merge into it.
    world->add_ship(300001, "old", 0, 0, 1, "human_scout", 0);
    world->local_player.own_shots.insert(12345);
    const engine::PackedByteArray data = bytes(zone());
    world->apply_snapshot(data);
    world->apply_snapshot(data);
    frame();
    struct Row {
        std::uint64_t id;
        ShipKind kind;
    };
    // Compared with the kinds sent, 500 turns from Remote to Ai and 200002 from Local to Remote;
    // only 200001 keeps its tag.
    const Row rows[] = {{kLocal, ShipKind::Local}, {500, ShipKind::Ai}, {200001, ShipKind::Ai}, {200002, ShipKind::Remote}};
    for (const Row& row : rows) {
        const vx::Ship* found = world->world.ship_by_id(row.id);
        ASSERT_NE(found, nullptr) << row.id;
        EXPECT_EQ(found->kind, row.kind) << row.id;
    }
    EXPECT_TRUE(world->ship_nodes.find(kLocal)->get_is_local());
    EXPECT_EQ(world->ship_nodes.find(500)->get__local_ship_ref(), world->ship_nodes.find(kLocal));
    EXPECT_EQ(world->ship_nodes.find(300001), nullptr);
    EXPECT_TRUE(world->local_player.own_shots.empty());
    // One visual per ship, shot and wreck, however often it is applied.
    EXPECT_EQ(live_children(world->ship_nodes.container_node()), 4u);
    EXPECT_EQ(world->projectile_nodes.nodes.size(), 3u);
    EXPECT_EQ(world->debris_nodes.nodes.size(), 1u);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ZoneTest, BadSnapshotsChangeNothing) {
    world->apply_snapshot(bytes(zone()));
    const vx::WorldState before = world->world;
    std::vector<std::string> events;
    // The callback writes into the local vector by reference, so the subscriber must be replaced
    // with an empty one before the vector goes out of scope.
    vx::set_debug_subscriber([&](const vx::DebugEvent& event) { events.push_back(event.message); });
    out->clear();

    // Three undecodable inputs follow: stray bytes, a valid snapshot cut in half and an empty
    // array. Each yields one debug event and nothing in the engine output.
    world->apply_snapshot({1, 2, 3});
    const engine::PackedByteArray whole = bytes(zone());
    world->apply_snapshot(engine::PackedByteArray(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    world->apply_snapshot({});
    vx::set_debug_subscriber({});
    EXPECT_EQ(world->world, before);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].rfind("failed to deserialize World snapshot: ", 0), 0u) << events[0];
    EXPECT_TRUE(out->prints().empty());
    EXPECT_TRUE(out->warnings().empty());
    EXPECT_TRUE(out->errors().empty());

    // Unknown definitions of any kind refuse the whole snapshot.
    vx::WorldState unknown = zone();
    // One bad name in each of three places must give a single warning that lists them all. A
    // shot's definition is reported as a weapon.
    unknown.ships[1].ship_def_id = "bogus_hull";
    unknown.ships[2].generator_id = "bogus_generator";
    unknown.projectiles[0].def_id = "bogus_gun";
    world->apply_snapshot(bytes(unknown));
    EXPECT_EQ(world->world, before);
    const auto warnings = out->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "apply_snapshot: refused a snapshot naming unknown definitions: ship 'bogus_hull', generator "
              "'bogus_generator', weapon 'bogus_gun'");

    vx::WorldState many = zone();
    // Ten unknown guns check that the list in the warning is capped: bogus0 to bogus7 are named,
    // then "..." stands for the last two.
    for (int i = 0; i < 10; ++i) many.ships[0].guns.push_back(vx::GunMount{"bogus" + std::to_string(i)});
    out->clear();
    world->apply_snapshot(bytes(many));
    ASSERT_EQ(out->warnings().size(), 1u);
    EXPECT_NE(out->warnings()[0].find("gun 'bogus7', ..."), std::string::npos) << out->warnings()[0];
    EXPECT_EQ(out->warnings()[0].find("bogus8"), std::string::npos);
}

// Hostile but decodable zones: each is applied, then a second of frames
// runs with every visual live.
TEST_F(ZoneTest, HostileSnapshotsThenFramesRun) {
    world->set_local_player(kLocal);
    std::vector<vx::WorldState> zones;
    {
        vx::WorldState state = zone();
        for (vx::Ship& s : state.ships) {
            s.x = kNaN;
            s.angle = kInf;
            s.speed = 1e30f;
            s.structure = kNaN;
        }
        zones.push_back(state);
    }
    {
        vx::WorldState state = zone();
        // Both an AI ship and the local ship appear twice, each copy at another x, so lookups by
        // id meet an ambiguous state.
        state.ships.push_back(ship(500, ShipKind::Ai, 900.0f));  // a duplicate id
        state.ships.push_back(ship(kLocal, ShipKind::Ai, 901.0f));
        zones.push_back(state);
    }
    {
        vx::WorldState state = zone();
        for (std::uint32_t i = 0; i < 10000; ++i) {
            // Sequences start at 100 to stay clear of 1 to 3 from the base zone, giving 10003
            // distinct shots.
            state.projectiles.push_back(projectile(100 + i, {ProjectileBehavior::Bullet{}}, "laser"));
        }
        zones.push_back(state);
    }
    {
        vx::WorldState state = zone();
        for (vx::Projectile& p : state.projectiles) {
            p.x = kInf;
            p.angle = kNaN;
            p.speed = -1e30f;
            p.lifetime = kInf;
        }
        state.debris.push_back(vx::DebrisRecord{7, 200, "human_scout", kNaN, kInf, 1e30f, 0});
        zones.push_back(state);
    }
    // The zones go through the same world one after another, so each also tests the change from
    // the previous hostile state.
    for (std::size_t i = 0; i < zones.size(); ++i) {
        world->apply_snapshot(bytes(zones[i]));
        for (int f = 0; f < 60; ++f) frame();
        EXPECT_TRUE(out->errors().empty()) << i;
        // The check above names the zone by index; this loop adds the text of each error to the
        // report.
        for (const std::string& error : out->errors()) ADD_FAILURE() << error;
        out->clear();
    }
}

// Replays stored inputs whether or not they decode; only engine errors count as failures. The
// directory order is unspecified and the world is kept between files, so a failure may depend on
// the files replayed before it.
TEST_F(ZoneTest, FuzzCorpusReplays) {
    const std::filesystem::path corpus = std::filesystem::path(VX_GAME_DIR).parent_path() / "tests/fuzz/corpus/world_snapshot";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const engine::PackedByteArray data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        world->apply_snapshot(data);
        for (int f = 0; f < 60; ++f) frame();
        for (const std::string& error : out->errors()) ADD_FAILURE() << entry.path() << ": " << error;
        out->clear();
        ++files;
    }
    // An empty corpus directory would otherwise pass without testing anything.
    EXPECT_GT(files, 0u);
}

}  // namespace
