// The squad base visual: the scene of the reported level, reloaded only when
// the reported level differs from the stored one, and a failed load that
// leaves no scene behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/object/object_db.hpp"
#include "extension/entities/squad_base.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// Drives a squad base through level reports and checks which scene instance it holds afterwards.
// Two things are told apart throughout: the stored level, which decides whether a report reloads,
// and the clamped level, which picks the scene file. The helpers create a base in the space, send
// it a report with fixed values, and read the marker child of the current scene. A replaced scene
// leaves the tree with a delay, so child counts are taken after a frame.
class SquadBaseTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("squad_base");  // levels 1 and 3; 2 is missing
    }
    VxSquadBase* base() {
        auto* b = engine::make_object<VxSquadBase>();
        b->setup("1048577", 12.0f, 34.0f);
        space->add_child(b);
        return b;
    }
    // The level marker of the shown scene ("Level1", "Level3"), "" for none.
    static std::string shown(const VxSquadBase* b) {
        const engine::Node2D* scene = b->base_scene();
        return scene && scene->get_child_count() ? scene->get_child(0)->get_name().str() : "";
    }
    // Apart from the level, the values are constants: position (1, 2), structure 500, shield 2 and
    // ammo 9, which the step test compares against.
    void report(VxSquadBase* b, std::int64_t level) {
        b->on_base_info(1.0f, 2.0f, level, 500.0f, {"laser"}, 2, 9);
    }
};

TEST_F(SquadBaseTest, ScenePathClampsTheFullLevel) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const std::int64_t small = std::numeric_limits<std::int64_t>::min();
    struct Row {
        std::int64_t level;
        int shown;
    };
    // Levels are clamped to 1..3, so -5 gives 1 and 7 gives 3. The last row is 2^32 + 2: cut to 32
    // bits first it would become 2, so the expected 3 proves that the clamp sees all 64 bits.
    // Level 2 has no mounted scene, which does not matter because this just builds a path.
    const Row rows[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3},
                        {big, 3}, {small, 1}, {(std::int64_t{1} << 32) + 2, 3}};
    for (const Row& row : rows) {
        EXPECT_EQ(VxSquadBase::scene_path_for_level(row.level),
                  "res://scenes/stations/squad_base" + std::to_string(row.shown) + ".tscn")
            << row.level;
    }
}

TEST_F(SquadBaseTest, SetupShowsLevelOneAndLeavesTheStoredLevel) {
    auto* b = engine::make_object<VxSquadBase>();
    // Stored before setup to show that setup neither reads it to choose the scene nor overwrites
    // it.
    b->set_base_level(2);
    b->setup("7", 12.0f, 34.0f);
    space->add_child(b);
    EXPECT_EQ(shown(b), "Level1");
    EXPECT_EQ(b->get_base_level(), 2);
    EXPECT_EQ(b->get_base_id(), "7");
    EXPECT_EQ(b->get_position(), engine::Vector2(12.0f, 34.0f));
    engine::Node2D* first = b->base_scene();
    // Level 1 is on display, but the comparison is with the stored 2, so nothing is loaded. A
    // reload would try the missing level 2 scene and break the check for no errors.
    report(b, 2);  // equals the stored level: no reload
    EXPECT_EQ(b->base_scene(), first);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(SquadBaseTest, ReportsReloadOnlyOnAnotherStoredLevel) {
    struct Step {
        std::int64_t level;
        bool reloads;
        const char* scene;
    };
    // The steps build on each other, starting from a stored level of 1. The raw values are
    // compared, not the clamped ones: 0 after 1 reloads although both show Level1, and 7 after 3
    // reloads although both show Level3. A second 7 equals the stored value and keeps the
    // instance.
    const Step steps[] = {
        {1, false, "Level1"}, {0, true, "Level1"}, {-5, true, "Level1"},
        {3, true, "Level3"},  {7, true, "Level3"},  {7, false, "Level3"},
    };
    VxSquadBase* b = base();
    for (const Step& step : steps) {
        engine::Node2D* before = b->base_scene();
        report(b, step.level);
        // Compares instances rather than names, since a reload may bring back a scene with the
        // same marker.
        EXPECT_EQ(b->base_scene() != before, step.reloads) << step.level;
        EXPECT_EQ(shown(b), step.scene) << step.level;
        EXPECT_EQ(b->get_base_level(), step.level);
        EXPECT_EQ(b->get_position(), engine::Vector2(1.0f, 2.0f));
        EXPECT_EQ(b->get_structure_hp(), 500.0f);
        EXPECT_EQ(b->get_shield_level(), 2);
        EXPECT_EQ(b->get_missile_ammo(), 9);
        frame();
        // Exactly one instance once the replaced one is gone.
        EXPECT_EQ(b->get_child_count(), 1);
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(SquadBaseTest, FailedLoadLeavesNoScene) {
    VxSquadBase* b = base();
    report(b, 2);  // squad_base2 is missing
    EXPECT_THAT(out->errors(), SizeIs(1));
    // The pointer is cleared at once, while the old scene may stay a child until the frame below
    // has run.
    EXPECT_EQ(b->base_scene(), nullptr);
    frame();
    EXPECT_EQ(b->get_child_count(), 0);
    report(b, 3);
    EXPECT_EQ(shown(b), "Level3");
}

TEST_F(SquadBaseTest, SceneFreedByAScriptCountsAsAbsent) {
    VxSquadBase* b = base();
    // free deletes immediately, unlike queue_free, so base_scene must notice that its object is
    // gone instead of returning a dangling pointer.
    b->base_scene()->free();
    EXPECT_EQ(b->base_scene(), nullptr);
    report(b, 3);
    EXPECT_EQ(shown(b), "Level3");
    // No frame is needed before counting here, as there was no old scene left to be removed.
    EXPECT_EQ(b->get_child_count(), 1);
}

TEST_F(SquadBaseTest, ActionConfirmationAndSettersChangeNothingElse) {
    VxSquadBase* b = base();
    engine::Node2D* scene = b->base_scene();
    // The confirmation carries a new value of 3, but level and structure stay as they were; state
    // changes arrive through on_base_info.
    EXPECT_TRUE(call(*b, "on_base_action_ok", {"upgrade", 3.0}).error.ok());
    EXPECT_EQ(b->get_base_level(), 1);
    EXPECT_EQ(b->get_structure_hp(), 0.0f);
    // The setter stores the level without loading anything. It also makes the report of level 1
    // below differ from the stored 3, so that call takes the reload path and ends on Level1 again.
    b->set_base_level(3);
    EXPECT_EQ(b->base_scene(), scene);
    // By name, with the seven arguments the world passes.
    EXPECT_TRUE(call(*b, "on_base_info",
                     {5.0, 6.0, 1, 10.0, engine::PackedStringArray{"laser"}, 1, 2})
                    .error.ok());
    EXPECT_EQ(shown(b), "Level1");
}

}  // namespace
}  // namespace vx::shiptest
