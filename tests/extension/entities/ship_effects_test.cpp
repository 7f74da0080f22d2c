// The ship visual's effects: pings under the ship's parent that free
// themselves, the hardshield bubble's colours and replacement, turret fire
// and the destruction sequence with its explosion.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/object/object_db.hpp"
#include "extension/entities/hardshield_fx.hpp"
#include "extension/entities/ship_visual.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using engine::Color;
using engine::Vector2;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Ships and their effects share the parent `space`, so effects are found by listing its children
// and leaving out the ships. What belongs to a ship itself, such as its bubble or explosion, is
// reached through the ship's own accessors.
class ShipEffectsTest : public ShipTest {
  protected:
    // The ship stands at (10, 20), which the jump test relies on as the old place. Three slots
    // give the three turrets that the firing test counts on.
    VxShipVisual* ship(const char* hull = "test_hull", std::int32_t slots = 3) {
        auto* visual = spawn<VxShipVisual>();
        visual->setup(7, "Pilot", 2, hull, 10.0f, 20.0f, false, 200.0f, 100.0f, 10.0f, slots);
        return visual;
    }
    // The effect roots under `space` other than ships, by scene root name.
    std::vector<engine::Node2D*> effects() const {
        std::vector<engine::Node2D*> found;
        for (engine::Node* child : space->get_children()) {
            // A ship visual is a Node2D as well, so it has to be skipped before the second cast.
            // The result keeps child order, which is the order in which the effects were added.
            if (engine::cast_to<VxShipVisual>(child)) continue;
            if (auto* node = engine::cast_to<engine::Node2D>(child)) found.push_back(node);
        }
        return found;
    }
    static std::string name_of(const engine::Node* node) { return node->get_name().str(); }
};

