/*
 * Checks the screen controller one frame at a time: the tests put players, chat lines or a docked
 * station into the world by hand, step a frame and read back the phase, the chat log, the camera
 * or the printed lines. Many put a RecordingPhase in place of the current phase. Its PhaseLog,
 * shared with the test, notes the enter, update and exit calls and holds the answer that update
 * gives, which is how a test makes the controller change phase. A first frame() usually lets the
 * controller settle before its phase is replaced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/camera_2d.hpp"
#include "extension/ui/ui_controller/connecting_scene.hpp"
#include "extension/ui/ui_controller/main_menu_scene.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "ui_controller_fixture.hpp"

namespace uitest {
namespace {

using ::testing::ElementsAre;

// The controller never joins a tree here, so what is read are its plain defaults, and the test has
// to free it itself.
TEST_F(ControllerTest, DefaultsAndExportedPropertiesInOrder) {
    auto* controller = engine::make_object<vx::VxUiController>();
    EXPECT_FALSE(controller->get_test_mode());
    EXPECT_EQ(controller->get_auth_host(), "127.0.0.1");
    EXPECT_EQ(controller->get_auth_port(), 2125);
    EXPECT_EQ(controller->get_game_host(), "127.0.0.1");
    EXPECT_EQ(controller->get_game_port(), 2200);
    EXPECT_EQ(controller->get_test_ship_def(), "human_hornet");
    EXPECT_EQ(controller->get_zone_id(), 200);
    EXPECT_EQ(controller->get_guest_password(), vx::kDefaultGuestPassword);
    std::vector<std::string> names;
    // The names are compared as an ordered list, so a property that is added, renamed or moved
    // fails the test.
    for (const auto& record : engine::ClassDB::get_property_list("VxUiController", true)) {
        if (record.exported) names.push_back(std::string(record.info.name));
    }
    EXPECT_THAT(names, ElementsAre("test_mode", "auth_host", "auth_port", "game_host", "game_port", "test_username",
                                   "test_password", "test_ship_def", "zone_id", "guest_password"));
    EXPECT_TRUE(engine::ClassDB::class_exists("MenuSignalHandler"));
    controller->free();
}

// Names match exactly or not at all: "war", "STAFF", "Team " with its trailing space and the empty
// name all fall back to plain white, the same look as "Global".
TEST_F(ControllerTest, ChannelTableIsExactAndCaseSensitive) {
    struct Case {
        const char* channel;
        engine::Color colour;
        bool bold;
    };
    const Case cases[] = {
        {"War", {1, 0.5f, 0, 1}, true},      {"Team", {0, 1, 0, 1}, false},    {"Squad", {0, 0.68f, 1, 1}, false},
        {"Arena", {1, 0, 1, 1}, false},      {"Private", {1, 0, 1, 1}, false}, {"Staff", {1, 1, 0, 1}, true},
        {"Global", {1, 1, 1, 1}, false},     {"war", {1, 1, 1, 1}, false},     {"STAFF", {1, 1, 1, 1}, false},
        {"", {1, 1, 1, 1}, false},           {"Team ", {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        const auto look = vx::VxUiController::channel_look(c.channel);
        EXPECT_EQ(look.colour, c.colour) << c.channel;
        EXPECT_EQ(look.bold, c.bold) << c.channel;
    }
}

TEST_F(ControllerTest, ChatRowsGoToTheRealChatLogEscapedAndInQueueOrder) {
    // Player 7 is the only sender with an entry, so the first line shows that name. Senders 42 and
    // the one below have none and appear as "P" followed by their id.
    world->upsert_player_entry(7, "[b]x", 1, 0, 0, "");
    vx::VxUiController* controller = add_controller();
    frame();
    world->push_chat_line({"War", 7, -1, "[i]hi"});
    world->push_chat_line({"Team", 42, -1, "plain"});
    // The largest unsigned 64-bit value. An id that passed through a signed type on its way to the
    // text would come out as P-1.
    world->push_chat_line({"Global", 18446744073709551615ull, -1, "max"});
    world->push_server_notice("restart soon");
    world->push_host_line("ALICE has entered");
    frame();
    using vx::VxChatLog;
    // Built with the log's own row(), so this comparison settles names, colours, boldness and
    // order, while the search for "[b]x" further down settles the escaping. Notices and host lines
    // both come from "HOST" but differ in look: bold yellow against plain white.
    const std::string expected = VxChatLog::row("[b]x", "[i]hi", {1, 0.5f, 0, 1}, true) +
                                 VxChatLog::row("P42", "plain", {0, 1, 0, 1}, false) +
                                 VxChatLog::row("P18446744073709551615", "max", {1, 1, 1, 1}, false) +
                                 VxChatLog::row("HOST", "restart soon", {1, 1, 0.2f, 1}, true) +
                                 VxChatLog::row("HOST", "ALICE has entered", {1, 1, 1, 1}, false);
    ASSERT_NE(controller->chat_log(), nullptr);
    EXPECT_EQ(chat_text(*controller->chat_log()), expected);
    // The markup of a sender never reaches the table as markup.
    EXPECT_EQ(expected.find("[b]x"), std::string::npos);
    // Showing a line also takes it off its queue; otherwise the next frame would add the same rows
    // again.
    EXPECT_TRUE(world->chat_lines.empty());
    EXPECT_TRUE(world->server_notices.empty());
    EXPECT_TRUE(world->host_lines.empty());
}

TEST_F(ControllerTest, ChatLayerIsBuiltHiddenWithItsLayout) {
    vx::VxUiController* controller = add_controller();
    frame();
    engine::CanvasLayer* layer = controller->chat_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get_layer(), 10);
    EXPECT_FALSE(layer->is_visible());
    vx::VxChatLog* log = controller->chat_log();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_parent(), layer);
    EXPECT_EQ(log->get_custom_minimum_size(), engine::Vector2(420, 148));
    EXPECT_FALSE(controller->is_hud_visible());
    // Bottom-left anchors with offsets set before the panel joined the
    // layer, so it stands on the 22 px information strip at the window's
    // bottom edge, right of the 260 px target panel.
    EXPECT_EQ(log->get_anchor(engine::SIDE_LEFT), 0.0f);
    // Equal anchors on opposite sides pin the panel to the bottom-left corner, so its size comes
    // from the offsets and does not stretch with the window.
    EXPECT_EQ(log->get_anchor(engine::SIDE_RIGHT), 0.0f);
    EXPECT_EQ(log->get_anchor(engine::SIDE_TOP), 1.0f);
    EXPECT_EQ(log->get_anchor(engine::SIDE_BOTTOM), 1.0f);
    const float bottom = root()->get_size().y;
    // 268 is the 260 px target panel plus a gap of 8. The top edge is the window's height less 22
    // and 148, so a window 720 px high gives 550.
    EXPECT_EQ(log->get_position(), engine::Vector2(268.0f, bottom - 22.0f - 148.0f));
    EXPECT_EQ(log->get_size(), engine::Vector2(420.0f, 148.0f));
}

// The phase notes how many chat lines are still queued when its update runs. Zero shows that the
// controller emptied the queue earlier in the same frame.
TEST_F(ControllerTest, ProcessRunsWorldCameraChatFocusThenPhase) {
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    world->push_chat_line({"Global", 1, -1, "x"});
    frame();
    // The chat was drained before the phase ran.
    EXPECT_EQ(log->chat_lines_at_update, 0u);
    EXPECT_THAT(log->events, ElementsAre("a.enter", "a.update"));
}

// One frame runs the whole change: "a" is updated, answers Connecting, gets its exit call and is
// replaced. The new phase is already current when frame() returns.
TEST_F(ControllerTest, ACodeReplacesThePhaseAtTheEndOfTheFrameEvenForTheSameKind) {
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    log->answer = vx::UiPhase::Connecting;
    // Drops the lines printed while the main menu was current, so the lists below start with the
    // change under test.
    out->clear();
    frame();
    EXPECT_THAT(log->events, ElementsAre("a.enter", "a.update", "a.exit"));
    auto* first = dynamic_cast<vx::ConnectingScene*>(controller->current_scene());
    ASSERT_NE(first, nullptr);
    EXPECT_THAT(ui_prints(), ElementsAre("[UI] Entered connecting phase"));
    EXPECT_FALSE(controller->is_hud_visible());

    // Connecting never names itself, so drive a same-kind code by hand:
    // exit, destroy, and a fresh object entered.
    controller->set_scene(controller->make_phase(vx::UiPhase::Connecting));
    EXPECT_NE(controller->current_scene(), nullptr);
    EXPECT_THAT(ui_prints(), ElementsAre("[UI] Entered connecting phase", "[UI] Leaving connecting phase",
                                         "[UI] Entered connecting phase"));
}

// The recording phase answers Undocked, so the chat layer is brought up by the phase code itself
// and not by any state in the world.
TEST_F(ControllerTest, FlightCodeShowsTheChatLayerAndDockedKeepsIt) {
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    log->answer = vx::UiPhase::Undocked;
    frame();
    EXPECT_NE(dynamic_cast<vx::UndockedScene*>(controller->current_scene()), nullptr);
    EXPECT_TRUE(controller->is_hud_visible());
    EXPECT_TRUE(controller->chat_layer()->is_visible());
    // Station 0 counts as docked, so with a local player set the world now describes a docked
    // ship. The layer must stay visible through the frame that sees this.
    world->docked_station_id = 0;
    world->set_local_player(100001);
    frame();
    EXPECT_TRUE(controller->is_hud_visible());
    EXPECT_TRUE(controller->chat_layer()->is_visible());
}

// Exit belongs to a change of phase, not to destruction. The log is shared, so it can still be
// read after the controller and its phase are gone.
TEST_F(ControllerTest, DestroyingTheControllerNeverCallsExit) {
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    controller->free();
    EXPECT_THAT(log->events, ElementsAre("a.enter"));
}

TEST_F(ControllerTest, TestModeStoresGeneratedOrGivenCredentials) {
    struct Case {
        std::string username, password;
        std::string expect_password;
    };
    // User name and password fall back separately: both empty gives a generated name and the
    // default password, while the last row keeps its password beside a generated name.
    const Case cases[] = {{"", "", vx::kDefaultGuestPassword}, {"pilot", "s3cret", "s3cret"}, {"", "given", "given"}};
    for (const Case& c : cases) {
        engine::seed(1234);
        // The three controllers share one world, so what the previous round stored is wiped first.
        // Otherwise a controller that stored nothing could still pass.
        world->username.clear();
        world->register_then_login = world->direct_zone_token = false;
        vx::VxUiController* controller = add_controller([&](vx::VxUiController& node) {
            // Runs on the node before it starts, because the controller copies these settings into
            // the world as it starts; no frame is stepped before the checks.
            node.e2e_configure("127.0.0.1", 2125, "10.0.0.2", 2300, c.username, c.password, "human_hornet", 333);
        });
        if (c.username.empty()) {
            std::smatch match;
            // The whole name must match, so there are exactly five digits, and the range below
            // also rules out a leading zero: GUEST01234 would fail.
            ASSERT_TRUE(std::regex_match(world->username, match, std::regex("GUEST([0-9]{5})"))) << world->username;
            const int digits = std::stoi(match[1]);
            EXPECT_GE(digits, 10000);
            EXPECT_LE(digits, 99999);
        } else {
            // A given name is stored in upper case, so "pilot" becomes "PILOT", while the password
            // keeps its case.
            EXPECT_EQ(world->username, "PILOT");
        }
        EXPECT_EQ(world->password, c.expect_password);
        EXPECT_EQ(world->zone_id, 333);
        EXPECT_EQ(world->game_host, "10.0.0.2");
        EXPECT_EQ(world->game_port, 2300);
        EXPECT_TRUE(world->register_then_login);
        EXPECT_TRUE(world->direct_zone_token);
        EXPECT_NE(dynamic_cast<vx::ConnectingScene*>(controller->current_scene()), nullptr);
        // Freed inside the loop, so the next round has the tree and the world to itself.
        controller->free();
    }
    // No line of any level carries a password.
    for (const auto& record : out->records()) {
        EXPECT_EQ(record.message.find("s3cret"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(vx::kDefaultGuestPassword), std::string::npos) << record.message;
    }
}

TEST_F(ControllerTest, ChatFocusIsSkippedInTheFrameTheInputClosed) {
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    vx::VxChatLog* chat = controller->chat_log();
    ASSERT_NE(chat, nullptr);

    // Not while the HUD is hidden.
    engine::Input::get_singleton()->action_press("ui_chat_focus");
    // The key is down but the chat layer is hidden, so focus must not move. The release and the
    // extra frame that follow make the next press count as a new one.
    frame();
    EXPECT_FALSE(chat->is_chat_focused());
    engine::Input::get_singleton()->action_release("ui_chat_focus");
    frame();

    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    log->answer = vx::UiPhase::Undocked;
    frame();
    ASSERT_TRUE(controller->is_hud_visible());

    // Set by hand, as if the input line had closed in the frame before. The key that closed it may
    // be the one that opens it, so the controller passes over this press and clears the flag.
    chat->set_unfocused_last_frame(true);
    engine::Input::get_singleton()->action_press("ui_chat_focus");
    frame();
    EXPECT_FALSE(chat->is_chat_focused());
    EXPECT_FALSE(chat->get_unfocused_last_frame());
    engine::Input::get_singleton()->action_release("ui_chat_focus");
    frame();
    engine::Input::get_singleton()->action_press("ui_chat_focus");
    // With the flag cleared, a fresh press focuses the chat, so the skip lasts for one frame only.
    frame();
    EXPECT_TRUE(chat->is_chat_focused());
}

TEST_F(ControllerTest, WithoutAChatLogTheQueuesAreStillDrained) {
    vx::VxUiController* controller = add_controller();
    // Drop the chat log as a broken installation would leave it.
    controller->chat_layer()->free();
    world->push_chat_line({"Global", 1, -1, "x"});
    world->push_server_notice("n");
    world->push_host_line("h");
    frame();
    EXPECT_TRUE(world->chat_lines.empty());
    EXPECT_TRUE(world->server_notices.empty());
    EXPECT_TRUE(world->host_lines.empty());
    EXPECT_FALSE(controller->is_hud_visible());
}

// Without a world the phase is kept but neither entered nor updated. Once a world appears it is
// updated directly; the missed enter is not made up, so the log holds "a.update" alone.
TEST_F(ControllerTest, APhaseSetWithoutAWorldIsUpdatedOnceAWorldAppears) {
    world->free();
    // The fixture's pointer would otherwise refer to the freed node until the new world is
    // assigned below.
    world = nullptr;
    auto log = std::make_shared<PhaseLog>();
    vx::VxUiController* controller = add_controller();
    frame();
    controller->set_scene(std::make_unique<RecordingPhase>(log, "a"));
    frame();
    EXPECT_TRUE(log->events.empty());
    world = add_autoload<vx::VxWorld>("World");
    frame();
    EXPECT_THAT(log->events, ElementsAre("a.update"));
}

// No frame is stepped: the menu phase is entered and its layer built while the controller is being
// added.
TEST_F(ControllerTest, NormalStartEntersTheMainMenu) {
    vx::VxUiController* controller = add_controller();
    EXPECT_NE(dynamic_cast<vx::MainMenuScene*>(controller->current_scene()), nullptr);
    EXPECT_THAT(ui_prints(), ElementsAre("[UI] Entered main menu phase"));
    EXPECT_NE(controller->get_node_or_null(engine::NodePath("MainMenuLayer")), nullptr);
}

TEST_F(ControllerTest, CameraFollowsTheShipOnlyWhileItIsInTheTree) {
    vx::VxUiController* controller = add_controller();
    frame();
    world->set_local_player(100001);
    // The id is the one just set as the local player's, which makes this ship's node the one that
    // local_ship_visual() returns.
    world->add_ship(100001, "ME", 50.0f, 60.0f, 1, "human_hornet", 0.0f);
    engine::Node2D* ship = world->local_ship_visual();
    ASSERT_NE(ship, nullptr);
    auto* camera = controller->get_node_as<engine::Camera2D>(engine::NodePath("Camera2D"));
    ship->set_position({120.0f, -40.0f});
    // _process is called directly instead of stepping a frame, so nothing else in the tree can
    // move the ship between setting its position and reading the camera.
    controller->_process(0.016);
    EXPECT_EQ(camera->get_position(), engine::Vector2(120.0f, -40.0f));

    engine::Node* parent = ship->get_parent();
    // Out of the tree the node is still alive, so a check for null alone would follow it to (999,
    // 999). The camera must stay at its last position.
    parent->remove_child(ship);
    ship->set_position({999.0f, 999.0f});
    controller->_process(0.016);
    EXPECT_EQ(camera->get_position(), engine::Vector2(120.0f, -40.0f));
    // Put back so that its parent owns it again and frees it with the tree.
    parent->add_child(ship);
}

}  // namespace
}  // namespace uitest
