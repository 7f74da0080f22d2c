// The station visual: wiring of the station scene, per-instance label
// colours, the recolour cadence, the hit-point text, turret aiming, the
// kill-on-sight flag, the ruin and its undoing, explosions, and broken
// game files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/gui/label_settings.hpp"
#include "engine/object/object_db.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/entities/team_palette.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Drives one station visual at a time, or two side by side, through the call sequences the spawner
// uses, against a small set of test scenes instead of the real game. The station helper creates
// and sets up the node; the tests then change its state, step frames and read back labels,
// reticle, turrets and children. Much of the behaviour hangs on counters and timers that advance
// per call or per frame, so the tests preset a counter or run an exact time to reach the moment of
// interest. Logged errors and warnings are part of the expected result.
const engine::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
// Blue is what team 1 looks like and grey what team 255 looks like, the team a station gets when
// it is destroyed.
const engine::Color kBlue{0.2f, 0.6f, 1.0f, 1.0f};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Reads through the label's settings object, so the label must have one.
engine::Color font_color(const engine::Label* label) {
    return label->get_label_settings()->get_font_color();
}

class StationVisualTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("station_visual");
    }

    // As the spawner makes one: in the container, set up, then team and player.
    VxStationVisual* station(const char* scene = "res://scenes/stations/live.tscn",
                             std::int64_t team = 1) {
        auto* s = spawn<VxStationVisual>();
        // The team is set only after this call, so whatever is coloured during set-up still uses
        // team 0. The numbers that later checks rely on are the position (100, 50), level 2, the
        // size 40 for the reticle and the maximum of 1000 hit points.
        s->setup(7, "Alpha", "Starbase", 100.0f, 50.0f, 2, scene, 40.0f, 1000.0f);
        s->set_team(team);
        s->set_local_player_id(100001);
        return s;
    }
};

TEST_F(StationVisualTest, SetupWiresTheSceneAndAReticleAfterIt) {
    VxStationVisual* s = station();
    EXPECT_EQ(s->get_position(), engine::Vector2(100.0f, 50.0f));
    EXPECT_EQ(s->get_structure_hp(), 1000.0f);
    EXPECT_EQ(s->get_max_structure(), 1000.0f);
    EXPECT_EQ(s->get_level(), 2);
    ASSERT_NE(s->scene_instance(), nullptr);
    // The order matters to other tests: scene first, reticle second, so that an explosion turns up
    // as child 2.
    ASSERT_EQ(s->get_child_count(), 2);
    EXPECT_EQ(s->get_child(0), s->scene_instance());
    EXPECT_EQ(s->get_child(1), s->reticle());

    ASSERT_NE(s->shield_node(), nullptr);
    EXPECT_FALSE(s->shield_node()->is_visible());
    EXPECT_EQ(s->top_label()->get_text(), "Alpha");
    // The hit-point text is written while frames are processed, and none has run yet.
    EXPECT_EQ(s->bottom_label()->get_text(), "");
    EXPECT_NE(s->docking_ring(), nullptr);
    ASSERT_THAT(s->turrets(), SizeIs(2));
    for (engine::Node2D* t : s->turrets()) EXPECT_FALSE(t->is_visible());

    // Sized for the collider, in the passive look and, until the first
    // recolour, in the colour of the team known at set-up: 0, yellow.
    VxTargetReticule* r = s->reticle();
    // 88 is 2.2 times the 40 passed to setup.
    EXPECT_FLOAT_EQ(r->get_diagonal(), 88.0f);
    EXPECT_FLOAT_EQ(r->get_line_width(), 0.4f);
    EXPECT_FLOAT_EQ(r->get_corner_ratio(), 0.15f);
    EXPECT_EQ(r->get_reticule_color(), kYellow);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, TwoStationsOfOneCachedSceneColourIndependently) {
    VxStationVisual* a = station("res://scenes/stations/live.tscn", 1);
    VxStationVisual* b = station("res://scenes/stations/live.tscn", 255);
    // Instances of one cached scene would normally share its label settings. If they did here,
    // recolouring one station would change the other, so each needs its own object.
    ASSERT_NE(a->top_label()->get_label_settings(), b->top_label()->get_label_settings());
    a->set_recolor_counter(9);
    a->apply_team_color();
    EXPECT_EQ(font_color(a->top_label()), kBlue);
    EXPECT_EQ(font_color(a->bottom_label()), kBlue);
    // Station b has not reached a recolour yet, so its label still shows the initial light grey; a
    // shared settings object would have turned it blue.
    EXPECT_EQ(font_color(b->top_label()), engine::Color(0.9f, 0.9f, 0.9f, 1.0f));
    b->set_recolor_counter(9);
    b->apply_team_color();
    EXPECT_EQ(font_color(a->top_label()), kBlue);
    EXPECT_EQ(font_color(b->top_label()), kGrey);
    EXPECT_EQ(b->docking_ring()->get_modulate(), kGrey);
}

