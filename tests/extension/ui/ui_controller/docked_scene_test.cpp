/*
 * Tests the docked phase as a whole: building its screen, switching between the ships, equipment,
 * cargo and team screens, undocking, and the banner for server errors. Each test enters a scene
 * with a host and a world, changes the world or the buttons, and calls update, whose result says
 * whether to stay docked or return to flight. Printed lines and the world's outbox show what
 * happened inside. Tests that use the mouse run a frame first, so that the buttons have their
 * place on the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/v_box_container.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/e2e/server_error_latch.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"
#include "tests/support/gui/gui_input.hpp"

namespace {

using dockedtest::DockedTest;
using vx::DockedScene;
using vx::UiPhase;

constexpr float kFrame = 1.0f / 60.0f;

// The order here is the tab numbering that switch_sub_scene and current_tab use: 0 ships, 1
// equipment, 2 cargo, 3 team. The tabs exist only once the screen was built; before that, value()
// throws.
engine::Button* tab_of(const DockedScene& scene, int index) {
    const std::optional<engine::Handle<engine::Button>>* tabs[] = {&scene.ships_tab, &scene.equipment_tab,
                                                                   &scene.cargo_tab, &scene.team_tab};
    return tabs[index]->value().get();
}

std::vector<bool> tab_states(const DockedScene& scene) {
    std::vector<bool> states;
    for (int i = 0; i < 4; ++i) states.push_back(tab_of(scene, i)->is_pressed());
    return states;
}

// Follows one complete visit, from enter through one quiet update to exit. The ships tab is the
// one open at the start.
TEST_F(DockedTest, DockedEnterBuildsTheScreenAndOpensTheHangar) {
    DockedScene scene;
    scene.enter(host, world);
    ASSERT_TRUE(scene.hud_root && scene.hud_root->is_alive());
    engine::Node* ui = scene.hud_root->get();
    EXPECT_EQ(ui->get_parent(), host);

    const auto visible = [&](const char* path) {
        return ui->get_node_as<engine::CanvasItem>(engine::NodePath(path))->is_visible();
    };
    EXPECT_TRUE(visible("Docked"));
    for (const char* hidden : {"Undocked", "MainMenu", "ServerMessage", "Docked/Controls", "Docked/MarginContainer",
                               "StatusBanner"}) {
        EXPECT_FALSE(visible(hidden)) << hidden;
    }

    auto* tabs = ui->get_node_as<engine::VBoxContainer>(engine::NodePath("HangarTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->get_position(), engine::Vector2(10.0f, 40.0f));
    // The container comes before the tab column among its siblings, so a sub-screen is drawn
    // beneath the tabs and does not cover them.
    EXPECT_LT(ui->get_node_as<engine::Node2D>(engine::NodePath("SubSceneContainer"))->get_index(),
              tabs->get_index());
    // The four tabs are toggles and stay down; Undock is a plain button, since it acts once and
    // has no lasting state.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Ships", true}, {"Equipment", true}, {"Cargo", true}, {"Team", true}, {"Undock", false}};
    ASSERT_EQ(tabs->get_child_count(), 5);
    for (int i = 0; i < 5; ++i) {
        auto* button = dynamic_cast<engine::Button*>(tabs->get_child(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->get_text(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(button->is_toggle_mode(), expected[static_cast<std::size_t>(i)].second);
        EXPECT_EQ(button->get_custom_minimum_size(), engine::Vector2(140.0f, 32.0f));
    }
    EXPECT_EQ(std::string(tabs->get_child(4)->get_name()), "UndockBtn");

    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    EXPECT_EQ(tab_states(scene), (std::vector<bool>{true, false, false, false}));
    ASSERT_NE(dynamic_cast<vx::HangarScene*>(scene.sub_scene.get()), nullptr);
    EXPECT_EQ(out->prints(), (std::vector<std::string>{"[UI] Entered docked phase", "[UI] Entered hangar sub-scene"}));

    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
    scene.exit(host);
    EXPECT_EQ(count_prints("[UI] Leaving hangar sub-scene"), 1u);
    EXPECT_EQ(out->prints().back(), "[UI] Leaving docked phase");
    // No frame has run since exit, so the node is only queued and the plain pointer can still be
    // read.
    EXPECT_TRUE(ui->is_queued_for_deletion());
}

// The tabs are separate toggle buttons, and update makes them behave as one group: exactly one is
// down afterwards. Turning off the open tab puts it back down without reopening the screen, and
// with tabs 1 and 3 both turned on from 0, tab 3 opens and equipment is never entered.
TEST_F(DockedTest, DockedTabsActAsOneGroup) {
    struct Case {
        const char* what;
        int start;
        std::vector<int> press;    // tabs turned on before the frame
        std::vector<int> release;  // tabs turned off before the frame
        int current;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"current tab toggled off is pressed again", 1, {}, {1}, 1, {}},
        {"current tab pressed again changes nothing", 0, {0}, {}, 0, {}},
        {"the later tab wins", 0, {1, 3}, {}, 3,
         {"[UI] Leaving hangar sub-scene", "[UI] Entered team sub-scene"}},
        {"cargo from equipment", 1, {2}, {}, 2,
         {"[UI] Leaving equipment sub-scene", "[UI] Entered cargo sub-scene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DockedScene scene;
        scene.enter(host, world);
        // Brings the scene to the case's starting tab. The log is cleared after it, so only the
        // lines of the update under test are compared.
        scene.switch_sub_scene(static_cast<std::uint8_t>(c.start), world);
        out->clear();
        for (int i : c.press) tab_of(scene, i)->set_pressed(true);
        for (int i : c.release) tab_of(scene, i)->set_pressed(false);
        EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
        EXPECT_EQ(scene.current_tab, c.current);
        std::vector<bool> only(4, false);
        only[static_cast<std::size_t>(c.current)] = true;
        EXPECT_EQ(tab_states(scene), only);
        std::vector<std::string> lines;
        for (const std::string& line : out->prints()) {
            // Keeps the phase's own lines, since the sub-screens may print others.
            if (line.starts_with("[UI]")) lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        scene.exit(host);
        frame();
    }
}

// A held button stays pressed over many frames, but it must count as one request. Five updates are
// made with the mouse down, and one of them may return Undocked.
TEST_F(DockedTest, DockedUndockHeldAcrossFramesRequestsOnce) {
    DockedScene scene;
    scene.enter(host, world);
    frame();  // lays the column out
    engine::Button* undock = scene.undock_button->get();
    vxtest::GuiInput input(*tree);
    input.press(undock->get_global_rect().get_center());
    int returned_undocked = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(undock->is_pressed());
        // Docks the world again before every update. Without this, an undocked world would by
        // itself make update return Undocked, and the count would no longer measure the button.
        world->docked_station_id = 0;
        if (scene.update(world, kFrame) == UiPhase::Undocked) ++returned_undocked;
        input.frame();
    }
    EXPECT_EQ(returned_undocked, 1);
    std::size_t requests = 0;
    for (const std::string& line : out->prints()) requests += line.starts_with("[undock] request_undock") ? 1 : 0;
    EXPECT_EQ(requests, 1u);
    input.release();
    // Once more docked, now with the button released: letting go must not start a second
    // undocking.
    world->docked_station_id = 0;
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
    scene.exit(host);
}

// The waiting server error is the probe. The hangar screen prints it when it is updated, so
// finding no such line shows that the sub-screen was not run in the frame that undocks.
TEST_F(DockedTest, DockedUndockFrameSkipsTheSubScreen) {
    DockedScene scene;
    scene.enter(host, world);
    frame();
    world->set_pending_hangar_result(vx::HangarResult::ServerError{"refused"});
    vxtest::GuiInput input(*tree);
    input.press(scene.undock_button->get()->get_global_rect().get_center());
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Undocked);
    EXPECT_EQ(count_prints("[Hangar] server rejected request: refused"), 0u);
    scene.exit(host);
}

// No button is pressed here: the world no longer being docked is enough to end the phase.
TEST_F(DockedTest, DockedReturnsToFlightOnceUndocked) {
    DockedScene scene;
    scene.enter(host, world);
    world->docked_station_id = -1;
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Undocked);
    scene.exit(host);
}

// The second error arrives after about 3 s and starts the six seconds afresh. At 5.9 s from then
// the banner is still up, which is well past the end of the first error's time, and at 6.1 s it is
// gone.
TEST_F(DockedTest, DockedBannerShowsServerErrorsForSixSeconds) {
    DockedScene scene;
    scene.enter(host, world);
    engine::Label* banner = scene.status_banner->get();
    world->on_server_error("Not enough funds");
    scene.update(world, kFrame);
    EXPECT_TRUE(banner->is_visible());
    EXPECT_EQ(banner->get_text(), "Server: Not enough funds");

    for (int i = 0; i < 3; ++i) scene.update(world, 1.0f);
    world->on_server_error("Slot occupied");
    scene.update(world, kFrame);
    EXPECT_EQ(banner->get_text(), "Server: Slot occupied");
    // The second error keeps the banner for another 6 s from its arrival.
    for (int i = 0; i < 5; ++i) scene.update(world, 1.0f);
    scene.update(world, 0.9f);
    EXPECT_TRUE(banner->is_visible());
    scene.update(world, 0.2f);
    EXPECT_FALSE(banner->is_visible());

    // An empty error text changes nothing.
    world->last_server_error = std::string();
    scene.update(world, kFrame);
    EXPECT_FALSE(banner->is_visible());
    EXPECT_EQ(banner->get_text(), "Server: Slot occupied");
    scene.exit(host);
}

// The scenario runner reads the world's errors before the screen each
// frame; both see every one.
TEST_F(DockedTest, DockedBannerShowsServerErrorsThatARunnerAlsoReads) {
    DockedScene scene;
    scene.enter(host, world);
    engine::Label* banner = scene.status_banner->get();
    vx::ServerErrorLatch runner;
    for (const char* error : {"InvalidSlot", "CannotSellLastShip"}) {
        world->on_server_error(error);
        // The runner reads before the screen does. If reading took the error away from the world,
        // the banner below would stay hidden.
        runner.absorb(world);
        scene.update(world, kFrame);
        EXPECT_EQ(runner.take(), error);
        EXPECT_TRUE(banner->is_visible());
        EXPECT_EQ(banner->get_text(), std::string("Server: ") + error);
    }
    // Nothing new: neither reads the last one again.
    runner.absorb(world);
    EXPECT_EQ(runner.take(), "");
    scene.exit(host);
}

// An Undock press that cannot build the ship stays docked and shows why;
// a held button asks once.
TEST_F(DockedTest, DockedUndockThatFailsStaysAndShowsTheReason) {
    // The ship is replaced with an unknown hull after entering, so the failure comes from the
    // Undock press and not from opening the screen.
    DockedScene scene;
    scene.enter(host, world);
    frame();
    world->hangar_ship_defs[0] = "no_such_hull";
    // Called for its side effect: it empties the outbox of the requests made on entering, so the
    // check at the end sees only what the press sent.
    outbox_kinds();
    engine::Button* undock = scene.undock_button->get();
    vxtest::GuiInput input(*tree);
    out->clear();
    input.press(undock->get_global_rect().get_center());
    // The button is held for three updates. The single warning counted below shows that the failed
    // attempt is not repeated while it stays down.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
        input.frame();
    }
    input.release();
    EXPECT_GE(world->docked_at(), 0);
    EXPECT_EQ(out->warnings().size(), 1u);
    engine::Label* banner = scene.status_banner->get();
    EXPECT_TRUE(banner->is_visible());
    EXPECT_EQ(banner->get_text(), "Cannot undock: the ship of hangar slot 0 cannot be built: unknown ship 'no_such_hull'");
    EXPECT_TRUE(outbox_kinds().empty());
    scene.exit(host);
}

// With an empty project the screen cannot be built, yet the phase must still ask for prices, take
// in errors and notice an undocking. The sub-screen object is created, but the missing enter and
// leave lines show that it was not entered and is not exited.
TEST_F(DockedTest, DockedWithoutTheSceneStillRequestsAndRunsSubScreens) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "vx_docked_no_game";
    std::filesystem::create_directories(empty);
    // Has to be set before enter, which is where the screen is loaded.
    engine::ProjectSettings::get_singleton()->set_resource_path(empty.string());
    DockedScene scene;
    scene.enter(host, world);
    EXPECT_FALSE(scene.hud_root.has_value());
    EXPECT_FALSE(scene.sub_scene_container.has_value());
    EXPECT_EQ(host->get_child_count(), 0);
    ASSERT_NE(scene.sub_scene, nullptr);
    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    EXPECT_EQ(count_prints("[UI] Entered hangar sub-scene"), 0u);

    world->on_server_error("x");
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
    // There is no banner to show, but the timer still starts. It stands at the full time, so the
    // update in which an error arrives takes nothing off it.
    EXPECT_EQ(scene.banner_timer, DockedScene::kBannerSeconds);
    world->docked_station_id = -1;
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Undocked);
    scene.exit(host);
    EXPECT_EQ(count_prints("[UI] Leaving hangar sub-scene"), 0u);
    EXPECT_EQ(out->prints().back(), "[UI] Leaving docked phase");
}

// Neither call may rely on enter having run.
TEST_F(DockedTest, DockedUpdateAndExitWithoutEnter) {
    DockedScene scene;
    EXPECT_EQ(scene.update(world, kFrame), UiPhase::Stay);
    scene.exit(host);
    // Dropping an entered phase touches no node; the tree still owns them.
    auto entered = std::make_unique<DockedScene>();
    entered->enter(host, world);
    // Copied out before the scene is destroyed, so the node can still be checked afterwards. Only
    // exit queues the nodes for deletion; the destructor leaves them alone.
    engine::Handle<engine::Node> ui = *entered->hud_root;
    entered.reset();
    EXPECT_TRUE(ui.is_alive());
    EXPECT_FALSE(ui->is_queued_for_deletion());
}

// The world holds one pending hangar result that several readers share. The hangar uses up a
// server error, so three updates print it once and leave the result empty, while a kind it does
// not handle must still be there for another reader.
TEST_F(DockedTest, HangarPrintsAServerRejectionOnceAndPutsOtherKindsBack) {
    vx::HangarScene hangar;
    hangar.enter(host, world);
    world->set_pending_hangar_result(vx::HangarResult::ServerError{"Cannot sell your last ship"});
    for (int i = 0; i < 3; ++i) hangar.update(world, kFrame);
    EXPECT_EQ(count_prints("[Hangar] server rejected request: Cannot sell your last ship"), 1u);
    EXPECT_TRUE(world->take_pending_hangar_result().is_empty());

    // A login failure is not the hangar's concern, so it must come back from the world equal to
    // what was put in.
    const vx::HangarResult other = vx::HangarResult::LoginFailed{"later"};
    world->set_pending_hangar_result(other);
    hangar.update(world, kFrame);
    EXPECT_EQ(world->take_pending_hangar_result(), other);
    hangar.exit(host);
}

}  // namespace
