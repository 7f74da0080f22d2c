// The ship visual's set-up, ship scene and per-frame behaviour: children in
// order, the reticle's passive look, thruster frames, shield flash, sparks,
// recolouring, the docked freeze and the passive reticle's colours.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

#include "engine/object/object_db.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/target_reticule.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using engine::Color;
using engine::Vector2;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The fixed numbers in ship() are what the expected values below derive from: place (100, 50),
// maximum velocity 200, maximum structure 100 and collider radius 10. By default the ship is
// remote, on team 2, with three turret slots.
class ShipVisualTest : public ShipTest {
  protected:
    VxShipVisual* ship(const char* hull = "test_hull", bool local = false, std::int64_t team = 2,
                       std::int32_t slots = 3) {
        auto* visual = spawn<VxShipVisual>();
        visual->setup(7, "Pilot", team, hull, 100.0f, 50.0f, local, 200.0f, 100.0f, 10.0f, slots);
        return visual;
    }
    // Only for hulls whose scene has a thrusters node; bare_hull and wrong_parts leave that
    // pointer null.
    engine::AnimatedSprite2D* thruster(VxShipVisual* visual, const char* name) {
        return visual->thrusters_node()->get_node_as<engine::AnimatedSprite2D>(name);
    }
    static int visible_sparks(const VxShipVisual& visual) {
        int n = 0;
        for (const auto& spark : visual.sparks()) n += spark->is_visible() ? 1 : 0;
        return n;
    }
};

