// The special-effect and flare visuals: the "Bullet" scale tween over the
// effect's life time, scenes without a "Bullet", the flare's spin, and
// broken scene files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/object_db.hpp"
#include "extension/entities/flare_effect.hpp"
#include "extension/entities/special_effect.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Exercises the two scene-backed visuals inside a running test space: an effect is built, time is
// advanced with run_for, and scales, rotation and child counts are read back. The visual loads its
// scene as child 0, which is where the helpers look for the animated node. Output captured in out
// tells a quiet run from a reported failure, so tests that expect success end by checking that no
// errors were collected.
class SpecialEffectTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("special_effect");
    }
    // Set up before it enters the tree, as the world does.
    VxSpecialEffect* effect(const char* id, float start, float final_scale, float life) {
        auto* e = engine::make_object<VxSpecialEffect>();
        // The fire id 5 and the position (10, 20) are fixed here, and tests further down compare
        // against these values.
        e->setup(5, id, 10.0f, 20.0f, start, final_scale, life);
        space->add_child(e);
        return e;
    }
    // Child 0 is the root of the loaded scene and "Bullet" is looked up below it, so this needs an
    // effect whose scene did load.
    static engine::Node2D* bullet(engine::Node* e) {
        return e->get_child(0)->get_node_as<engine::Node2D>("Bullet");
    }
};