TEST_F(StationVisualTest, RecoloursOnEveryTenthCall) {
    VxStationVisual* s = station();
    // Nine calls must leave the colours alone although the team is already 1; only the tenth picks
    // it up.
    for (int i = 1; i <= 9; ++i) s->apply_team_color();
    EXPECT_EQ(s->reticle()->get_reticule_color(), kYellow);
    EXPECT_EQ(font_color(s->top_label()), engine::Color(0.9f, 0.9f, 0.9f, 1.0f));
    s->apply_team_color();
    EXPECT_EQ(s->reticle()->get_reticule_color(), kBlue);
    EXPECT_EQ(s->docking_ring()->get_modulate(), kBlue);

    // The spawner's capture sequence: counter 9, so the next frame recolours.
    s->set_team(2);
    s->set_recolor_counter(9);
    frame();
    EXPECT_EQ(s->reticle()->get_reticule_color(), team_color(2));
    // The counter wraps instead of overflowing.
    s->set_recolor_counter(std::numeric_limits<std::uint32_t>::max());
    s->apply_team_color();
    EXPECT_EQ(s->recolor_counter(), 0u);
}

TEST_F(StationVisualTest, HitPointText) {
    struct Row {
        float structure;
        float maximum;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The text is structure divided by maximum, times 100, rounded to a whole number: 500 of
    // 100000 is 0.5 and becomes 1, while 400 gives 0.4 and becomes 0. NaN turns into 0, and
    // results beyond the 32-bit integer range stick to its ends.
    const Row rows[] = {
        {1000.0f, 1000.0f, "HP: 100%"},
        {500.0f, 100000.0f, "HP: 1%"},  // 0.5 % rounds away from zero
        {400.0f, 100000.0f, "HP: 0%"},
        {1500.0f, 1000.0f, "HP: 150%"},  // not clamped
        {-5.0f, 1000.0f, "HP: -1%"},     // -0.5 % rounds away from zero too
        {nan, 1000.0f, "HP: 0%"},
        {inf, 1000.0f, "HP: 2147483647%"},
        {3e38f, 1.0f, "HP: 2147483647%"},
        {-inf, 1000.0f, "HP: -2147483648%"},
        {1000.0f, inf, "HP: 0%"},
    };
    VxStationVisual* s = station();
    for (const Row& row : rows) {
        s->set_structure_hp(row.structure);
        s->set_max_structure(row.maximum);
        // The text is refreshed by the frame, not by the setters, so each row needs one.
        frame();
        EXPECT_EQ(s->bottom_label()->get_text(), row.text) << row.structure << " of " << row.maximum;
    }
    // A maximum of 0 (or NaN) keeps the previous text.
    for (float maximum : {0.0f, -1.0f, nan}) {
        // The structure is still 1000 from the last row. Dividing by -1 would show -100000% and
        // dividing by 0 the upper limit, so an unchanged "HP: 0%" proves that the update was
        // skipped.
        s->set_max_structure(maximum);
        frame();
        EXPECT_EQ(s->bottom_label()->get_text(), "HP: 0%");
    }
    // A destroyed station writes no text.
    s->set_max_structure(1000.0f);
    s->set_is_destroyed(true);
    frame();
    EXPECT_EQ(s->bottom_label()->get_text(), "HP: 0%");
}

TEST_F(StationVisualTest, TurretsAimInTurnAndHideAfterThreeSeconds) {
    VxStationVisual* s = station();
    const std::vector<engine::Node2D*> turrets = s->turrets();
    ASSERT_THAT(turrets, SizeIs(2));
    // Three shots straight down: turret 0, 1, 0.
    const float down = 1.5707964f;
    // The cursor counts shots, and its remainder by the number of turrets picks the one to aim: 0,
    // 1, then 2 % 2 = 0. It is not reset after a round, hence the 3 checked below.
    s->on_turret_fired(0.0f);
    EXPECT_NEAR(turrets[0]->get_global_rotation(), 0.0f, 1e-5f);
    EXPECT_NEAR(turrets[1]->get_global_rotation(), 0.0f, 1e-5f);
    s->on_turret_fired(down);
    EXPECT_NEAR(turrets[1]->get_global_rotation(), down, 1e-5f);
    EXPECT_NEAR(turrets[0]->get_global_rotation(), 0.0f, 1e-5f);
    s->on_turret_fired(down);
    EXPECT_NEAR(turrets[0]->get_global_rotation(), down, 1e-5f);
    EXPECT_EQ(s->turret_cursor(), 3u);
    // A shot makes all turrets visible, not just the one that aimed.
    for (engine::Node2D* t : turrets) EXPECT_TRUE(t->is_visible());

    run_for(2.9);
    for (engine::Node2D* t : turrets) EXPECT_TRUE(t->is_visible());
    // This brings the total to 3.1 s, just past the three seconds that the last shot started; the
    // 2.9 s before it was just short of them.
    run_for(0.2);
    for (engine::Node2D* t : turrets) EXPECT_FALSE(t->is_visible());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, TurretCursorNearItsLimitAndTurretsFreedByAScript) {
    VxStationVisual* s = station();
    // The next increment wraps the 64-bit cursor to 0, and choosing a turret must still work at
    // that edge.
    s->set_turret_cursor(std::numeric_limits<std::uint64_t>::max());
    s->on_turret_fired(0.0f);
    EXPECT_EQ(s->turret_cursor(), 0u);

    // A script frees both turrets: they count as gone, nothing dangles.
    for (engine::Node2D* t : s->turrets()) t->free();
    EXPECT_THAT(s->turrets(), IsEmpty());
    // With no turrets left the shot is ignored and the cursor stays where it was.
    s->on_turret_fired(1.0f);
    EXPECT_EQ(s->turret_cursor(), 0u);
    // Longer than the three seconds started by the first shot, so the hiding step also runs with
    // the turrets gone.
    run_for(3.5);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, TurretWithoutAimingMethodGetsOnlyTheEnginesError) {
    VxStationVisual* s = station("res://scenes/stations/aimless.tscn");
    s->on_turret_fired(0.5f);
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("set_rotation_towards"));
    // The failed aiming call does not cut the shot short: the turret is still shown and the timer
    // still starts.
    EXPECT_TRUE(s->turrets()[0]->is_visible());
    EXPECT_FLOAT_EQ(s->turret_show_timer(), 3.0f);
}