TEST_F(ShipEffectsTest, JumpLeavesPingsAtTheOldAndNewPlacesThatFreeThemselves) {
    VxShipVisual* visual = ship();
    // The first ping is placed before the ship moves and the second after it, so each keeps its
    // own position even though both hang under the ship's parent.
    call(*visual, "on_jump_drive", {300.0f, 400.0f});
    EXPECT_EQ(visual->get_position(), Vector2(300.0f, 400.0f));
    std::vector<engine::Node2D*> pings = effects();
    ASSERT_THAT(pings, SizeIs(2));
    EXPECT_EQ(name_of(pings[0]), "cloak_engage_ping");
    EXPECT_EQ(pings[0]->get_position(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(name_of(pings[1]), "cloak_disengage_ping");
    EXPECT_EQ(pings[1]->get_position(), Vector2(300.0f, 400.0f));

    // A handle and not a raw pointer, because it turns empty once its node is freed; the last
    // checks rely on that.
    engine::Handle<engine::Node2D> bullet = pings[0]->get_node_as<engine::Node2D>("Bullet");
    run_for(0.25);
    // Half way through its half second the scale is 1.1 on the way to 1.2, which fits a linear
    // growth from 1.0.
    EXPECT_NEAR(bullet->get_scale().x, 1.1f, 0.01f);
    run_for(0.25);
    EXPECT_NEAR(bullet->get_scale().x, 1.2f, 1e-3f);
    // The two extra frames leave room for the tween's callback to run and for the deletion to take
    // effect.
    frame();
    frame();
    EXPECT_THAT(effects(), IsEmpty()) << "the tween's callback freed both";
    EXPECT_FALSE(bullet);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipEffectsTest, EffectsWithoutAParentAreNotMade) {
    // This ship is never added to the tree, so it has no parent to hold an effect. The jump must
    // still move it to (1, 2).
    auto* loose = engine::make_object<VxShipVisual>();
    const std::size_t objects = engine::ObjectDB::instance_count();
    loose->on_reshield_or_restruct("RechargeShield");
    loose->on_jump_drive(1.0f, 2.0f);
    loose->on_toggle_special_activated("Detector");
    EXPECT_EQ(engine::ObjectDB::instance_count(), objects) << "nothing instanced and left over";
    EXPECT_EQ(loose->get_position(), Vector2(1.0f, 2.0f));
    // Without a parent nobody else frees the ship, so the test has to.
    loose->free();
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipEffectsTest, WhichPingPlays) {
    struct Row {
        const char* method;
        const char* argument;
        const char* cloak_status;
        bool detector;
        const char* ping;  // nullptr: none
    };
    // The cloak status is the state before the toggle. A ping is left out when the ship is already
    // exactly in the state asked for: "C" for Cloak, "S" for Stealth, or an active detector. "CS"
    // equals neither, so Cloak still pings. Names match by case, but for the reshield call any
    // other name counts as a restruct.
    const Row rows[] = {
        {"on_reshield_or_restruct", "RechargeShield", "", false, "reshield"},
        {"on_reshield_or_restruct", "rechargeshield", "", false, "restruct"},
        {"on_reshield_or_restruct", "RepairHull", "", false, "restruct"},
        {"on_toggle_special_activated", "Cloak", "C", false, nullptr},
        {"on_toggle_special_activated", "Cloak", "S", false, "cloak_engage_ping"},
        {"on_toggle_special_activated", "Cloak", "", false, "cloak_engage_ping"},
        {"on_toggle_special_activated", "Cloak", "CS", false, "cloak_engage_ping"},
        {"on_toggle_special_activated", "Stealth", "S", false, nullptr},
        {"on_toggle_special_activated", "Stealth", "C", false, "cloak_engage_ping"},
        {"on_toggle_special_activated", "Detector", "", true, nullptr},
        {"on_toggle_special_activated", "Detector", "C", false, "detector_ping"},
        {"on_toggle_special_activated", "cloak", "", false, nullptr},
        {"on_toggle_special_activated", "Flare", "", false, nullptr},
    };
    for (const Row& row : rows) {
        VxShipVisual* visual = ship();
        // The state must be set before the call, since the call reads it to decide whether a ping
        // is due.
        visual->set__remote_cloak_status(row.cloak_status);
        visual->set_detector_active(row.detector);
        call(*visual, row.method, {engine::String(row.argument)});
        const std::vector<engine::Node2D*> made = effects();
        if (row.ping == nullptr) {
            EXPECT_THAT(made, IsEmpty()) << row.argument << " / " << row.cloak_status;
        } else {
            ASSERT_THAT(made, SizeIs(1)) << row.argument << " / " << row.cloak_status;
            EXPECT_EQ(name_of(made[0]), row.ping) << row.argument;
        }
        // Freed by hand and at once, because a ping would otherwise outlive the row and be counted
        // by effects() in the next one.
        for (engine::Node2D* node : made) node->free();
        visual->free();
    }
}

TEST_F(ShipEffectsTest, HardshieldColoursById) {
    struct Row {
        const char* def_id;
        Color color;
    };
    // The fallback applies to an id in another case, an unknown number and an empty id alike.
    const Color fallback(1.0f, 240.0f / 255.0f, 107.0f / 255.0f, 1.0f);
    const Row rows[] = {
        {"hardshield1", {0.2f, 0.9f, 0.3f, 1.0f}},
        {"hardshield2", {1.0f, 191.0f / 255.0f, 107.0f / 255.0f, 1.0f}},
        {"hardshield3", {1.0f, 233.0f / 255.0f, 209.0f / 255.0f, 1.0f}},
        {"Hardshield1", fallback},
        {"hardshield4", fallback},
        {"", fallback},
    };
    VxShipVisual* visual = ship();
    for (const Row& row : rows) {
        call(*visual, "on_hardshield", {engine::String(row.def_id)});
        ASSERT_NE(visual->hardshield_node(), nullptr) << row.def_id;
        // The colour is read by property name through the generic getter, which also shows that
        // the bubble exposes it as "shield_color".
        const Color color = visual->hardshield_node()->get("shield_color").to<Color>();
        EXPECT_NEAR(color.r, row.color.r, 1e-6f) << row.def_id;
        EXPECT_NEAR(color.g, row.color.g, 1e-6f) << row.def_id;
        EXPECT_NEAR(color.b, row.color.b, 1e-6f) << row.def_id;
        EXPECT_EQ(color.a, 1.0f) << row.def_id;
        EXPECT_EQ(visual->hardshield_node()->get_parent(), visual) << "the bubble follows the ship";
        // The bubble has to go before the next row, because a running one would be kept along with
        // its old colour.
        call(*visual, "_deactivate_hardshield");
        EXPECT_FALSE(visual->get_hardshield_active());
        // The ship drops its reference at once, while the nodes themselves are counted as gone
        // only after the frame below.
        EXPECT_EQ(visual->hardshield_node(), nullptr);
    }
    frame();
    // The six that remain are the hull scene, the reticle and four sparks.
    EXPECT_EQ(visual->get_child_count(), 6) << "every bubble was freed";
}

TEST_F(ShipEffectsTest, ABubbleIsReplacedOnlyByTheUndockShield) {
    VxShipVisual* visual = ship();
    visual->on_hardshield("hardshield1");
    engine::Handle<engine::Node2D> first = visual->hardshield_node();
    visual->on_hardshield("hardshield2");
    EXPECT_EQ(visual->hardshield_node(), first.get()) << "a running bubble stays";

    // The undock shield takes the other path: it queues the old bubble for deletion and puts a new
    // one in its place within the same call.
    call(*visual, "activate_undock_shield", {0.0f});
    // The old bubble is only queued here, so its handle can still be used; it is empty once frames
    // have run.
    EXPECT_TRUE(first->is_queued_for_deletion());
    ASSERT_NE(visual->hardshield_node(), nullptr);
    EXPECT_NE(visual->hardshield_node(), first.get());
    EXPECT_EQ(visual->hardshield_node()->get("shield_color").to<Color>(), Color(0.3f, 0.5f, 1.0f, 1.0f));
    visual->on_hardshield("hardshield1");
    EXPECT_EQ(visual->hardshield_node()->get("shield_color").to<Color>(), Color(0.3f, 0.5f, 1.0f, 1.0f))
        << "the undock bubble counts as a running one";
    // The duration passed above was 0, so a bubble that is still there after 5 s shows that no
    // timer ends it.
    run_for(5.0);
    EXPECT_NE(visual->hardshield_node(), nullptr) << "the duration is not used";
    EXPECT_FALSE(first);
    // The bubble turns its rings.
    auto* bubble = engine::cast_to<VxHardshieldFx>(visual->hardshield_node());
    ASSERT_NE(bubble, nullptr);
    // The metadata appears when the bubble's own frame call has handled its rings, so its presence
    // shows that the call runs on a bubble hanging under a ship.
    EXPECT_TRUE(bubble->get_child(0)->has_meta("rot_speed"));

    // The world's own replacement path.
    visual->spawn_hardshield(Color(1.0f, 0.0f, 1.0f, 1.0f));
    frame();
    EXPECT_EQ(visual->get_child_count(), 7) << "scene, reticle, four sparks and one bubble";
}

TEST_F(ShipEffectsTest, HardshieldSceneFailures) {
    // Nothing loads: the flag stays set without a bubble.
    VxShipVisual* visual = ship();
    // Mounted after ship(), because the ship's own setup needs the regular scenes; only the
    // bubble's scene is to be missing.
    mount("ship_visual_missing_folder");
    out->clear();
    visual->on_hardshield("hardshield1");
    EXPECT_TRUE(visual->get_hardshield_active());
    EXPECT_EQ(visual->hardshield_node(), nullptr);
    EXPECT_THAT(out->errors(), SizeIs(1)) << "the loader's own error only";

    // Not a scene: the call aborts, reported by class and method.
    mount("ship_visual_odd");
    out->clear();
    // The failed load above left the flag set. Clearing it lets the second case start from an
    // inactive shield.
    visual->set_hardshield_active(false);
    // Goes through call() so that the abort ends up in the error output; a direct call would not
    // show how the engine reports it.
    call(*visual, "on_hardshield", {engine::String("hardshield1")});
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], ::testing::HasSubstr("VxShipVisual::on_hardshield"));
    EXPECT_EQ(visual->hardshield_node(), nullptr);
}

