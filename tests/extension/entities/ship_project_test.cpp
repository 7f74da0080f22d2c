// The game project's own ship and effect scenes: every hull of the built-in
// table has a scene with the parts the ship visual looks for, and ship
// visuals made by class name and driven by name run cleanly for 3 s.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/def/registry.hpp"
#include "engine/object/class_db.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/target_reticule.hpp"
#include "extension/entities/turret.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// Runs its tests against the game's own project folder instead of a fixture folder, so a broken
// ship scene in the game fails here even when the fixtures still work.
class ShipProjectTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount_game();
    }
};

TEST_F(ShipProjectTest, EveryHullHasItsScene) {
    const DefRegistry& registry = DefRegistry::builtin();
    int hulls = 0;
    for (const auto& listed : registry.ship_ids()) {
        const std::string id(listed);
        ++hulls;
        const std::string path = "res://scenes/ships/" + id + ".tscn";
        engine::Ref<engine::PackedScene> scene = engine::ResourceLoader::load(path).cast<engine::PackedScene>();
        ASSERT_TRUE(scene) << path;
        // The instance is never added to the tree, so no parent will free it and the loop does so
        // itself once the checks are done.
        auto* root = engine::cast_to<engine::Node2D>(scene->instantiate());
        ASSERT_NE(root, nullptr) << path;
        auto* shield = root->get_node_as<engine::AnimatedSprite2D>("Sprite/Shield");
        ASSERT_NE(shield, nullptr) << id;
        auto* thrusters = root->get_node_as<engine::Node2D>("Sprite/Thrusters");
        ASSERT_NE(thrusters, nullptr) << id;
        ASSERT_GE(thrusters->get_child_count(), 1) << id;
        for (engine::Node* child : thrusters->get_children()) {
            auto* sprite = engine::cast_to<engine::AnimatedSprite2D>(child);
            ASSERT_NE(sprite, nullptr) << id;
            // The ship visual leaves thruster animations of fewer than two frames alone, so a
            // shorter one would never react to speed.
            EXPECT_GE(sprite->get_sprite_frames()->get_frame_count("default"), 2) << id;
        }
        auto* turrets = root->get_node_as<engine::Node2D>("Sprite/Turrets");
        ASSERT_NE(turrets, nullptr) << id;
        const auto& mounts = registry.ship(id).turret_mounts;
        // Must pass before the loop below, which uses a mount's index as a child index.
        ASSERT_EQ(static_cast<std::size_t>(turrets->get_child_count()), mounts.size()) << id;
        for (std::size_t i = 0; i < mounts.size(); ++i) {
            auto* turret = engine::cast_to<VxTurret>(turrets->get_child(static_cast<std::int64_t>(i)));
            ASSERT_NE(turret, nullptr) << id;
            // Child order is part of the contract: mount 2 has to be the third child of Turrets.
            // The comparison is exact, so the scene must hold the same float values as the table.
            EXPECT_EQ(turret->get_position(), engine::Vector2(mounts[i].x, mounts[i].y)) << id;
            EXPECT_NE(turret->get_node_as<engine::Node2D>("FireLocation"), nullptr) << id;
        }
        root->free();
    }
    // Guards against a pass on an empty or cut-down table, where the loop would check little or
    // nothing.
    EXPECT_GT(hulls, 20);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipProjectTest, VisualsDrivenByNameRunCleanly) {
    const DefRegistry& registry = DefRegistry::builtin();
    const char* hulls[] = {"human_scout", "tuskan_avenger", "super_freighter", "drone", "carrier"};
    std::vector<engine::Node2D*> visuals;
    for (const char* hull : hulls) {
        const ShipDef& def = registry.ship(hull);
        // Made and driven through names and Variants, with only a Node2D pointer in hand, so this
        // covers the path a script takes.
        engine::Variant made = engine::ClassDB::instantiate("VxShipVisual");
        auto* visual = engine::cast_to<engine::Node2D>(made.get_object());
        ASSERT_NE(visual, nullptr);
        space->add_child(visual);
        // True only for the first hull, so human_scout becomes the local ship and the other four
        // are remote.
        const bool local = visuals.empty();
        // Ids and places follow from the index: the carrier, at index 4, gets id 100005 and x =
        // 200.
        const CallResult setup = call(*visual, "setup",
                                      {std::int64_t{100001} + static_cast<std::int64_t>(visuals.size()),
                                       "Pilot", 2, hull, 50.0f * static_cast<float>(visuals.size()),
                                       0.0f, local, def.max_velocity, def.max_structure,
                                       def.collider_radius, std::int64_t{def.turret_slots}});
        ASSERT_TRUE(setup.error.ok()) << hull << ": " << setup.error.message;
        visual->set("current_velocity", def.max_velocity * 0.6f);
        // A fifth of full structure is below half, so damage sparks run during the test. It is
        // written after setup, which fills structure up to its maximum.
        visual->set("structure_hp", def.max_structure * 0.2f);
        visuals.push_back(visual);
    }
    for (engine::Node2D* visual : visuals) {
        // Set before hide_target_reticle, which picks its colour by comparing teams with this
        // ship. The first visual refers to itself.
        visual->set("_local_ship_ref", visuals[0]);
        EXPECT_TRUE(call(*visual, "flash_shield").error.ok());
        EXPECT_TRUE(call(*visual, "hide_target_reticle").error.ok());
        EXPECT_TRUE(call(*visual, "on_turret_fired", {0.7f}).error.ok());
    }
    run_for(1.0);
    // Index 3 is the drone. The others keep running beside it, so the explosion is tested among
    // live ships.
    EXPECT_TRUE(call(*visuals[3], "on_destroyed", {std::int64_t{5}, std::int64_t{0}}).error.ok());
    run_for(1.0);
    EXPECT_FALSE(visuals[3]->is_visible()) << "the drone's explosion played out";
    EXPECT_TRUE(call(*visuals[3], "clear_destroyed_visual_state").error.ok());
    run_for(1.0);
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());

    for (engine::Node2D* node : visuals) {
        auto* visual = engine::cast_to<VxShipVisual>(node);
        const std::string hull = visual->get_ship_def_id();
        // An exact count also shows that no explosion or other effect node stayed behind as a
        // child.
        ASSERT_EQ(visual->get_child_count(), 6) << hull << ": scene, reticle, four sparks";
        EXPECT_EQ(visual->get_child(0), visual->scene_instance()) << hull;
        EXPECT_TRUE(visual->scene_instance()->is_visible()) << hull;
        EXPECT_NE(visual->shield_node(), nullptr) << hull;
        EXPECT_NE(visual->thrusters_node(), nullptr) << hull;
        EXPECT_THAT(visual->turrets(), SizeIs(registry.ship(hull).turret_mounts.size())) << hull;
        EXPECT_EQ(visual->reticle()->is_visible(), !visual->get_is_local()) << hull;
        EXPECT_EQ(visual->explosion_node(), nullptr) << hull;
        // Includes the drone, which was hidden after its explosion and must be shown again by
        // clear_destroyed_visual_state.
        EXPECT_TRUE(visual->is_visible()) << hull;
    }
}

}  // namespace
}  // namespace vx::shiptest