TEST_F(StationVisualTest, ShieldFlashShowsWhileTheTimerWasPositive) {
    VxStationVisual* s = station();
    s->flash_shield();
    // A second flash restarts the timer at 0.3 s instead of adding up to 0.6.
    s->flash_shield();
    EXPECT_FLOAT_EQ(s->shield_flash_timer(), 0.3f);
    std::vector<bool> shown;
    for (int i = 0; i < 20; ++i) {
        frame();
        shown.push_back(s->shield_node()->is_visible());
    }
    // 0.3 s at 1/60 s: the timer is above 0 at the start of 18 frames.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 18);
    // Index 17 is the eighteenth frame, the last one that starts with time left.
    EXPECT_TRUE(shown[17]);
    EXPECT_FALSE(shown[18]);
    // It runs also on a destroyed station.
    s->set_is_destroyed(true);
    s->flash_shield();
    frame();
    EXPECT_TRUE(s->shield_node()->is_visible());
}

TEST_F(StationVisualTest, KillOnSightList) {
    struct Row {
        std::int64_t local;
        engine::Variant ids;
        bool kos;
        bool warns;
    };
    engine::Array mixed;
    // The text "100001" does not count as the number 100001. This array matches only through its
    // second element, and the array of strings below does not match at all.
    mixed.push_back(engine::Variant("100001"));
    mixed.push_back(engine::Variant(std::int64_t{100001}));
    engine::Array strings;
    strings.push_back(engine::Variant("100001"));
    const Row rows[] = {
        {100001, engine::PackedInt64Array{5, 100001}, true, false},
        {100001, engine::PackedInt64Array{5, 6}, false, false},
        {100001, engine::PackedInt64Array{}, false, false},
        {-1, engine::PackedInt64Array{-1}, false, false},  // no local player
        {100001, engine::Variant(mixed), true, false},
        {100001, engine::Variant(strings), false, false},
        {100001, engine::Variant("100001"), false, true},
        {100001, engine::Variant(), false, true},
        {100001, engine::PackedInt32Array{100001}, false, true},
    };
    VxStationVisual* s = station();
    for (const Row& row : rows) {
        out->clear();
        // Starting from the opposite value means a row passes only if the call really writes the
        // flag, including writing false for a list of the wrong type.
        s->set__is_kos(!row.kos);
        s->set_local_player_id(row.local);
        const std::uint32_t before = s->recolor_counter();
        s->update_kill_on_sight(row.ids);
        EXPECT_EQ(s->get__is_kos(), row.kos) << row.ids.type_name();
        // Even a rejected list advances the recolour counter by one.
        EXPECT_EQ(s->recolor_counter(), before + 1);
        EXPECT_THAT(out->warnings(), SizeIs(row.warns ? 1 : 0)) << row.ids.type_name();
    }
    // Through the engine, as the spawner's list arrives.
    s->set_local_player_id(42);
    // The last row left the flag off, so finding it on afterwards shows that the call by name
    // arrived.
    EXPECT_TRUE(call(*s, "update_kill_on_sight", {engine::PackedInt64Array{42}}).error.ok());
    EXPECT_TRUE(s->get__is_kos());
}

