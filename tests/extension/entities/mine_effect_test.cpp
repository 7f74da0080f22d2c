// The mine visual: friendliness only through set_teams, the opacity of each
// state, the spin, and the detonation ring that outlives the mine.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/object_db.hpp"
#include "extension/entities/mine_effect.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Mounts the assets in which the id "shot" has a scene, so a test gets a mine with a visual by
// default and can mount another set later for the failure cases.
class MineEffectTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("special_effect");
    }
    // setup() comes before add_child(), so the mine enters the tree with its position and scene in
    // place. An id without a scene, such as "missing", gives a mine whose scene_instance() is
    // null.
    VxMineEffect* mine(const char* id = "shot") {
        auto* m = engine::make_object<VxMineEffect>();
        m->setup(99, id, 30.0f, 40.0f);
        space->add_child(m);
        return m;
    }
};

TEST_F(MineEffectTest, FriendlinessComesOnlyFromSetTeams) {
    struct Row {
        std::int64_t team;
        std::int64_t local;
        bool friendly;
    };
    // The rows fit one rule: the teams must be equal and above zero. That is why -3 against -3 is
    // hostile while 255 against 255 is friendly.
    const Row rows[] = {
        {0, 0, false},  // team 0 is hostile to everyone
        {1, 1, true},   {1, 2, false}, {255, 255, true}, {-3, -3, false}, {2, 0, false},
    };
    VxMineEffect* m = mine();
    for (const Row& row : rows) {
        m->set_teams(row.team, row.local);
        EXPECT_EQ(m->is_friendly(), row.friendly) << row.team << "/" << row.local;
        EXPECT_EQ(m->get_team(), row.team);
        EXPECT_EQ(m->get_local_team(), row.local);
    }
    // Starts from a hostile pair. The two single setters then store 3 and 3, which set_teams()
    // would call friendly, but they do not work out the flag again.
    m->set_teams(0, 0);
    m->set_team(3);
    m->set_local_team(3);
    EXPECT_FALSE(m->is_friendly());
}

TEST_F(MineEffectTest, OpacityOfEachState) {
    VxMineEffect* m = mine();
    EXPECT_FLOAT_EQ(m->current_alpha(), 0.6f);  // hostile, deploying, elapsed 0
    m->set_elapsed(0.2f);
    // The sine argument of 1.6 at 0.2 s means a pulse of 8 radians per second around 0.6, here
    // close to its peak of 0.8.
    EXPECT_FLOAT_EQ(m->current_alpha(), 0.6f + 0.2f * std::sin(1.6f));
    m->set_deploying(false);
    EXPECT_FLOAT_EQ(m->current_alpha(), 1.0f);
    m->set_teams(2, 2);
    m->set_deploying(true);
    EXPECT_FLOAT_EQ(m->current_alpha(), 0.2f);  // friendly stays faint while arming
    // current_alpha() only computes the value; a frame is needed before it shows up in the node's
    // modulate colour.
    frame();
    EXPECT_FLOAT_EQ(m->get_modulate().a, 0.2f);

    // The pulse stays within 0.4..0.8 while a hostile mine arms.
    m->set_teams(1, 2);
    // 90 frames are 1.5 s, or 12 radians of the pulse. That is nearly two cycles, so both the low
    // and the high end are passed. The small tolerance allows for float rounding at the ends.
    for (int i = 0; i < 90; ++i) {
        frame();
        EXPECT_GE(m->get_modulate().a, 0.4f - 1e-6f);
        EXPECT_LE(m->get_modulate().a, 0.8f + 1e-6f);
    }
}

TEST_F(MineEffectTest, SpinsItsSceneOrItself) {
    VxMineEffect* m = mine();
    ASSERT_NE(m->scene_instance(), nullptr);
    run_for(1.0);
    EXPECT_NEAR(m->scene_instance()->get_rotation(), 1.5f, 1e-4f);
    // While there is a scene only that scene turns, at 1.5 radians per second; the mine node keeps
    // its own angle.
    EXPECT_EQ(m->get_rotation(), 0.0f);
    EXPECT_NEAR(m->elapsed(), 1.0f, 1e-4f);

    VxMineEffect* bare = mine("missing");
    EXPECT_EQ(bare->scene_instance(), nullptr);
    run_for(1.0);
    EXPECT_NEAR(bare->get_rotation(), 1.5f, 1e-4f);

    // A scene freed by a script: the mine turns itself from then on.
    m->scene_instance()->free();
    run_for(1.0);
    EXPECT_NEAR(m->get_rotation(), 1.5f, 1e-4f);
}