TEST_F(ShipVisualTest, SetupBuildsSceneReticleAndSparksInOrder) {
    VxShipVisual* visual = ship();
    EXPECT_EQ(visual->get_position(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(visual->get_structure_hp(), 100.0f);
    // One ship scene, one reticle and four sparks. The order matters because later children draw
    // over earlier ones.
    ASSERT_EQ(visual->get_child_count(), 6);
    EXPECT_EQ(visual->get_child(0), visual->scene_instance());
    EXPECT_EQ(visual->get_child(1), visual->reticle());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(visual->get_child(2 + i), visual->sparks()[i].get());
        EXPECT_FALSE(visual->sparks()[i]->is_visible());
    }
    EXPECT_EQ(visual->spark_timers(), std::vector<float>(4, 0.0f));
    // The first spark delay lies between 0.3 and 1.2 s, so only the range can be checked here.
    EXPECT_GE(visual->spark_spawn_timer(), 0.3f);
    EXPECT_LT(visual->spark_spawn_timer(), 1.2f);

    VxTargetReticule* reticle = visual->reticle();
    // The diagonal is 2.2 times the collider radius: 10 gives 22, and the second setup below, with
    // radius 20, gives 44.
    EXPECT_FLOAT_EQ(reticle->get_diagonal(), 22.0f);
    // 22 times 0.15 is 3.3. A corner length worked out from default values would show that the
    // reticle entered the tree before its size was written.
    EXPECT_FLOAT_EQ(reticle->corner_length(), 22.0f * 0.15f) << "written before its _ready";
    EXPECT_FLOAT_EQ(reticle->get_line_width(), 0.4f);
    EXPECT_EQ(reticle->get_reticule_color(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(reticle->get_z_index(), 100);
    EXPECT_TRUE(reticle->is_visible());
    EXPECT_FALSE(ship("test_hull", true)->reticle()->is_visible()) << "a local ship's reticle";

    // The scene's parts: shield hidden, thrusters stopped at frame 0,
    // turrets collected in child order and hidden.
    EXPECT_FALSE(visual->shield_node()->is_visible());
    EXPECT_FALSE(thruster(visual, "Five")->is_playing()) << "its autoplay is stopped";
    EXPECT_EQ(thruster(visual, "Five")->get_frame(), 0);
    ASSERT_THAT(visual->turrets(), SizeIs(3));
    EXPECT_EQ(visual->turrets()[2]->get_name(), engine::StringName("T2"));
    for (const auto& turret : visual->turrets()) EXPECT_FALSE(turret->is_visible());
    EXPECT_THAT(out->errors(), IsEmpty());

    // A second setup reuses what the first made.
    engine::Node* first_reticle = visual->reticle();
    // The same node is set up again with a larger radius. The reticle and sparks are kept, while
    // the ship scene is replaced, so the child count is only back to six after the next frame.
    visual->setup(7, "Pilot", 2, "test_hull", 0.0f, 0.0f, false, 200.0f, 100.0f, 20.0f, 3);
    frame();
    EXPECT_EQ(visual->reticle(), first_reticle);
    EXPECT_FLOAT_EQ(visual->reticle()->get_diagonal(), 44.0f);
    EXPECT_THAT(visual->sparks(), SizeIs(4));
    EXPECT_EQ(visual->get_child_count(), 6) << "the old scene went at the frame's end";
}

// With no slots the visual collects no turrets and does not hide those in the scene. Firing must
// then cope with an empty list and leave the cursor at 0.
TEST_F(ShipVisualTest, TurretSlotsOfZeroLeaveTheScenesTurretsAlone) {
    VxShipVisual* visual = ship("test_hull", false, 2, 0);
    EXPECT_THAT(visual->turrets(), IsEmpty());
    auto* holder = visual->scene_instance()->get_node_as<engine::Node2D>("Sprite/Turrets");
    EXPECT_TRUE(engine::cast_to<engine::Node2D>(holder->get_child(0))->is_visible());
    visual->on_turret_fired(1.0f);
    EXPECT_EQ(visual->turret_cursor(), 0u);
}

TEST_F(ShipVisualTest, ReloadingFreesTheOldSceneAtTheFramesEnd) {
    VxShipVisual* visual = ship();
    // A handle and not a pointer: it turns empty when the node is freed, so it can still be tested
    // after the frame.
    engine::Handle<engine::Node2D> old = visual->scene_instance();
    visual->set_ship_def_id("bare_hull");
    visual->load_ship_scene();
    EXPECT_TRUE(old->is_queued_for_deletion());
    EXPECT_EQ(old->get_parent(), visual) << "still a child until the frame ends";
    // The cached parts must be dropped at once, though the old scene still exists. Otherwise they
    // would dangle when it goes at the end of the frame.
    EXPECT_EQ(visual->shield_node(), nullptr);
    EXPECT_EQ(visual->thrusters_node(), nullptr);
    EXPECT_THAT(visual->turrets(), IsEmpty());
    frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(visual->get_child(visual->get_child_count() - 1), visual->scene_instance())
        << "a rebuilt scene comes after the reticle and sparks";

    // Parts of the wrong classes count as absent.
    visual->set_ship_def_id("wrong_parts");
    visual->load_ship_scene();
    EXPECT_EQ(visual->shield_node(), nullptr);
    EXPECT_EQ(visual->thrusters_node(), nullptr);
    EXPECT_THAT(visual->turrets(), IsEmpty());
    // With the shield and thrusters absent, a flash and a speed must pass through half a second of
    // frames without touching either.
    visual->flash_shield();
    visual->set_current_velocity(150.0f);
    run_for(0.5);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipVisualTest, MissingAndHostileScenes) {
    // A missing ship scene: only the loader's error, and no scene.
    VxShipVisual* visual = ship("no_such_hull");
    EXPECT_EQ(visual->scene_instance(), nullptr);
    // Exactly one error: the loader has spoken, and the visual must not add its own. Set-up
    // carries on after it, as the four sparks show.
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("no_such_hull"));
    EXPECT_THAT(visual->sparks(), SizeIs(4));

    // An id that climbs out of the project is refused by the loader.
    out->clear();
    VxShipVisual* climbing = ship("../../../../etc/passwd");
    EXPECT_EQ(climbing->scene_instance(), nullptr);
    EXPECT_THAT(out->errors(), SizeIs(1));

    // Scenes that load but cannot serve as a ship. Unlike a missing scene, these abort setup, and
    // the message names both the method and the offending class.
    struct Row {
        const char* hull;
        const char* says;
    };
    const Row rows[] = {
        {"frames_resource", "SpriteFrames"},
        {"node_root", "Node"},
        {"bad_turret", "Plain"},
    };
    for (const Row& row : rows) {
        out->clear();
        auto* hostile = spawn<VxShipVisual>();
        // Counted after the node itself exists, so the check below proves that the aborted setup
        // freed whatever it had instantiated.
        const std::size_t objects = engine::ObjectDB::instance_count();
        // Called by name because the abort is turned into a reported error at the boundary between
        // engine and extension.
        const CallResult result =
            call(*hostile, "setup",
                 {7, "Pilot", 2, row.hull, 1.0f, 2.0f, false, 200.0f, 100.0f, 10.0f, 3});
        ASSERT_THAT(out->errors(), SizeIs(1)) << row.hull;
        EXPECT_THAT(out->errors()[0], HasSubstr("VxShipVisual::setup")) << row.hull;
        EXPECT_THAT(out->errors()[0], HasSubstr(row.says)) << row.hull;
        EXPECT_EQ(hostile->get_child_count(), 0) << row.hull << ": nothing half-built";
        EXPECT_EQ(engine::ObjectDB::instance_count(), objects) << row.hull;
        // The node stays usable.
        hostile->set_ship_def_id("test_hull");
        out->clear();
        // Run while the node still has no scene, to show that a failed setup leaves no stale
        // shield behind. The output is cleared first, so the final check covers this call and the
        // reload together.
        call(*hostile, "flash_shield");
        hostile->load_ship_scene();
        EXPECT_NE(hostile->scene_instance(), nullptr) << row.hull;
        EXPECT_THAT(out->errors(), IsEmpty()) << row.hull;
    }
}

TEST_F(ShipVisualTest, ThrusterFrames) {
    struct Row {
        float max_velocity;
        float speed;
        std::int64_t frame;
    };
    const Row rows[] = {
        {200.0f, 0.0f, 0},   {200.0f, 100.0f, 1}, {200.0f, 200.0f, 3}, {200.0f, 201.0f, 4},
        {200.0f, 199.9f, 2}, {0.0f, 5.0f, 4},     {0.0f, 0.0f, 0},     {200.0f, -50.0f, 0},
        {200.0f, kNan, 0},   {kNan, 100.0f, 0},   {200.0f, kInf, 4},   {kInf, 100.0f, 0},
        {200.0f, -kInf, 0},  {-10.0f, -5.0f, 4},
    };
    VxShipVisual* visual = ship();
    engine::AnimatedSprite2D* five = thruster(visual, "Five");
    for (const Row& row : rows) {
        // Puts the sprite on another frame first, so a row that expects 0 passes only if 0 is
        // really written.
        five->set_frame(2);
        visual->set_max_velocity(row.max_velocity);
        visual->set_current_velocity(row.speed);
        frame();
        EXPECT_EQ(five->get_frame(), row.frame) << "max " << row.max_velocity << " speed " << row.speed;
    }
    // Animations of fewer than two frames are never set: a frame of -1 or
    // of 0 would be refused by the sprite with an error.
    EXPECT_EQ(thruster(visual, "One")->get_frame(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ShipVisualTest, ShieldFlashShowsExactlyWhileTheTimerStartedAboveZero) {
    VxShipVisual* visual = ship();
    // Two flashes in a row restart the timer at 0.3 s; they do not queue up to 0.6.
    visual->flash_shield();
    visual->flash_shield();
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f) << "not added up";
    int shown = 0;
    for (int i = 0; i < 30; ++i) {
        // Read before the frame, because visibility follows the value the timer had when the frame
        // began. The frame that takes it to zero or below still shows the shield.
        const float before = visual->shield_flash_timer();
        frame();
        EXPECT_EQ(visual->shield_node()->is_visible(), before > 0.0f) << "frame " << i;
        shown += before > 0.0f ? 1 : 0;
    }
    // 0.3 s is 18 steps of 1/60. Float rounding can leave a tiny remainder above zero after the
    // last of them, which costs one more visible frame.
    EXPECT_GE(shown, 18);
    EXPECT_LE(shown, 19);
    EXPECT_LE(visual->shield_flash_timer(), 0.0f);
    // The timer may overshoot zero by less than one step and then stays there, so it does not
    // drift further down while idle.
    EXPECT_GT(visual->shield_flash_timer(), -1.0f / 60.0f) << "it stops running at zero";

    // Without a shield node the timer does not run.
    visual->set_ship_def_id("bare_hull");
    visual->load_ship_scene();
    visual->flash_shield();
    run_for(1.0);
    // The full 0.3 s is still there after a second, since the countdown depends on the shield node
    // being present.
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f);
}

TEST_F(ShipVisualTest, DockedFreezesEveryTimer) {
    VxShipVisual* visual = ship();
    // A tenth of full structure would normally keep the spark timer running, so its standing still
    // below is due to docking alone.
    visual->set_structure_hp(10.0f);
    visual->flash_shield();
    visual->on_turret_fired(0.5f);
    visual->set_spark_timer(1, 0.2f);
    visual->set_is_docked(true);
    frame();  // the first redraw after entering the tree
    // The spawn delay was drawn at set-up, so it has to be read here. The other timers are
    // compared with the values they were started with, which covers the frame just run as well.
    const float spawn = visual->spark_spawn_timer();
    const std::uint64_t draws = visual->get_draw_count();
    run_for(1.0);
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f);
    EXPECT_FLOAT_EQ(visual->turret_show_timer(), 3.0f);
    EXPECT_FLOAT_EQ(visual->spark_timers()[1], 0.2f);
    EXPECT_FLOAT_EQ(visual->spark_spawn_timer(), spawn);
    EXPECT_EQ(visual->recolor_counter(), 0u);
    EXPECT_EQ(visual->get_draw_count(), draws) << "not redrawn either";
    // The turret shown by the shot stays visible, because the timer that would hide it is frozen
    // too.
    EXPECT_TRUE(visual->turrets()[0]->is_visible());
}

TEST_F(ShipVisualTest, LowHullSparkIntervals) {
    struct Row {
        float hull;
        float max;
        bool spawns;
        float interval;
    };
    // Sparks need a hull ratio above 0 and below one half. The delay to the next is 1.2 - 0.9 × (1
    // - 2 × ratio): 25 of 100 gives 1.2 - 0.45 = 0.75, and 1 of 100 gives 1.2 - 0.882 = 0.318.
    // Exactly half, zero, a negative hull, a NaN and an infinite maximum, whose ratio is 0, spawn
    // nothing.
    const Row rows[] = {
        {25.0f, 100.0f, true, 0.75f}, {50.0f, 100.0f, false, 0.0f}, {0.0f, 100.0f, false, 0.0f},
        {0.25f, 0.5f, true, 0.75f},   {1.0f, 100.0f, true, 0.318f}, {kNan, 100.0f, false, 0.0f},
        {10.0f, kNan, false, 0.0f},   {-5.0f, 100.0f, false, 0.0f}, {10.0f, kInf, false, 0.0f},
    };
    for (const Row& row : rows) {
        // A new ship per row, so the first spark is free each time and nothing is left alive from
        // the row before.
        VxShipVisual* visual = ship();
        visual->set_max_structure(row.max);
        visual->set_structure_hp(row.hull);
        // Zero makes a spark due on the very next frame.
        visual->set_spark_spawn_timer(0.0f);
        frame();
        EXPECT_EQ(visible_sparks(*visual), row.spawns ? 1 : 0) << row.hull << "/" << row.max;
        if (row.spawns) {
            EXPECT_NEAR(visual->spark_spawn_timer(), row.interval, 1e-3f) << row.hull << "/" << row.max;
            // Still the full 0.4 s after the frame, so a new spark does not lose time in the step
            // that creates it.
            EXPECT_FLOAT_EQ(visual->spark_timers()[0], 0.4f);
        } else {
            EXPECT_EQ(visual->spark_spawn_timer(), 0.0f) << "the timer runs only below half hull";
        }
        visual->free();
    }
}

TEST_F(ShipVisualTest, SparkPlacementUsesThreeDrawsInOrder) {
    VxShipVisual* visual = ship();
    visual->set_collider_radius(20.0f);
    visual->set_structure_hp(10.0f);
    visual->set_spark_spawn_timer(0.0f);
    // Seeded after set-up, so nothing drawn there can shift the sequence. A second generator with
    // the same seed then predicts what the frame draws.
    engine::seed(777);
    frame();
    engine::RandomNumberGenerator expected(777);
    // The order of the draws is fixed: direction, distance, lean. Swapping two of them would move
    // every later random effect in a seeded picture.
    const auto a = static_cast<float>(expected.randf());
    const auto b = static_cast<float>(expected.randf());
    const double tilt = expected.randf();
    const engine::Node2D* spark = visual->sparks()[0].get();
    ASSERT_TRUE(spark->is_visible());
    // Sparks stay within 0.8 of the collider radius, here 16. With a = 0.25 and b = 0.5 the spark
    // would sit a quarter turn round at distance 8.
    const float distance = 20.0f * b * 0.8f;
    const float angle = a * 2.0f * std::numbers::pi_v<float>;
    EXPECT_NEAR(spark->get_position().x, std::cos(angle) * distance, 1e-4f);
    EXPECT_NEAR(spark->get_position().y, std::sin(angle) * distance, 1e-4f);
    EXPECT_FLOAT_EQ(spark->get_rotation(), tilt < 0.5 ? -0.4f : 0.4f);
    // Both generators must now agree on the next number; one draw more or less inside the frame
    // would put them out of step.
    EXPECT_EQ(engine::randf(), expected.randf()) << "exactly three draws";
}

TEST_F(ShipVisualTest, SparksFlickerHideAndAreNotTakenWhileAlive) {
    VxShipVisual* visual = ship();
    visual->set_structure_hp(10.0f);
    // Occupies all four sparks, so the spawn due on the next frame finds no free one.
    for (std::size_t i = 0; i < 4; ++i) visual->set_spark_timer(i, 0.5f);
    for (const auto& spark : visual->sparks()) spark->set_visible(true);
    visual->set_spark_spawn_timer(0.0f);
    frame();
    // All four alive: a due spawn shows nothing new and re-arms anyway.
    EXPECT_NEAR(visual->spark_spawn_timer(), (1.0f - 0.2f) * -0.9f + 1.2f, 1e-5f);
    for (std::size_t i = 0; i < 4; ++i) {
        // One step off 0.5 leaves about 0.483. A value of 0.4 would mean a living spark had been
        // taken over and started again.
        EXPECT_FLOAT_EQ(visual->spark_timers()[i], 0.5f - 1.0f / 60.0f) << "not re-armed to 0.4";
    }
    // The flicker follows the remaining time: below 0.05 into each 0.1 s
    // the spark leans left. (Full hull from here: no new spark interferes.)
    visual->set_structure_hp(100.0f);
    // Forty frames are about 0.67 s, longer than the 0.483 s left, so the loop also runs past the
    // sparks' end.
    for (int i = 0; i < 40; ++i) {
        frame();
        const float left = visual->spark_timers()[0];
        if (left > 0.0f) {
            // With 0.43 s left the remainder is 0.03 and the lean is -0.4; with 0.47 s left it is
            // 0.07 and the lean is 0.4. The rotation thus changes sides about every three frames.
            const float expected = std::fmod(left, 0.1f) < 0.05f ? -0.4f : 0.4f;
            EXPECT_EQ(visual->sparks()[0]->get_rotation(), expected) << "frame " << i;
        }
    }
    EXPECT_FALSE(visual->sparks()[3]->is_visible()) << "hidden when its time ran out";
}

TEST_F(ShipVisualTest, RemoteReticleIsRecolouredEveryTenthFrame) {
    VxShipVisual* visual = ship("test_hull", false, 2);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // White is none of the colours the recolouring produces, so it marks a reticle that has not
    // been touched since.
    visual->show_target_reticle(white);
    EXPECT_FLOAT_EQ(visual->reticle()->get_line_width(), 1.5f);
    EXPECT_FLOAT_EQ(visual->reticle()->get_corner_ratio(), 0.3f);
    // The counter goes up once per frame and recolours on multiples of ten, so nine frames must
    // change nothing and the tenth must.
    for (int i = 1; i <= 9; ++i) frame();
    EXPECT_EQ(visual->reticle()->get_reticule_color(), white);
    frame();
    EXPECT_EQ(visual->reticle()->get_reticule_color(), Color(1.0f, 0.3f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(visual->reticle()->get_line_width(), 1.5f) << "only the colour";

    // The counter wraps; 0 is a multiple of ten.
    visual->show_target_reticle(white);
    // One step past the largest 32-bit value is 0 by unsigned wrap-around. Since 0 is a multiple
    // of ten, that frame recolours as well.
    visual->set_recolor_counter(std::numeric_limits<std::uint32_t>::max());
    frame();
    EXPECT_EQ(visual->recolor_counter(), 0u);
    EXPECT_NE(visual->reticle()->get_reticule_color(), white);

    VxShipVisual* local = ship("test_hull", true, 2);
    local->show_target_reticle(white);
    frame();  // the first redraw after entering the tree
    const std::uint64_t draws = local->get_draw_count();
    run_for(0.5);
    // The local ship's counter never starts, so the colour given to its reticle stays for the
    // whole half second.
    EXPECT_EQ(local->recolor_counter(), 0u);
    EXPECT_EQ(local->reticle()->get_reticule_color(), white);
    EXPECT_EQ(local->get_draw_count(), draws) << "a local ship does not redraw itself";
}

TEST_F(ShipVisualTest, PassiveReticleColours) {
    const Color grey(0.5f, 0.5f, 0.5f, 1.0f), yellow(1.0f, 1.0f, 0.0f, 1.0f),
        green(0.0f, 1.0f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    // The states of the reference to the local ship: never set, set to a ship that has since been
    // freed, set to another living ship, or set to the visual itself.
    enum class Ref { None, Freed, Other, Self };
    struct Row {
        std::int64_t own;
        Ref ref;
        std::int64_t local;
        Color color;
    };
    // The rows fix the order of the rules. Without a living local ship the colour is yellow, even
    // for team 255. Then an own team of 255 is grey, also when the local team is 255. Then a team
    // of 0 or less on either side is yellow. What remains is green for equal teams and red for
    // different ones. A local team of 255 has no special meaning, so 1 against 255 is red.
    const Row rows[] = {
        {2, Ref::None, 0, yellow},   {255, Ref::None, 0, yellow}, {2, Ref::Freed, 2, yellow},
        {255, Ref::Other, 2, grey},  {255, Ref::Other, 255, grey}, {0, Ref::Other, 2, yellow},
        {2, Ref::Other, 0, yellow},  {-3, Ref::Other, 2, yellow},  {2, Ref::Other, 2, green},
        {2, Ref::Other, 1, red},     {1, Ref::Other, 255, red},    {3, Ref::Self, 3, green},
    };
    for (const Row& row : rows) {
        VxShipVisual* visual = ship("test_hull", false, row.own);
        if (row.ref == Ref::Self) {
            visual->set__local_ship_ref(visual);
        } else if (row.ref != Ref::None) {
            VxShipVisual* local = ship("bare_hull", true, row.local);
            visual->set__local_ship_ref(local);
            // Freed while the visual still refers to it, so the visual has to notice that the ship
            // is gone instead of following the old pointer.
            if (row.ref == Ref::Freed) local->free();
        }
        // Starts from the targeted look and a hidden node, so colour, width, corner ratio and
        // visibility must each be restored by the call under test.
        visual->show_target_reticle(Color(1.0f, 1.0f, 1.0f, 1.0f));
        visual->reticle()->set_visible(false);
        const CallResult result = call(*visual, "hide_target_reticle");
        EXPECT_TRUE(result.error.ok()) << "own " << row.own;
        const VxTargetReticule* reticle = visual->reticle();
        EXPECT_EQ(reticle->get_reticule_color(), row.color) << "own " << row.own << " local " << row.local;
        EXPECT_FLOAT_EQ(reticle->get_line_width(), 0.4f);
        EXPECT_FLOAT_EQ(reticle->get_corner_ratio(), 0.15f);
        EXPECT_TRUE(reticle->is_visible());
        if (row.ref == Ref::Freed) {
            // A freed reference reads as null in C++ and as nil by name, so a caller cannot pick
            // up a dead object.
            EXPECT_EQ(visual->get__local_ship_ref(), nullptr);
            EXPECT_TRUE(call(*visual, "get__local_ship_ref").value.is_nil());
        }
    }
    EXPECT_THAT(out->errors(), IsEmpty());

    // A local ship keeps its reticle hidden.
    VxShipVisual* local = ship("test_hull", true, 2);
    // The passive look would make a remote reticle visible; for the local ship the same call must
    // leave it hidden.
    local->hide_target_reticle();
    EXPECT_FALSE(local->reticle()->is_visible());
}

TEST_F(ShipVisualTest, ALocalShipWhoseTeamIsNoIntegerAbortsTheCall) {
    VxShipVisual* visual = ship("test_hull", false, 2);
    // A plain Node2D is accepted as a reference but has no team to compare, which is what makes
    // the call abort.
    auto* stranger = spawn<engine::Node2D>();
    visual->set__local_ship_ref(stranger);
    visual->show_target_reticle(Color(1.0f, 1.0f, 1.0f, 1.0f));
    call(*visual, "hide_target_reticle");
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("VxShipVisual::hide_target_reticle"));
    // 1.5 is the targeted width and the passive one is 0.4, so the team must be read before the
    // first change to the reticle.
    EXPECT_FLOAT_EQ(visual->reticle()->get_line_width(), 1.5f) << "nothing changed";
    // Only an object reaches the property: the binder refuses other values.
    out->clear();
    const CallResult refused = call(*visual, "set__local_ship_ref", {engine::Variant(5)});
    EXPECT_FALSE(refused.error.ok());
    // A refused value leaves the earlier reference in place instead of clearing it.
    EXPECT_EQ(visual->get__local_ship_ref(), stranger);
}

TEST_F(ShipVisualTest, ServerGhostDisc) {
    struct Row {
        bool local;
        bool ghost;
        float radius;
        bool drawn;
        float drawn_radius;
    };
    // The disc needs a remote ship with the ghost switched on. Its radius is the collider radius
    // but at least 8, so 5 is drawn as 8 while 10 stays.
    const Row rows[] = {
        {false, true, 10.0f, true, 10.0f},
        {false, true, 5.0f, true, 8.0f},
        {true, true, 10.0f, false, 0.0f},
        {false, false, 10.0f, false, 0.0f},
    };
    // Moves the parent so that global and local places differ. The ship stands at (100, 50) inside
    // it, which is (120, 50) globally, and the server's (170, 60) is therefore (50, 10) from the
    // ship. Mixing up the two frames would give another centre.
    space->set_position({20.0f, 0.0f});
    for (const Row& row : rows) {
        VxShipVisual* visual = ship("bare_hull", row.local);
        visual->set_collider_radius(row.radius);
        visual->set_show_server_ghost(row.ghost);
        visual->set_server_position({170.0f, 60.0f});
        // A local ship does not redraw by itself, so the redraw is requested here. An empty result
        // then means that drawing chose to add nothing, not that it never ran.
        visual->queue_redraw();
        frame();
        const auto& commands = visual->get_draw_commands();
        // The command list can be null as well as empty, and both count as nothing drawn.
        const std::size_t count = commands ? commands->size() : 0;
        ASSERT_EQ(count, row.drawn ? 1u : 0u);
        if (!row.drawn) continue;
        const auto* disc = std::get_if<engine::DrawCircleCommand>(&(*commands)[0]);
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(disc->center, Vector2(50.0f, 10.0f)) << "the server's place in the ship's own frame";
        EXPECT_EQ(disc->radius, row.drawn_radius);
        EXPECT_EQ(disc->color, Color(0.0f, 1.0f, 0.0f, 0.4f));
        EXPECT_TRUE(disc->filled);
        EXPECT_FALSE(disc->antialiased);
    }
}

// Undocking clears the docked flag and the cloak, stealth, detector and rapid missile states, and
// moves the ship. The hardshield, the destroyed state and a running shield flash are left as they
// were, so a caller that wants those gone must end them separately.
TEST_F(ShipVisualTest, ResetForUndockClearsTheStatusButNotTheEffects) {
    VxShipVisual* visual = ship();
    visual->set_is_docked(true);
    visual->set__remote_cloak_status("C");
    visual->set_stealth_active(true);
    visual->set_cloak_active(true);
    visual->set_detector_active(true);
    visual->set_rapid_missile_active(true);
    visual->set_hardshield_active(true);
    visual->set__destroyed_visual_active(true);
    visual->flash_shield();
    visual->reset_for_undock(-4.0f, 9.0f);
    EXPECT_FALSE(visual->get_is_docked());
    EXPECT_EQ(visual->get__remote_cloak_status(), "");
    EXPECT_FALSE(visual->get_stealth_active() || visual->get_cloak_active() ||
                 visual->get_detector_active() || visual->get_rapid_missile_active());
    EXPECT_TRUE(visual->get_hardshield_active());
    EXPECT_TRUE(visual->get__destroyed_visual_active());
    EXPECT_FLOAT_EQ(visual->shield_flash_timer(), 0.3f);
    EXPECT_EQ(visual->get_position(), Vector2(-4.0f, 9.0f));
}

}  // namespace
}  // namespace vx::shiptest