TEST_F(StationVisualTest, TargetedAndPassiveReticle) {
    VxStationVisual* s = station();
    s->show_target_reticle(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(s->reticle()->get_line_width(), 1.5f);
    EXPECT_FLOAT_EQ(s->reticle()->get_corner_ratio(), 0.3f);
    EXPECT_EQ(s->reticle()->get_reticule_color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Hiding only returns to the passive look. The team colour comes back at once, without waiting
    // for the tenth call, and the reticle stays visible.
    s->hide_target_reticle();
    EXPECT_FLOAT_EQ(s->reticle()->get_line_width(), 0.4f);
    EXPECT_FLOAT_EQ(s->reticle()->get_corner_ratio(), 0.15f);
    EXPECT_EQ(s->reticle()->get_reticule_color(), kBlue);
    EXPECT_TRUE(s->reticle()->is_visible());
    // A reticle freed by a script is simply absent.
    s->reticle()->free();
    s->show_target_reticle(kBlue);
    s->hide_target_reticle();
    // Forces a recolour on the next frame, so that path also runs without a reticle.
    s->set_recolor_counter(9);
    frame();
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, RuinSwapAndReload) {
    VxStationVisual* s = station();
    engine::Node2D* live = s->scene_instance();
    // The live scene is freed during the frames below, so its fate has to be checked by id and not
    // through the pointer.
    const engine::ObjectId live_id = live->get_instance_id();
    // The spawner's destruction sequence.
    s->play_explosion();
    s->set_team(255);
    s->set_structure_hp(0.0f);
    s->set_shield_hp(0.0f);
    s->set_is_destroyed(true);
    s->swap_to_ruined_visual();
    EXPECT_THAT(out->prints(), ElementsAre("[station_visual] swap_to_ruined_visual for 'Alpha'"));
    EXPECT_NE(s->scene_instance(), live);
    EXPECT_EQ(s->scene_instance()->get_name(), "Ruin");
    EXPECT_EQ(s->top_label()->get_text(), "Alpha");
    EXPECT_EQ(s->bottom_label()->get_text(), "(Ruined)");
    // The ruin's own "Shield" and "Turrets" are not looked up.
    EXPECT_EQ(s->shield_node(), nullptr);
    EXPECT_EQ(s->docking_ring(), nullptr);
    EXPECT_THAT(s->turrets(), IsEmpty());
    // A ruin has no turrets, so a late shot moves neither the cursor nor the show timer.
    s->on_turret_fired(0.0f);
    EXPECT_EQ(s->turret_cursor(), 0u);
    EXPECT_EQ(s->turret_show_timer(), 0.0f);
    s->flash_shield();
    run_for(0.5);
    EXPECT_FALSE(engine::ObjectDB::get_instance(live_id));
    // Thirty or so frames have passed; an update from 0 of 1000 hit points would have replaced the
    // text with "HP: 0%".
    EXPECT_EQ(s->bottom_label()->get_text(), "(Ruined)");
    // The swap keeps the path of the live scene, which is what the later reload needs to bring it
    // back.
    EXPECT_EQ(s->visual_scene_path(), "res://scenes/stations/live.tscn");

    // The capture sequence restores the live scene.
    s->set_team(1);
    s->set_structure_hp(s->get_max_structure());
    // The flag must be cleared before the next frame, because a station marked destroyed gets no
    // hit-point text.
    s->set_is_destroyed(false);
    s->reload_visual();
    s->set_recolor_counter(9);
    frame();
    // Only the first four letters are compared, so a suffix added to keep node names unique does
    // no harm.
    EXPECT_EQ(s->scene_instance()->get_name().str().substr(0, 4), "Live");
    EXPECT_THAT(s->turrets(), SizeIs(2));
    EXPECT_EQ(s->bottom_label()->get_text(), "HP: 100%");
    EXPECT_EQ(font_color(s->top_label()), kBlue);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, PlayExplosionFreesOnlyTheExplosion) {
    VxStationVisual* s = station();
    s->set_shield_hp(500.0f);
    s->play_explosion();
    EXPECT_EQ(s->get_shield_hp(), 0.0f);
    ASSERT_EQ(s->get_child_count(), 3);
    auto* explosion = engine::cast_to<engine::Node2D>(s->get_child(2));
    ASSERT_NE(explosion, nullptr);
    // An absolute z of 0 lifts the explosion above a container at -10, such as the one the game
    // project test uses for stations; a relative 0 would stay at the container's depth.
    EXPECT_FALSE(explosion->is_z_relative());
    EXPECT_EQ(explosion->get_z_index(), 0);
    const engine::ObjectId id = explosion->get_instance_id();
    run_for(0.5);
    EXPECT_FALSE(engine::ObjectDB::get_instance(id));
    EXPECT_EQ(s->get_child_count(), 2);
    // Unlike destroy(), this leaves the station itself in place, ready to become a ruin.
    EXPECT_FALSE(s->is_queued_for_deletion());
}

TEST_F(StationVisualTest, PlayExplosionWithoutTheSceneStillDropsTheShield) {
    // Nothing is found under this mount, so the explosion cannot load. Setup is not called either,
    // which is why the child count below is 0.
    mount("does_not_exist");
    auto* s = spawn<VxStationVisual>();
    s->set_shield_hp(10.0f);
    s->play_explosion();
    EXPECT_EQ(s->get_shield_hp(), 0.0f);
    EXPECT_EQ(s->get_child_count(), 0);
}

TEST_F(StationVisualTest, DestroyRunsOnceThenFreesTheStation) {
    VxStationVisual* s = station();
    const engine::ObjectId id = s->get_instance_id();
    s->destroy();
    EXPECT_TRUE(s->get_is_destroyed());
    EXPECT_FALSE(s->scene_instance()->is_visible());
    EXPECT_TRUE(s->reticle()->is_visible());
    // Without the check of the destroyed flag this second call would add another explosion and
    // make four children.
    s->destroy();
    EXPECT_EQ(s->get_child_count(), 3);  // scene, reticle, one explosion
    run_for(0.5);
    EXPECT_FALSE(engine::ObjectDB::get_instance(id));

    // A ruined (already flagged) station ignores it.
    VxStationVisual* ruin = station();
    // Only the flag is set here, and that alone must stop destroy(): no explosion is added to the
    // scene and the reticle.
    ruin->set_is_destroyed(true);
    ruin->destroy();
    EXPECT_EQ(ruin->get_child_count(), 2);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(StationVisualTest, MissingChildrenAndMissingScene) {
    VxStationVisual* bare = station("res://scenes/stations/bare.tscn");
    EXPECT_NE(bare->scene_instance(), nullptr);
    EXPECT_EQ(bare->shield_node(), nullptr);
    EXPECT_EQ(bare->docking_ring(), nullptr);  // a Node2D, not a Sprite2D
    EXPECT_EQ(bare->top_label()->get_text(), "Alpha");
    bare->flash_shield();
    bare->on_turret_fired(0.0f);
    // Makes a recolour happen within the run below, with no docking ring to colour.
    bare->set_recolor_counter(9);
    run_for(0.2);
    EXPECT_THAT(out->errors(), IsEmpty());

    VxStationVisual* none = station("res://scenes/stations/nope.tscn");
    EXPECT_THAT(out->errors(), SizeIs(1));  // the loader's own
    EXPECT_EQ(none->scene_instance(), nullptr);
    // The one child is the reticle, which is created even when the scene file does not exist.
    EXPECT_EQ(none->get_child_count(), 1);
    EXPECT_NE(none->reticle(), nullptr);
    run_for(0.2);
    // Still the single loader error: frames without a scene add none of their own.
    EXPECT_THAT(out->errors(), SizeIs(1));
}

TEST_F(StationVisualTest, BrokenSceneFilesAbortTheCallAndLeaveTheStationWorking) {
    struct Row {
        const char* path;
        const char* found;
    };
    const Row rows[] = {
        {"res://scenes/stations/bad_turret.tscn", "Node"},
        {"res://scenes/stations/node_root.tscn", "Node"},
        {"res://scenes/stations/frames_resource.tscn", "SpriteFrames"},
    };
    for (const Row& row : rows) {
        out->clear();
        auto* s = spawn<VxStationVisual>();
        // Calling by name returns the failure as a result that can be checked, so the station
        // helper, which calls setup directly, is not used.
        CallResult r = call(*s, "setup",
                            {7, "Beta", "Starbase", 0.0, 0.0, 1, row.path, 30.0, 100.0});
        EXPECT_FALSE(r.error.ok()) << row.path;
        ASSERT_THAT(out->errors(), SizeIs(1)) << row.path;
        EXPECT_THAT(out->errors()[0], HasSubstr("VxStationVisual::setup")) << row.path;
        EXPECT_THAT(out->errors()[0], HasSubstr(row.found)) << row.path;
        // Nothing half-wired stays behind, and the node still answers.
        EXPECT_EQ(s->get_child_count(), 0) << row.path;
        EXPECT_EQ(s->scene_instance(), nullptr);
        EXPECT_TRUE(call(*s, "flash_shield", {}).error.ok());
        run_for(0.1);
    }
}

}  // namespace
}  // namespace vx::shiptest