TEST_F(MineEffectTest, SyncTransformUsesOnlyThePosition) {
    VxMineEffect* m = mine();
    // The last four numbers are all nonzero, so using any of them for rotation or scale would show
    // in the checks below.
    m->sync_transform(5.0f, 6.0f, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(m->get_position(), engine::Vector2(5.0f, 6.0f));
    EXPECT_EQ(m->get_rotation(), 0.0f);
    EXPECT_EQ(m->get_scale(), engine::Vector2(1.0f, 1.0f));
}

TEST_F(MineEffectTest, DetonationLeavesARingUnderTheParentForAThirdOfASecond) {
    VxMineEffect* m = mine();
    const engine::ObjectId mine_id = m->get_instance_id();
    // By name, as the world calls it.
    EXPECT_TRUE(call(*m, "detonate").error.ok());
    // The mine is still child 0 here because it goes away only with the next frame; the ring is
    // added after it as child 1.
    ASSERT_EQ(space->get_child_count(), 2);
    auto* ring = engine::cast_to<engine::Node2D>(space->get_child(1));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->get_position(), engine::Vector2(30.0f, 40.0f));
    auto* bullet = ring->get_node_as<engine::Node2D>("Bullet");
    // The ring grows from 0.03 to 0.1 in 0.3 s, which is 18 frames.
    EXPECT_FLOAT_EQ(bullet->get_scale().x, 0.03f);
    const engine::ObjectId ring_id = ring->get_instance_id();

    frame();
    EXPECT_FALSE(engine::ObjectDB::get_instance(mine_id));
    // Nine frames here plus the one above make ten: 0.03 + 0.07 x 10 / 18 = 0.0689. The next 0.1 s
    // reaches frame 16, when the ring must still exist, and the one after that frame 22, when it
    // must be gone.
    run_for(0.15);  // ten frames of the 18 the ring takes
    EXPECT_NEAR(bullet->get_scale().x, 0.03f + 0.07f * 10.0f / 18.0f, 1e-4f);
    run_for(0.1);
    ASSERT_TRUE(engine::ObjectDB::get_instance(ring_id));
    run_for(0.1);
    EXPECT_FALSE(engine::ObjectDB::get_instance(ring_id));
    EXPECT_EQ(space->get_child_count(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MineEffectTest, DetonationWithoutAParentLoadsNothingAndLeaksNothing) {
    auto* m = engine::make_object<VxMineEffect>();
    m->setup(1, "shot", 0.0f, 0.0f);
    const engine::ObjectId id = m->get_instance_id();
    // Counted with the mine already made. An equal count after detonate() shows that no ring was
    // instanced, as the mine itself is freed only in the next frame.
    const std::size_t before = engine::ObjectDB::instance_count();
    m->detonate();
    EXPECT_EQ(engine::ObjectDB::instance_count(), before);
    frame();
    EXPECT_FALSE(engine::ObjectDB::get_instance(id));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MineEffectTest, RingWithoutBulletIsFreedAtOnce) {
    mount("mine_effect_ringless");
    VxMineEffect* m = mine("mine");
    m->detonate();
    // The ring was added under the parent like any other. It has no "Bullet" to animate, so it is
    // gone after one frame instead of 18.
    ASSERT_EQ(space->get_child_count(), 2);
    const engine::ObjectId ring = space->get_child(1)->get_instance_id();
    frame();
    EXPECT_FALSE(engine::ObjectDB::get_instance(ring));
    EXPECT_EQ(space->get_child_count(), 0);
}

TEST_F(MineEffectTest, MissingRingSceneStillFreesTheMine) {
    mount("squad_base");  // no pulsar3 there
    auto* m = spawn<VxMineEffect>();
    const engine::ObjectId id = m->get_instance_id();
    m->detonate();
    // The single error comes from the failed load; it must not keep the mine from being freed.
    EXPECT_THAT(out->errors(), SizeIs(1));
    frame();
    EXPECT_FALSE(engine::ObjectDB::get_instance(id));
}

TEST_F(MineEffectTest, WrongRootAbortsTheSetup) {
    auto* m = spawn<VxMineEffect>();
    // Called by name so that the abort comes back as a call error and is logged with class and
    // method, instead of leaving the test as an exception.
    CallResult r = call(*m, "setup", {1, "node_root", 0.0, 0.0});
    EXPECT_FALSE(r.error.ok());
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("VxMineEffect::setup"));
    EXPECT_EQ(m->get_child_count(), 0);
    // Runs twelve frames on a mine whose setup ended early and which has no scene to turn.
    run_for(0.2);
}

}  // namespace
}  // namespace vx::shiptest
