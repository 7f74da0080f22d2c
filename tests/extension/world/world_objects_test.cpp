/*
 * Checks the scene nodes that VxWorld creates for meteors, cargo, wrecks and squad bases. Each
 * kind has its own collection keyed by id: spawn calls add a node, and later calls find it by that
 * id and do nothing when it is unknown. An entry leaves its collection at once, but the tests run
 * a frame before they check that the node itself is gone. Wreck nodes are separate from the zone's
 * debris records, which the debris queries read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/state/debris_record.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "extension/entities/cargo_drop.hpp"
#include "extension/entities/debris.hpp"
#include "extension/entities/meteor.hpp"
#include "extension/entities/squad_base.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::VxWorld;
using worldtest::WorldTest;

class ObjectsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
    }
    // The opacity a wreck starts at: its artwork's, or its own without one.
    static float start_alpha(const vx::VxDebris& wreck) {
        if (wreck.uses_fallback()) return wreck.get_modulate().a;
        // Artwork is the wreck's first child and carries the opacity itself. If that child is not
        // a sprite, -1 is returned, which is no valid opacity.
        const auto* sprite = engine::cast_to<engine::Sprite2D>(wreck.get_child(0));
        return sprite ? sprite->get_modulate().a : -1.0f;
    }
    VxWorld* world = nullptr;
};

TEST_F(ObjectsTest, MeteorsAreCalledByNameAndForgottenOnDestruction) {
    world->spawn_meteor("m1", 0.5f, "target", 2, 100.0f, 1.0f);
    world->spawn_meteor("M1", 0.5f, "target", 2, 100.0f, 1.0f);  // another meteor: ids are exact
    auto* meteor = dynamic_cast<vx::VxMeteor*>(world->meteor_nodes.find("m1"));
    // The cast gives null both for a missing meteor and for a node of another type, so this check
    // covers both.
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->get_parent(), world->meteor_nodes.container_node());
    world->update_meteor_life("m1", 40.0f);
    EXPECT_EQ(meteor->get_life(), 40.0f);
    // The trailing space makes this a different id, so the life stays at 40.
    world->update_meteor_life("m1 ", 10.0f);
    EXPECT_EQ(meteor->get_life(), 40.0f);

    world->destroy_meteor("m1", "Ann");
    // The lookup fails right after the call, without a frame in between, so later messages can't
    // reach a meteor that is being destroyed.
    EXPECT_EQ(world->meteor_nodes.find("m1"), nullptr);
    world->destroy_meteor("m1", "Ann");        // gone: nothing
    world->update_meteor_life("m1", 5.0f);     // gone: nothing
    world->destroy_meteor("nobody", "Ann");
    EXPECT_NE(world->meteor_nodes.find("M1"), nullptr);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ObjectsTest, RepeatedSpawnsReplaceTheirNodeButSquadBasesKeepTheFirst) {
    world->spawn_cargo(77, "ore", 3, 1, 2);
    // A handle can still be asked whether its node is alive after the node has been freed, which a
    // raw pointer can't.
    const engine::Handle<engine::Node2D> first_cargo(world->cargo_nodes.find(77));
    world->spawn_cargo(77, "ore", 5, 1, 2);
    world->spawn_meteor("m", 0, "", 0, 1, 0);
    const engine::Handle<engine::Node2D> first_meteor(world->meteor_nodes.find("m"));
    world->spawn_meteor("m", 0, "", 0, 1, 0);
    world->spawn_debris(9, -1, 0, "human_scout", 0, 0, 0);
    const engine::Handle<engine::Node2D> first_wreck(world->debris_nodes.find(9));
    world->spawn_debris(9, -1, 1, "human_scout", 0, 0, 0);
    world->spawn_squad_base("sb", 10, 20);
    const engine::Handle<engine::Node2D> first_base(world->squad_base_nodes.find("sb"));
    world->spawn_squad_base("sb", 30, 40);
    // Replaced nodes need a frame to go away, and both the handle checks and the child count
    // depend on that.
    frame();
    EXPECT_FALSE(first_cargo.is_alive());
    EXPECT_FALSE(first_meteor.is_alive());
    EXPECT_FALSE(first_wreck.is_alive());
    EXPECT_EQ(dynamic_cast<vx::VxCargoDrop*>(world->cargo_nodes.find(77))->get_quantity(), 5);
    EXPECT_EQ(dynamic_cast<vx::VxDebris*>(world->debris_nodes.find(9))->get_visual_id(), 1);
    // The second spawn is ignored for a squad base, so the node and its position (10, 20) stay and
    // (30, 40) is never used.
    EXPECT_EQ(world->squad_base_nodes.find("sb"), first_base.get());
    EXPECT_EQ(first_base->get_position(), engine::Vector2(10, 20));
    // One node of each under "Objects", and one wreck under the world.
    EXPECT_EQ(world->cargo_nodes.container_node()->get_child_count(), 3);

    world->remove_cargo(77);
    world->destroy_squad_base("sb");
    world->remove_debris(9);
    world->remove_cargo(78);  // unknown: nothing
    frame();
    EXPECT_TRUE(world->cargo_nodes.nodes.empty());
    EXPECT_TRUE(world->squad_base_nodes.nodes.empty());
    EXPECT_TRUE(world->debris_nodes.nodes.empty());
}

TEST_F(ObjectsTest, SquadBaseCallsPassTheirArguments) {
    world->spawn_squad_base("sb", 10, 20);
    // The whole numbers all differ, so arguments passed on in the wrong order would show up in the
    // getters below.
    world->update_squad_base_info("sb", 1, 2, 3, 40.0f, {"laser", "ion_blast"}, 5, 6);
    auto* base = dynamic_cast<vx::VxSquadBase*>(world->squad_base_nodes.find("sb"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->get_base_level(), 3);
    EXPECT_EQ(base->get_structure_hp(), 40.0f);
    EXPECT_EQ(base->get_missile_ammo(), 6);
    world->squad_base_action_ok("sb", "repair", 1.0f);
    // An update for an unknown base must pass without an error.
    world->update_squad_base_info("other", 1, 2, 3, 4, {}, 5, 6);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ObjectsTest, WrecksFadeInOnlyWithAnOwner) {
    // Apart from the id, the two calls differ only in the second argument: -1 means no owner,
    // while 0 already counts as one.
    world->spawn_debris(1, -1, 0, "human_scout", 5, 6, 0.5f);
    world->spawn_debris(2, 0, 0, "human_scout", 5, 6, 0.5f);
    auto* still = dynamic_cast<vx::VxDebris*>(world->debris_nodes.find(1));
    auto* fading = dynamic_cast<vx::VxDebris*>(world->debris_nodes.find(2));
    ASSERT_NE(still, nullptr);
    ASSERT_NE(fading, nullptr);
    EXPECT_FLOAT_EQ(start_alpha(*still), vx::VxDebris::kFinalAlpha);
    EXPECT_FLOAT_EQ(start_alpha(*fading), 0.0f);
    // Wrecks hang directly under the world, unlike meteors, which go into a container node.
    EXPECT_EQ(still->get_parent(), world);
    EXPECT_EQ(still->get_z_index(), -30);
    // The queries read the zone's wreck records, not the nodes.
    EXPECT_EQ(world->debris_count(), 0);
    // The record is added by hand because spawning makes only nodes: the count above is 0 although
    // two wrecks are in the scene.
    world->world.debris.push_back(vx::DebrisRecord{4, 0, "human_scout", 11.0f, 12.0f, 0.0f, 0});
    struct Row {
        std::int64_t idx;
        float x;
        float y;
    };
    // With one record, index 1 equals the length and is out of range just like -1. Both answer 0,
    // as a wreck at the origin would, so only debris_count tells them apart.
    const Row rows[] = {{0, 11.0f, 12.0f}, {-1, 0.0f, 0.0f}, {1, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        EXPECT_EQ(world->debris_x_at(row.idx), row.x) << row.idx;
        EXPECT_EQ(world->debris_y_at(row.idx), row.y) << row.idx;
    }
    EXPECT_EQ(world->debris_count(), 1);
}

}  // namespace
