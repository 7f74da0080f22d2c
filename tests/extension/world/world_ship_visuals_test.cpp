/*
 * Drives the ship visuals of VxWorld from the outside: a test makes a visual through
 * ensure_ship_visual, feeds it ShipVisualState reports through update_ship_visual and reads back
 * the node's position, rotation, flags and scene. The visuals sit in the world's ship_nodes under
 * their ids, so making a known id again refreshes the node that is already there, and several
 * loops use this to start each row afresh. The fixture mounts the game project, adds the world and
 * runs one frame, because the smoothing step is worked out from the last frame's time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/variant/vector2.hpp"
#include "extension/entities/mine_effect.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ShipVisualSetup;
using vx::ShipVisualState;
using vx::VxShipVisual;
using vx::VxWorld;
using worldtest::WorldTest;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ShipVisualsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
        frame();  // the smoothing reads the frame time of the last frame: 1/60 s
    }
    // Goes through ensure_ship_visual, so a repeated id gives back the existing node with the new
    // setup applied. A protection above zero starts the hardshield bubble at once.
    VxShipVisual* make(std::int64_t id, float x = 0.0f, float y = 0.0f, bool is_local = false,
                       float protection = 0.0f, const char* def = "human_scout") {
        ShipVisualSetup spec;
        spec.id = id;
        spec.name = "s";
        spec.ship_def_id = def;
        spec.team = 1;
        spec.x = x;
        spec.y = y;
        spec.protection_time = protection;
        spec.max_velocity = 200.0f;
        spec.max_structure = 1000.0f;
        spec.collider_radius = 12.0f;
        spec.is_local = is_local;
        world->ensure_ship_visual(id, spec);
        return world->ship_nodes.find(id);
    }
    // Fills in position and heading and leaves the rest at the defaults of ShipVisualState, which
    // count as alive and without protection.
    static ShipVisualState at(float x, float y, float heading = 0.0f) {
        ShipVisualState state;
        state.x = x;
        state.y = y;
        state.heading = heading;
        return state;
    }
    VxWorld* world = nullptr;
};

TEST_F(ShipVisualsTest, RemoteShipsJumpSnapOrSmooth) {
    // The smoothing closes the gap at a rate of 15 per second. One frame of 1/60 s gives
    // exp(-0.25), about 0.779, so t is about 0.221 and the 50 unit row ends near 11.06.
    const float t = 1.0f - std::exp(-15.0f / 60.0f);
    struct Row {
        float to_x;
        float expect_x;
    };
    const Row rows[] = {
        {150.0f, 150.0f},   // too far: jumps
        {50.0f, 50.0f * t},  // smoothed: about 0.22 of the way
        {0.005f, 0.005f},   // close enough: put there
    };
    for (const Row& row : rows) {
        // The same id comes back as the same node on each pass, so it is put back at the origin to
        // keep the last row from changing the distance under test.
        VxShipVisual* visual = make(1);
        visual->set_position(engine::Vector2(0.0f, 0.0f));
        world->update_ship_visual(1, at(row.to_x, 0.0f));
        EXPECT_NEAR(visual->get_position().x, row.expect_x, 1e-4f) << row.to_x;
        // The server position takes the reported value at once, even in the row where the drawn
        // position lags behind it.
        EXPECT_EQ(visual->get_server_position().x, row.to_x);
    }
    EXPECT_NEAR(t, 0.221f, 0.001f);

    // The local ship is placed exactly, and draws above the others.
    VxShipVisual* local = make(2, 0.0f, 0.0f, true);
    // The same 50 units that a remote ship would cover in part are covered here in a single
    // update, and the heading is taken whole as well.
    world->update_ship_visual(2, at(50.0f, 0.0f, 1.0f));
    EXPECT_EQ(local->get_position().x, 50.0f);
    EXPECT_EQ(local->get_rotation(), 1.0f);
    EXPECT_FALSE(local->is_z_relative());
    EXPECT_EQ(local->get_z_index(), 15);
}

TEST_F(ShipVisualsTest, HeadingsTurnTheShortWay) {
    VxShipVisual* visual = make(1);
    // From 3.0 to -3.0 the plain difference is -6, but the way through pi is only about 0.283
    // long. A partial step the short way ends above 3.0, and a step back through 0 would end below
    // it.
    visual->set_rotation(3.0f);
    world->update_ship_visual(1, at(0.0f, 0.0f, -3.0f));
    // Through pi, not back through 0.
    EXPECT_GT(visual->get_rotation(), 3.0f);
}

TEST_F(ShipVisualsTest, HostileValuesNeitherHangNorStick) {
    struct Row {
        float x;
        float heading;
    };
    // Each row spoils either the position, on both axes, or the heading. 1e30 is there because it
    // is finite and so passes an isfinite check, yet taking 2 pi from it in a loop would not
    // change it, and such a loop would not end.
    const Row rows[] = {{kNaN, 0.0f}, {kInf, 0.0f}, {1e30f, 0.0f}, {-kInf, 0.0f},
                        {0.0f, kNaN}, {0.0f, kInf}, {0.0f, 1e30f}, {0.0f, -kInf}};
    for (const Row& row : rows) {
        VxShipVisual* visual = make(1);
        // Sent twice, so that the second report has to work from whatever state the first one left
        // behind.
        world->update_ship_visual(1, at(row.x, row.x, row.heading));
        world->update_ship_visual(1, at(row.x, row.x, row.heading));
        // One good report puts the ship back where it belongs.
        world->update_ship_visual(1, at(200.0f, 300.0f, 1.0f));
        // Compared exactly: the good report has to land in one step, since smoothing away from a
        // spoiled position would carry the bad value along.
        EXPECT_EQ(visual->get_position(), engine::Vector2(200.0f, 300.0f)) << row.x << " " << row.heading;
        EXPECT_TRUE(std::isfinite(visual->get_rotation())) << row.x << " " << row.heading;
        world->update_ship_visual(1, at(200.0f, 300.0f, 1.0f));
        EXPECT_TRUE(std::isfinite(visual->get_rotation()));
    }
}

TEST_F(ShipVisualsTest, StatusFlagsAndTheRemoteCloakText) {
    struct Row {
        std::uint32_t flags;
        const char* text;
    };
    // Cloak wins over stealth when both are set, giving C. The last row has neither, so it also
    // shows that flags and text from the earlier rows are cleared and do not pile up on the shared
    // visual.
    const Row rows[] = {{ShipVisualState::kCloak | ShipVisualState::kStealth, "C"},
                        {ShipVisualState::kStealth, "S"},
                        {ShipVisualState::kDetector | ShipVisualState::kRapidMissile, ""}};
    VxShipVisual* visual = make(1);
    for (const Row& row : rows) {
        ShipVisualState state = at(0.0f, 0.0f);
        state.status_flags = row.flags;
        state.hull_fraction = 0.5f;
        world->update_ship_visual(1, state);
        EXPECT_EQ(visual->get__remote_cloak_status(), row.text);
        EXPECT_EQ(visual->get_cloak_active(), (row.flags & ShipVisualState::kCloak) != 0);
        EXPECT_EQ(visual->get_detector_active(), (row.flags & ShipVisualState::kDetector) != 0);
        // The hull fraction is scaled by the max_structure of 1000 given in make, so 0.5 reads as
        // 500.
        EXPECT_EQ(visual->get_structure_hp(), 500.0f);
    }
}

TEST_F(ShipVisualsTest, DeadMeansDockedUntilAliveAgain) {
    VxShipVisual* visual = make(1);
    ASSERT_NE(visual->scene_instance(), nullptr);
    // Starts the destroyed look first, so that the alive report further down has something to end.
    visual->on_destroyed(0, 0);
    ShipVisualState dead = at(0.0f, 0.0f);
    dead.alive = false;
    dead.visible = false;
    world->update_ship_visual(1, dead);
    EXPECT_TRUE(visual->get_is_docked());
    EXPECT_TRUE(visual->is_visible());  // visibility is only written while alive

    ShipVisualState alive = at(0.0f, 0.0f);
    alive.alpha = 0.4f;
    world->update_ship_visual(1, alive);
    EXPECT_FALSE(visual->get_is_docked());
    EXPECT_FALSE(visual->is_destroyed_visual_active());
    world->update_ship_visual(1, alive);  // the revival itself restores the full look
    EXPECT_EQ(visual->scene_instance()->get_modulate().a, 0.4f);
}

TEST_F(ShipVisualsTest, UndockBubbleLastsWhileProtected) {
    // The bubble starts from the protection time in the setup, before any report has said that the
    // ship is protected.
    VxShipVisual* visual = make(1, 0.0f, 0.0f, false, 3.0f);
    EXPECT_TRUE(visual->get_hardshield_active());
    // Held as a handle, since it is asked whether the node is still alive after the bubble has
    // ended, when a plain pointer could dangle.
    const engine::Handle<engine::Node2D> bubble(visual->hardshield_node());
    ShipVisualState state = at(0.0f, 0.0f);
    state.is_protected = true;
    world->update_ship_visual(1, state);
    EXPECT_TRUE(visual->get_hardshield_active());
    state.is_protected = false;
    world->update_ship_visual(1, state);
    EXPECT_FALSE(visual->get_hardshield_active());
    // The flag falls with the report itself, while the node is looked for after a frame has
    // passed.
    frame();
    EXPECT_FALSE(bubble.is_alive());
    EXPECT_FALSE(make(2)->get_hardshield_active());  // no protection, no bubble
}

TEST_F(ShipVisualsTest, RefreshReloadsOnlyForAnotherHull) {
    VxShipVisual* visual = make(1);
    const engine::Handle<engine::Node2D> first(visual->scene_instance());
    // Gives the refresh a docked state to clear.
    visual->set_is_docked(true);
    EXPECT_EQ(make(1, 40.0f, 50.0f), visual);  // the same node, refreshed
    // The hull id is the same as before, so the loaded scene is kept and just the node's own state
    // is renewed.
    EXPECT_EQ(visual->scene_instance(), first.get());
    EXPECT_FALSE(visual->get_is_docked());
    EXPECT_EQ(visual->get_position(), engine::Vector2(40.0f, 50.0f));

    make(1, 0.0f, 0.0f, false, 0.0f, "human_hornet");
    EXPECT_EQ(visual->get_ship_def_id(), "human_hornet");
    EXPECT_NE(visual->scene_instance(), first.get());
    const engine::Handle<engine::Node2D> second(visual->scene_instance());
    // The hull is already human_hornet, so ensure_ship_visual would have kept the scene. Of the
    // three numbers at the end, the middle one becomes the structure.
    world->apply_ship_def_to_visual(1, "human_hornet", 0, 1.0f, 2.0f, 3.0f);  // always rebuilt
    EXPECT_NE(visual->scene_instance(), second.get());
    EXPECT_EQ(visual->get_structure_hp(), 2.0f);
    // All the calls above used id 1, so refreshes and hull changes must not have added a second
    // entry.
    EXPECT_EQ(world->ship_nodes.nodes.size(), 1u);
    for (const std::string& error : out->errors()) ADD_FAILURE() << error;
}

TEST_F(ShipVisualsTest, LocalShipRefsFollowTheLocalVisual) {
    VxShipVisual* remote = make(1);
    VxShipVisual* local = make(2, 0.0f, 0.0f, true);
    // Links the visuals to the local one, which also gets a reference to itself.
    world->refresh_local_ship_refs();
    EXPECT_EQ(remote->get__local_ship_ref(), local);
    EXPECT_EQ(local->get__local_ship_ref(), local);
    // Once the local visual is gone every other ref reads as not set.
    world->ship_nodes.take(2);
    // The entry was taken out of ship_nodes just before, so the table does not list a node that is
    // being freed.
    local->free();
    EXPECT_EQ(remote->get__local_ship_ref(), nullptr);
    world->refresh_local_ship_refs();
    EXPECT_EQ(remote->get__local_ship_ref(), nullptr);
}

TEST_F(ShipVisualsTest, GhostFlagAndMineTeamsByName) {
    // make passes no ghost flag, so the visual can have it only from the world's copy, which is
    // therefore set first.
    world->show_server_positions_copy = true;
    EXPECT_TRUE(make(1)->get_show_server_ghost());
    auto* mine = engine::make_object<vx::VxMineEffect>();
    // The mine is placed by hand: as a child of the container it is in the tree, and the entry
    // under 99 is what set_mine_teams finds it by.
    world->projectile_nodes.container_node()->add_child(mine);
    world->projectile_nodes.put(99, mine);
    world->set_mine_teams(99, 3, 4);
    EXPECT_EQ(mine->get_team(), 3);
    EXPECT_EQ(mine->get_local_team(), 4);
    world->set_mine_teams(100, 5, 6);  // no such mine: nothing
    world->flash_ship_shield(424242);  // no such ship: nothing
    world->dock_ship_visual(424242);
}

}  // namespace