TEST_F(ShipEffectsTest, TurretsFireInTurnAndHideAfterThreeSeconds) {
    VxShipVisual* visual = ship();
    // A copy of the handles, taken before any shot, so that the indices below keep meaning the
    // same turrets even after one has been freed.
    const std::vector<engine::Handle<engine::Node2D>> turrets = visual->turrets();
    ASSERT_THAT(turrets, SizeIs(3));
    const float shots[] = {0.5f, 1.0f, -2.0f, 2.5f};
    for (float shot : shots) call(*visual, "on_turret_fired", {shot});
    // The cursor counts shots and is not reduced to the number of turrets. The remainder is taken
    // only when a turret is picked.
    EXPECT_EQ(visual->turret_cursor(), 4u);
    // 0, 1, 2, 0: the first turret carries the fourth shot's aim. The third
    // has no set_rotation_towards and is turned through its global rotation.
    EXPECT_NEAR(turrets[0]->get_global_rotation(), 2.5f, 1e-5f);
    EXPECT_NEAR(turrets[1]->get_global_rotation(), 1.0f, 1e-5f);
    EXPECT_NEAR(turrets[2]->get_global_rotation(), -2.0f, 1e-5f);
    for (const auto& turret : turrets) EXPECT_TRUE(turret->is_visible());
    // A shot sets the timer to the full 3 s, and no frame has run since the last one. The turrets
    // are therefore still visible after 2.9 s and hidden after 3.1 s.
    EXPECT_FLOAT_EQ(visual->turret_show_timer(), 3.0f);
    run_for(2.9);
    EXPECT_TRUE(turrets[0]->is_visible());
    run_for(0.2);
    for (const auto& turret : turrets) EXPECT_FALSE(turret->is_visible());

    // A cursor at the top of its range wraps.
    visual->set_turret_cursor(std::numeric_limits<std::uint64_t>::max());
    visual->on_turret_fired(0.25f);
    EXPECT_NEAR(turrets[0]->get_global_rotation(), 0.25f, 1e-5f) << "(2^64 - 1) mod 3 = 0";
    EXPECT_EQ(visual->turret_cursor(), 0u);

    // A turret freed by a script drops out of the rotation.
    turrets[1]->free();
    // Two live turrets are left, the former first and third. Cursor 1 mod 2 = 1 picks the former
    // third, which shows that the freed one is not counted as a slot.
    visual->set_turret_cursor(1);
    visual->on_turret_fired(-0.5f);
    EXPECT_NEAR(turrets[2]->get_global_rotation(), -0.5f, 1e-5f);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipEffectsTest, ExplosionSizeAndDepth) {
    struct Row {
        const char* hull;
        float scale;
    };
    // The small explosion needs the exact hull name "drone"; another case or a longer name gets
    // full size.
    const Row rows[] = {{"drone", 0.5f}, {"Drone", 1.0f}, {"drone2", 1.0f}, {"test_hull", 1.0f}};
    for (const Row& row : rows) {
        VxShipVisual* visual = ship(row.hull);
        // A ship depth of 10 would be added to the explosion's if that were relative. The
        // effective depth of 0 checked below shows that it is not.
        visual->set_z_index(10);
        call(*visual, "on_destroyed", {5, 100});
        engine::Node2D* explosion = visual->explosion_node();
        ASSERT_NE(explosion, nullptr) << row.hull;
        EXPECT_EQ(explosion->get_scale(), Vector2(row.scale, row.scale)) << row.hull;
        EXPECT_FALSE(explosion->is_z_relative()) << row.hull;
        EXPECT_EQ(explosion->get_effective_z_index(), 0) << row.hull;
        EXPECT_EQ(explosion->get_parent(), visual);
        visual->free();
    }
}