TEST_F(SpecialEffectTest, BulletScalesLinearlyOverTheLifeTime) {
    struct Row {
        float start;
        float final_scale;
        float life;
        double after;
        float expected;
    };
    // Expected values follow start + (final - start) * min(after / life, 1). The first row gives
    // 0.1 + 1.0 * 0.5 = 0.6, and the third gives 2.0 - 1.0 * 0.25 = 1.75. The last row has no
    // duration to divide by, so it is checked after a single 1/60 s step instead.
    const Row rows[] = {
        {0.1f, 1.1f, 1.0f, 0.5, 0.6f},   // grows, half way
        {0.1f, 1.1f, 1.0f, 1.5, 1.1f},   // and stays at the final scale
        {2.0f, 1.0f, 1.0f, 0.25, 1.75f},  // a start above the final shrinks
        {0.3f, 0.9f, 0.0f, 1.0 / 60.0, 0.9f},  // life 0: there at the first frame
    };
    for (const Row& row : rows) {
        VxSpecialEffect* e = effect("ring", row.start, row.final_scale, row.life);
        EXPECT_EQ(e->get_position(), engine::Vector2(10.0f, 20.0f));
        // Read before any time has passed: the start scale must already be in place when the
        // effect enters the tree, not from the first tween step on.
        EXPECT_FLOAT_EQ(bullet(e)->get_scale().x, row.start);
        run_for(row.after);
        EXPECT_NEAR(bullet(e)->get_scale().x, row.expected, 1e-3f) << row.start << " after " << row.after;
        EXPECT_NEAR(bullet(e)->get_scale().y, row.expected, 1e-3f);
        // The root keeps its own scale; only "Bullet" is animated.
        EXPECT_EQ(e->get_child(0)->get_node_as<engine::Node2D>(".")->get_scale(), engine::Vector2(2.0f, 2.0f));
        // queue_free defers the deletion, so one frame is run to let this effect go before the
        // next row adds its own.
        e->queue_free();
        frame();
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Freed 0.2 s into a 1 s tween, the effect leaves 0.8 s unplayed. Running another full second
// passes the moment the tween would have ended, so a tween that outlived its target would show up
// as an error.
TEST_F(SpecialEffectTest, TweenStopsWithTheEffect) {
    VxSpecialEffect* e = effect("ring", 0.0f, 1.0f, 1.0f);
    run_for(0.2);
    e->queue_free();
    run_for(1.0);
    EXPECT_EQ(space->get_child_count(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The requested final scale of 5 must have no influence when there is no usable "Bullet" to
// animate. The run lasts 1 s, twice the life time, so a tween wrongly applied to the root or the
// sprite would have finished and be visible.
TEST_F(SpecialEffectTest, SceneWithoutBulletIsShownAtItsOwnScale) {
    for (const char* id : {"plain", "wrong_bullet"}) {
        VxSpecialEffect* e = effect(id, 0.1f, 5.0f, 0.5f);
        auto* root = engine::cast_to<engine::Node2D>(e->get_child(0));
        const engine::Vector2 scale = root->get_scale();
        run_for(1.0);
        EXPECT_EQ(root->get_scale(), scale) << id;
        // The check is conditional because a scene may lack a "Sprite" node; the root comparison
        // above still covers that case.
        if (auto* sprite = root->get_node_as<engine::Node2D>("Sprite")) {
            EXPECT_EQ(sprite->get_scale(), engine::Vector2(1.0f, 1.0f));
        }
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

// A scene that can't be found costs exactly one error and no child, yet the fire id and definition
// id passed to setup are still stored.
TEST_F(SpecialEffectTest, MissingSceneLeavesTheEffectEmpty) {
    VxSpecialEffect* e = effect("nope", 0.1f, 1.0f, 1.0f);
    EXPECT_EQ(e->get_child_count(), 0);
    EXPECT_EQ(e->get_fire_id(), 5);
    EXPECT_EQ(e->get_special_def_id(), "nope");
    EXPECT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->prints(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
}

TEST_F(SpecialEffectTest, SyncTransformUsesOnlyThePosition) {
    VxSpecialEffect* e = effect("plain", 1.0f, 1.0f, 1.0f);
    VxFlareEffect* f = spawn<VxFlareEffect>();
    // The two pointers have different types, so both are cast to Node2D to share one list. No time
    // is run before the checks, since the flare's own spin would change its rotation.
    for (engine::Node2D* node : {static_cast<engine::Node2D*>(e), static_cast<engine::Node2D*>(f)}) {
        // Called by name with six numbers. The third, 3.0, would be seen as a rotation if it were
        // applied, but the rotation must stay 0.
        EXPECT_TRUE(call(*node, "sync_transform", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}).error.ok());
        EXPECT_EQ(node->get_position(), engine::Vector2(1.0f, 2.0f));
        EXPECT_EQ(node->get_rotation(), 0.0f);
        EXPECT_EQ(node->get_scale(), engine::Vector2(1.0f, 1.0f));
    }
}

TEST_F(SpecialEffectTest, FlareTurnsAtOneAndAHalfRadiansPerSecond) {
    auto* f = engine::make_object<VxFlareEffect>();
    f->setup(8, "node_root", 3.0f, 4.0f);  // any root class will do
    space->add_child(f);
    EXPECT_EQ(f->get_fire_id(), 8);
    EXPECT_EQ(f->get_position(), engine::Vector2(3.0f, 4.0f));
    ASSERT_EQ(f->get_child_count(), 1);
    run_for(1.0);
    EXPECT_NEAR(f->get_rotation(), 1.5f, 1e-4f);

    // This flare is in the tree before setup, and its scene does not exist. The spin belongs to
    // the node rather than the loaded scene, so one second still gives 1.5 radians with no child.
    VxFlareEffect* empty = spawn<VxFlareEffect>();
    empty->setup(9, "nope", 0.0f, 0.0f);
    EXPECT_EQ(empty->get_child_count(), 0);
    run_for(1.0);
    EXPECT_NEAR(empty->get_rotation(), 1.5f, 1e-4f);
}

TEST_F(SpecialEffectTest, BrokenScenesAbortTheSetup) {
    struct Row {
        const char* cls;
        const char* id;
        const char* found;
    };
    // A plain Node root is refused by the special effect but is missing from the flare rows,
    // because the flare accepts it, as the test above shows. A resource that is not a scene is
    // refused by both.
    const Row rows[] = {
        {"VxSpecialEffect", "node_root", "Node"},
        {"VxSpecialEffect", "frames_resource", "SpriteFrames"},
        {"VxFlareEffect", "frames_resource", "SpriteFrames"},
    };
    for (const Row& row : rows) {
        // Clearing per row lets the size check below count the errors of this call alone.
        out->clear();
        engine::Node2D* node = std::string(row.cls) == "VxFlareEffect"
                                   ? static_cast<engine::Node2D*>(spawn<VxFlareEffect>())
                                   : static_cast<engine::Node2D*>(spawn<VxSpecialEffect>());
        std::vector<engine::Variant> args{1, row.id, 0.0, 0.0};
        // The flare's setup takes four arguments. The special effect takes three more: start
        // scale, final scale and life time.
        if (std::string(row.cls) == "VxSpecialEffect") args.insert(args.end(), {0.1, 1.0, 1.0});
        CallResult r = call(*node, "setup", args);
        EXPECT_FALSE(r.error.ok()) << row.cls << " " << row.id;
        // ASSERT rather than EXPECT, because the next lines index the first error and must not run
        // on an empty list.
        ASSERT_THAT(out->errors(), SizeIs(1));
        EXPECT_THAT(out->errors()[0], HasSubstr(std::string(row.cls) + "::setup"));
        EXPECT_THAT(out->errors()[0], HasSubstr(row.found));
        EXPECT_EQ(node->get_child_count(), 0);
    }
    // The nodes are still alive after their failed setup. Nothing is compared afterwards; the run
    // itself has to get through frames with half-initialised visuals.
    run_for(0.2);
}

}  // namespace
}  // namespace vx::shiptest
