/*
 * Spawns stations through the world's spawner, sends them hits, damage, destruction and capture by
 * id, and reads the results from the visual nodes and the captured log. Ids are packed numbers
 * whose sequence starts at bit 20, and visuals are stored under the normalised form. The tests
 * therefore pass ids with extra bits and expect to reach the same node. Visuals can be freed
 * outside the spawner, so lookups and later events must cope with entries whose node is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "extension/entities/station_visual.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::GodotStationSpawner;
using vx::VxStationVisual;
using vx::VxWorld;
using worldtest::WorldTest;

// Sequence 5 with all lower bits zero, which is already the normalised form. As a decimal it is
// 5242880, the number expected in the log lines.
constexpr std::int64_t kStation = std::int64_t{5} << 20;

class StationSpawnerTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
    }
    GodotStationSpawner& spawner() { return world->station_spawner; }
    // Returns the visual through the normalised id, so callers may pass an id with extra bits. The
    // station gets team 1 and local player -1, meaning that no player is set yet.
    VxStationVisual* spawn(std::int64_t id, std::int32_t level = 2) {
        spawner().spawn_station(id, "Base", "Starbase", 100.0f, 200.0f, level, 1, -1, 60.0f, 5000.0f);
        return spawner().find(GodotStationSpawner::normalise(id));
    }
    // Counts lines that contain the text, not occurrences. The local list keeps both iterators on
    // the same container.
    std::size_t prints_containing(const std::string& text) const {
        const auto prints = out->prints();
        return static_cast<std::size_t>(std::count_if(prints.begin(), prints.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    VxWorld* world = nullptr;
};

// Levels outside the range of scenes use the nearest one: 7 picks base4 and -5 picks base1. The
// visual still reports the level it was given.
TEST_F(StationSpawnerTest, LevelsPickTheSceneAndTheVisualKeepsItsOwn) {
    struct Row {
        std::int32_t level;
        const char* path;
    };
    const Row rows[] = {{0, "res://scenes/stations/generic_base1.tscn"},
                        {3, "res://scenes/stations/generic_base3.tscn"},
                        {7, "res://scenes/stations/generic_base4.tscn"},
                        {-5, "res://scenes/stations/generic_base1.tscn"}};
    std::int64_t id = kStation;
    for (const Row& row : rows) {
        // Adding 1 << 20 moves to the next sequence number, so each row gets a station of its own
        // instead of replacing the last.
        id += std::int64_t{1} << 20;
        VxStationVisual* visual = spawn(id, row.level);
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->visual_scene_path(), row.path);
        EXPECT_EQ(visual->get_level(), row.level);
        EXPECT_EQ(visual->get_team(), 1);
        EXPECT_EQ(visual->get_local_player_id(), -1);
        EXPECT_EQ(visual->get_parent(), world->station_spawner.visuals.container_node());
    }
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(StationSpawnerTest, KeysAreNormalisedPackedIds) {
    // Owner kind none: the owner id bits and the bits above the sequence go.
    const std::int64_t junk = kStation | (std::int64_t{77} << 2) | (std::int64_t{1} << 60);
    EXPECT_EQ(GodotStationSpawner::normalise(junk), kStation);
    VxStationVisual* visual = spawn(junk);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(spawner().find(kStation), visual);
    // Different extra bits from those used at the spawn, yet the hit must reach the same visual
    // and start its flash.
    spawner().on_hit(kStation | (std::int64_t{3} << 2));
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f);
    spawner().update_station_hp(junk, 10.0f, 20.0f);
    EXPECT_EQ(visual->get_shield_hp(), 10.0f);
    EXPECT_EQ(visual->get_structure_hp(), 20.0f);
}

// The second destruction of the same station must do nothing, hence exactly one print. Capture
// then brings back the structure points, the new team and the intact scene of level 2, the default
// of spawn.
TEST_F(StationSpawnerTest, DestructionPlaysOnceAndCaptureRestores) {
    VxStationVisual* visual = spawn(kStation);
    spawner().on_destroyed(kStation);
    spawner().on_destroyed(kStation);
    EXPECT_EQ(prints_containing("[station_spawner] on_destroyed id=5242880 — playing explosion, swapping to ruined"),
              1u);
    EXPECT_TRUE(visual->get_is_destroyed());
    EXPECT_EQ(visual->get_team(), 255);
    EXPECT_EQ(visual->get_structure_hp(), 0.0f);

    spawner().on_captured(kStation, 2);
    EXPECT_EQ(prints_containing("[station_spawner] on_captured id=5242880 new_team=2 was_destroyed=true"), 1u);
    EXPECT_FALSE(visual->get_is_destroyed());
    EXPECT_EQ(visual->get_team(), 2);
    EXPECT_EQ(visual->get_structure_hp(), visual->get_max_structure());
    EXPECT_EQ(visual->recolor_counter(), 9u);
    EXPECT_EQ(visual->visual_scene_path(), "res://scenes/stations/generic_base2.tscn");

    // Sequence 5 + 9 = 14 was never spawned; 14 << 20 is the 14680064 in the message.
    spawner().on_destroyed(kStation + (std::int64_t{9} << 20));
    const auto warnings = out->warnings();
    // A single warning also shows that neither the repeated destruction nor the capture warned.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[station_spawner] on_destroyed id=14680064 — node not found!");
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(StationSpawnerTest, RespawnFreesTheEarlierVisualAndFreedOnesReadAbsent) {
    // A handle can be asked whether its node is still alive, which a raw pointer to the replaced
    // visual could not.
    const engine::Handle<VxStationVisual> first(spawn(kStation));
    VxStationVisual* second = spawn(kStation);
    frame();
    EXPECT_FALSE(first.is_alive());
    EXPECT_EQ(spawner().find(kStation), second);

    // The new local player must reach visuals that already exist. It is set before the list below,
    // which marks the station because it contains 100001.
    spawner().set_local_player(100001);
    EXPECT_EQ(second->get_local_player_id(), 100001);
    const std::vector<std::uint64_t> kos = {42, 100001};
    spawner().update_kill_on_sight(kStation, kos);
    EXPECT_TRUE(second->get__is_kos());

    // Frees the node at once, behind the spawner's back. The calls after it must find nothing and
    // leave the dead node alone, and clear must still empty the map.
    second->free();  // as after its own destroy
    EXPECT_EQ(spawner().find(kStation), nullptr);
    spawner().on_hit(kStation);
    spawner().on_turret_fired(kStation, 1.0f);
    spawner().update_kill_on_sight(kStation, kos);
    spawner().clear();
    EXPECT_TRUE(spawner().visuals.nodes.empty());
}

}  // namespace