TEST_F(ShipEffectsTest, DestructionSequence) {
    VxShipVisual* visual = ship();
    call(*visual, "on_destroyed", {5, 100});
    EXPECT_TRUE(call(*visual, "is_destroyed_visual_active").value.to<bool>());
    EXPECT_TRUE(visual->get_is_docked());
    // The explosion is a child of the ship, so hiding the ship would hide it as well. During the
    // sequence only the hull scene is hidden.
    EXPECT_TRUE(visual->is_visible());
    EXPECT_FALSE(visual->scene_instance()->is_visible());
    engine::Handle<engine::Node2D> explosion = visual->explosion_node();
    ASSERT_TRUE(explosion);

    // The second call comes while the first explosion still plays. A changed pointer would mean
    // that a second explosion had been started.
    call(*visual, "on_destroyed", {5, 100});
    EXPECT_EQ(visual->explosion_node(), explosion.get()) << "the sequence runs once";

    // Two frames at 10 per second: finished after 0.2 s.
    run_for(0.5);
    EXPECT_FALSE(explosion);
    EXPECT_EQ(visual->explosion_node(), nullptr);
    EXPECT_FALSE(visual->is_visible());

    // A red tint with low alpha is put on the hull so that the return to plain white below can
    // only come from the clearing call.
    visual->scene_instance()->set_modulate(Color(1.0f, 0.0f, 0.0f, 0.2f));
    call(*visual, "clear_destroyed_visual_state");
    EXPECT_FALSE(visual->is_destroyed_visual_active());
    EXPECT_TRUE(visual->is_visible());
    EXPECT_TRUE(visual->scene_instance()->is_visible());
    EXPECT_EQ(visual->scene_instance()->get_modulate(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(visual->get_is_docked()) << "the world undocks it";

    // Again, cleared while the explosion still plays.
    call(*visual, "on_destroyed", {5, 100});
    engine::Handle<engine::Node2D> second = visual->explosion_node();
    ASSERT_TRUE(second);
    frame();
    // Clearing drops the explosion after a single frame, before its animation is through. The 0.5
    // s that follow cover the moment when it would have finished and hidden the ship.
    visual->clear_destroyed_visual_state();
    EXPECT_EQ(visual->explosion_node(), nullptr);
    run_for(0.5);
    EXPECT_FALSE(second);
    EXPECT_TRUE(visual->is_visible()) << "a freed explosion never hides the ship";
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipEffectsTest, AnExplosionWithoutItsSpriteStaysUntilCleared) {
    VxShipVisual* visual = ship();
    // Mounted after the ship is set up, so only the explosion scene comes from the odd set.
    mount("ship_visual_odd");
    out->clear();
    visual->on_destroyed(0, 0);
    engine::Handle<engine::Node2D> explosion = visual->explosion_node();
    ASSERT_TRUE(explosion);
    // There is no sprite whose animation could end, so nothing frees the explosion or hides the
    // ship, even long after the usual 0.2 s.
    run_for(3.0);
    EXPECT_TRUE(explosion);
    EXPECT_TRUE(visual->is_visible());
    // Clearing is what frees such an explosion; the frame after it lets the deletion take effect.
    visual->clear_destroyed_visual_state();
    frame();
    EXPECT_FALSE(explosion);
}

TEST_F(ShipEffectsTest, OddEffectScenes) {
    // Mounted before the ship is spawned, unlike in the tests above, because here setup() itself
    // has to meet the odd spark scene.
    mount("ship_visual_odd");
    out->clear();
    // A spark scene whose root is no Node2D aborts setup by name.
    auto* visual = spawn<VxShipVisual>();
    call(*visual, "setup", {7, "Pilot", 2, "test_hull", 0.0f, 0.0f, false, 200.0f, 100.0f, 10.0f, 3});
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], ::testing::HasSubstr("VxShipVisual::setup"));
    // The abort comes before any spark is kept, so the list is empty and not partly filled.
    EXPECT_THAT(visual->sparks(), IsEmpty());

    // A ping without "Bullet" is added and left to itself.
    out->clear();
    // The ship can still be used after its aborted setup: its cloak status is not "C", so a ping
    // is due.
    visual->on_toggle_special_activated("Cloak");
    ASSERT_THAT(effects(), SizeIs(1));
    // Twice the half second after which a normal ping frees itself. Without "Bullet" there is no
    // tween, and so no callback to remove it.
    run_for(1.0);
    EXPECT_THAT(effects(), SizeIs(1));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipEffectsTest, ExplosionSceneMissing) {
    VxShipVisual* visual = ship();
    mount("ship_visual_missing_folder");
    out->clear();
    // The destroyed state and the hidden hull do not depend on the explosion, so a failed load
    // costs one loader error and leaves the rest of the sequence in place.
    visual->on_destroyed(0, 0);
    EXPECT_TRUE(visual->is_destroyed_visual_active());
    EXPECT_FALSE(visual->scene_instance()->is_visible());
    EXPECT_EQ(visual->explosion_node(), nullptr);
    EXPECT_THAT(out->errors(), SizeIs(1));
}

}  // namespace
}  // namespace vx::shiptest
