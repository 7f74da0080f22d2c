// The gun shot and missile visuals: set up before the tree, one more scene
// instance per set-up, the missile's ignored target, and broken scenes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "extension/entities/gun_projectile.hpp"
#include "extension/entities/missile_projectile.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Adds the folder with the shot and missile scenes to the ship fixture. The ids passed to `setup`
// in these tests name scenes in it, including a few that are made to fail.
class GunProjectileTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("special_effect");
    }
};

TEST_F(GunProjectileTest, SetupBeforeTheTreeBuildsTheChild) {
    auto* shot = engine::make_object<VxGunProjectile>();
    shot->setup(77, "shot", 10.0f, -5.0f, 0.5f);
    // The scene instance is made inside `setup` and does not wait for the tree. It enters the tree
    // together with its parent below.
    ASSERT_EQ(shot->get_child_count(), 1);
    EXPECT_FALSE(shot->is_inside_tree());
    space->add_child(shot);
    EXPECT_TRUE(shot->get_child(0)->is_inside_tree());
    EXPECT_EQ(shot->get_fire_id(), 77);
    EXPECT_EQ(shot->get_gun_def_id(), "shot");
    EXPECT_EQ(shot->get_position(), engine::Vector2(10.0f, -5.0f));
    EXPECT_FLOAT_EQ(shot->get_rotation(), 0.5f);
    // The instance keeps the scene's own local transform.
    EXPECT_EQ(engine::cast_to<engine::Node2D>(shot->get_child(0))->get_position(),
              engine::Vector2(3.0f, 0.0f));
    EXPECT_EQ(shot->get_z_index(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(GunProjectileTest, EverySetupAddsOneMoreInstance) {
    VxGunProjectile* shot = spawn<VxGunProjectile>();
    shot->setup(1, "shot", 0.0f, 0.0f, 0.0f);
    shot->setup(2, "shot", 1.0f, 1.0f, 1.0f);
    // A second set-up replaces the id but does not remove the earlier instance, so a caller
    // wanting a single visual sets each node up once.
    EXPECT_EQ(shot->get_child_count(), 2);
    EXPECT_EQ(shot->get_fire_id(), 2);
}

TEST_F(GunProjectileTest, MissileTargetChangesNothing) {
    auto* a = engine::make_object<VxMissileProjectile>();
    auto* b = engine::make_object<VxMissileProjectile>();
    a->setup(4, "seeker", 1.0f, 2.0f, 3.0f, 0.25f);
    // The third argument is the target, and it is the one value that differs between the two
    // missiles. The position comes from the two arguments after it, so both must end up at (2, 3).
    b->setup(4, "seeker", 999999, 2.0f, 3.0f, 0.25f);
    for (auto* m : {a, b}) {
        space->add_child(m);
        EXPECT_EQ(m->get_fire_id(), 4);
        EXPECT_EQ(m->get_missile_def_id(), "seeker");
        EXPECT_EQ(m->get_position(), engine::Vector2(2.0f, 3.0f));
        EXPECT_FLOAT_EQ(m->get_rotation(), 0.25f);
        ASSERT_EQ(m->get_child_count(), 1);
        // The first round compares the missile with itself, and the second shows that the other
        // target led to the same scene.
        EXPECT_EQ(m->get_child(0)->get_name(), a->get_child(0)->get_name());
    }
    // Missiles come from their own folder: a gun id there does not load.
    VxMissileProjectile* wrong = spawn<VxMissileProjectile>();
    wrong->setup(5, "shot", 0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(wrong->get_child_count(), 0);
}

TEST_F(GunProjectileTest, MissingSceneGivesNoChildAndNoOutputOfItsOwn) {
    // An empty id, an unknown one and one that climbs out of the folder must all end the same way,
    // with no child.
    for (const char* id : {"", "nope", "../../../../../../etc/hostname"}) {
        out->clear();
        VxGunProjectile* shot = spawn<VxGunProjectile>();
        shot->setup(1, id, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(shot->get_child_count(), 0) << id;
        // Exactly one error per id means the projectile adds no message on top of the loader's.
        EXPECT_THAT(out->errors(), SizeIs(1)) << id;  // the loader's
        EXPECT_THAT(out->prints(), IsEmpty());
        EXPECT_THAT(out->warnings(), IsEmpty());
    }
}

TEST_F(GunProjectileTest, NonSceneResourceAbortsTheSetup) {
    VxGunProjectile* shot = spawn<VxGunProjectile>();
    // Called by name so that the failure comes back as a result the test can inspect. The resource
    // does load, but it is not a scene and cannot be instantiated.
    CallResult r = call(*shot, "setup", {1, "frames_resource", 0.0, 0.0, 0.0});
    EXPECT_FALSE(r.error.ok());
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("VxGunProjectile::setup"));
    // The abort comes before any child is added, so the node is not left half built and the next
    // set-up starts from none.
    EXPECT_EQ(shot->get_child_count(), 0);
    // Any root class is a valid shot.
    shot->setup(2, "node_root", 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shot->get_child_count(), 1);
}

}  // namespace
}  // namespace vx::shiptest
