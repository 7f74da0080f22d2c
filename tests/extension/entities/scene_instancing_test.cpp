// The scene-instancing helper: a missing file is an empty result with only
// the loader's error; a non-scene resource or a root of another class is a
// core abort naming the path and the class found, and leaves nothing behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/util/abort.hpp"
#include "engine/object/object_db.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/entities/scene_instancing.hpp"
#include "extension/entities/turret.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::SizeIs;

class SceneInstancingTest : public ShipTest {};

TEST_F(SceneInstancingTest, MissingSceneIsEmptyWithOnlyTheLoadersError) {
    SceneInstance<engine::Node2D> none = instance_scene_as<engine::Node2D>("res://scenes/ships/nope.tscn");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("res://scenes/ships/nope.tscn"));
    EXPECT_THAT(out->prints(), SizeIs(0));
    EXPECT_THAT(out->warnings(), SizeIs(0));
}

TEST_F(SceneInstancingTest, WrongResourceOrRootAbortsWithPathAndClass) {
    struct Row {
        const char* path;
        const char* found;
    };
    const Row rows[] = {
        {"res://scenes/ships/frames_resource.tscn", "SpriteFrames"},
        {"res://scenes/ships/node_root.tscn", "Node"},
    };
    for (const Row& row : rows) {
        const std::size_t objects = engine::ObjectDB::instance_count();
        try {
            (void)instance_scene_as<engine::Node2D>(row.path);
            ADD_FAILURE() << row.path << " did not abort";
        } catch (const CoreAbort& abort) {
            EXPECT_THAT(abort.message(), AllOf(HasSubstr(row.path), HasSubstr(row.found)));
        }
        EXPECT_EQ(engine::ObjectDB::instance_count(), objects) << row.path << " left nodes behind";
    }
    EXPECT_THAT(out->errors(), SizeIs(0));
}

TEST_F(SceneInstancingTest, HolderFreesAnUnparentedRootAndHandsOverOnRelease) {
    engine::Handle<engine::Node2D> dropped;
    {
        SceneInstance<engine::Node2D> scene =
            instance_scene_as<engine::Node2D>("res://scenes/ships/test_hull.tscn");
        ASSERT_TRUE(scene);
        dropped = scene.get();
    }
    EXPECT_FALSE(dropped) << "a root nobody took is freed with its holder";

    SceneInstance<engine::Node2D> scene =
        instance_scene_as<engine::Node2D>("res://scenes/ships/test_hull.tscn");
    engine::Node2D* root = scene.release();
    EXPECT_FALSE(scene);
    space->add_child(root);
    EXPECT_EQ(root->get_parent(), space);

    // A root that got a parent while still held stays with its parent.
    engine::Handle<engine::Node2D> parented;
    {
        SceneInstance<engine::Node2D> held =
            instance_scene_as<engine::Node2D>("res://scenes/ships/test_hull.tscn");
        space->add_child(held.get());
        parented = held.get();
    }
    EXPECT_TRUE(parented);
}

TEST_F(SceneInstancingTest, TypedRootOfAnExtensionClass) {
    // A turret scene root is asked for as a turret: the extension class
    // made by name in the scene file is the C++ class.
    SceneInstance<engine::Node2D> scene =
        instance_scene_as<engine::Node2D>("res://scenes/projectiles/hardshield.tscn");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->get_class(), engine::StringName("VxHardshieldFx"));
    EXPECT_THROW((void)instance_scene_as<VxTurret>("res://scenes/projectiles/hardshield.tscn"),
                 CoreAbort);
}

}  // namespace
}  // namespace vx::shiptest
