/*
 * Takes the docked team screen through enter, update and exit, and checks its label, its two join
 * buttons and the commands it leaves in the world's outbox. Both the team and the button presses
 * are polled in update, so a change made by a test has no effect until the next update. The outbox
 * is emptied by each take, which lets a test count the requests of a single step.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "extension/ui/ui_controller/team_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"

namespace {

using dockedtest::DockedTest;
using vx::TeamScene;
using vx::UiPhase;

// The button of the current team is disabled, so team 1 leaves only Beta open. Values other than 1
// and 2, such as 0 and 255, read as None and leave both open.
TEST_F(DockedTest, TeamLabelAndButtonsFollowTheTeam) {
    struct Case {
        std::int64_t team;
        const char* label;
        bool alpha_disabled;
        bool beta_disabled;
    };
    const Case cases[] = {
        {1, "Current team: Alpha", true, false},
        {2, "Current team: Beta", false, true},
        {0, "Current team: None", false, false},
        {255, "Current team: None", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        world->local_team = c.team;  // no ship flies while docked: the stored team counts
        TeamScene scene;
        scene.enter(host, world);
        // Enter alone shows a placeholder; the team is first read by the update below.
        EXPECT_EQ(scene.team_label->get()->get_text(), "Current team: ?");
        EXPECT_EQ(scene.update(world, 0.016f), UiPhase::Stay);
        EXPECT_EQ(scene.team_label->get()->get_text(), c.label);
        EXPECT_EQ(scene.join_alpha->get()->is_disabled(), c.alpha_disabled);
        EXPECT_EQ(scene.join_beta->get()->is_disabled(), c.beta_disabled);
        scene.exit(host);
        // Lets queued deletions run before the next case builds its nodes under the same host.
        frame();
    }
}

TEST_F(DockedTest, TeamPressSendsOneRequestAndBetaWinsADoublePress) {
    world->local_team = 1;
    TeamScene scene;
    scene.enter(host, world);
    scene.update(world, 0.016f);
    (void)world->take_outbox();

    // The press is set as button state. The update must release it, or the following update would
    // send the request again.
    scene.join_beta->get()->set_pressed(true);
    scene.update(world, 0.016f);
    EXPECT_FALSE(scene.join_beta->get()->is_pressed());
    auto sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(std::get_if<vx::WorldCommand::TeamChange>(&sent[0].value), nullptr);
    EXPECT_EQ(std::get<vx::WorldCommand::TeamChange>(sent[0].value).team, 2);
    scene.update(world, 0.016f);
    EXPECT_TRUE(world->take_outbox().empty());

    // Both pressed in one frame: both released, one request for Beta.
    world->local_team = 1;
    // The first update disabled Alpha because the team was 1, so it is enabled by hand before
    // being pressed.
    scene.join_alpha->get()->set_disabled(false);
    scene.join_alpha->get()->set_pressed(true);
    scene.join_beta->get()->set_pressed(true);
    scene.update(world, 0.016f);
    EXPECT_FALSE(scene.join_alpha->get()->is_pressed());
    EXPECT_FALSE(scene.join_beta->get()->is_pressed());
    sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<vx::WorldCommand::TeamChange>(sent[0].value).team, 2);
    scene.exit(host);
}

// The update compares teams, not label text, so foreign text survives until the team goes from 2
// to 1.
TEST_F(DockedTest, TeamLabelIsRewrittenOnlyOnAChange) {
    world->local_team = 2;
    TeamScene scene;
    scene.enter(host, world);
    scene.update(world, 0.016f);
    // A text written over the label stays while the team is unchanged.
    scene.team_label->get()->set_text("kept");
    scene.update(world, 0.016f);
    EXPECT_EQ(scene.team_label->get()->get_text(), "kept");
    world->local_team = 1;
    scene.update(world, 0.016f);
    EXPECT_EQ(scene.team_label->get()->get_text(), "Current team: Alpha");
    scene.exit(host);
}

// The stored team 1 would give Alpha, so Beta can only come from the ship, which is added with
// team 2.
TEST_F(DockedTest, TeamFlyingShipTeamWinsOverTheStoredOne) {
    world->local_team = 1;
    world->add_ship(100001, "Me", 0.0f, 0.0f, 2, "human_scout", 0.0f);
    TeamScene scene;
    scene.enter(host, world);
    scene.update(world, 0.016f);
    EXPECT_EQ(scene.team_label->get()->get_text(), "Current team: Beta");
    scene.exit(host);
}

TEST_F(DockedTest, TeamWithoutEnterOrAfterItsNodesWereFreed) {
    TeamScene fresh;
    EXPECT_EQ(fresh.update(world, 0.016f), UiPhase::Stay);
    fresh.exit(host);

    TeamScene scene;
    scene.enter(host, world);
    // The panel is only marked here; the frame deletes it, and the update and exit below must cope
    // with its absence.
    scene.team_panel->get()->queue_free();
    frame();
    EXPECT_EQ(scene.update(world, 0.016f), UiPhase::Stay);
    scene.exit(host);
    // One line comes from the scene that was never entered and one from the scene whose panel was
    // freed, so exit prints in both cases.
    EXPECT_EQ(count_prints("[UI] Leaving team sub-scene"), 2u);
}

}  // namespace
