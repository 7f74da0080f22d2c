/*
 * Drives the main menu and connecting scenes directly, calling enter(), update() and exit() by
 * hand where the running game would do so. A test sets fields of the world, runs one update and
 * checks the returned UiPhase, the nodes built under host and what remains in the world. The world
 * is the state shared between test and scene: an update takes flags and pending results out of it,
 * so what is left shows what was consumed. A frame has to follow exit() before the nodes are gone
 * from host.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/protocol/zone_entry.hpp"
#include "engine/gui/label.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/ui/main_menu.hpp"
#include "extension/ui/ui_controller/connecting_scene.hpp"
#include "extension/ui/ui_controller/main_menu_scene.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/screen_fixture.hpp"

namespace uitest {
namespace {

using ::testing::ElementsAre;

class MainMenuSceneTest : public ScreenTest<> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
    }

    // Every label text under the menu that reads `text`.
    static std::size_t labels_reading(engine::Node& from, const std::string& text) {
        // Counts matching labels below the node at any depth, not the node itself. The text must
        // match in full, and hidden labels count too.
        std::size_t n = 0;
        for (std::int64_t i = 0; i < from.get_child_count(); ++i) {
            engine::Node* child = from.get_child(i);
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->get_text() == text) ++n;
            n += labels_reading(*child, text);
        }
        return n;
    }

};

TEST_F(MainMenuSceneTest, EnterResetsTheAccountStateAndBuildsTheMenuWithItsHandler) {
    // Everything enter() has to clear is first set to the opposite, so the checks below cannot
    // pass on default values.
    world->register_then_login = world->direct_zone_token = world->login_done = world->auth_lost = true;
    // An empty list still counts as present, since has_value() is true for it; the reset has to
    // remove the list itself.
    world->zone_list = std::vector<vx::ZoneEntry>{};
    world->set_pending_hangar_result(vx::HangarResult::ServerError{"x"});
    // The last four values are the ones expected on the signal handler below; the first two do not
    // appear there.
    vx::MainMenuScene scene({"127.0.0.1", 1, "zone.example", 2201, 55, "pw"});
    scene.enter(host, world);
    EXPECT_FALSE(world->register_then_login || world->direct_zone_token || world->login_done || world->auth_lost);
    EXPECT_FALSE(world->zone_list.has_value());
    EXPECT_TRUE(world->take_pending_hangar_result().is_empty());

    auto* layer = host->get_node_as<engine::CanvasLayer>(engine::NodePath("MainMenuLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get_layer(), 20);
    ASSERT_EQ(layer->get_child_count(), 1);
    auto* menu = dynamic_cast<vx::VxMainMenu*>(layer->get_child(0));
    ASSERT_NE(menu, nullptr);
    auto* handler = menu->get_node_as<vx::MenuSignalHandler>(engine::NodePath("MenuSignalHandler"));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->game_host, "zone.example");
    EXPECT_EQ(handler->game_port, 2201);
    EXPECT_EQ(handler->zone_id, 55);
    EXPECT_EQ(handler->guest_password, "pw");
    // Exactly one connection each: with none a button would do nothing, and with two a single
    // click would send its request twice.
    for (const char* signal : {"login_requested", "signup_requested", "zone_join_requested", "guest_login_requested"}) {
        EXPECT_EQ(menu->get_signal_connection_list(signal).size(), 1u) << signal;
    }
    EXPECT_TRUE(menu->is_intro_running());
    // No socket under the root: no connection asked for.
    EXPECT_FALSE(scene.connection_requested());

    // exit() only queues the layer, so the pointer may still be read on the next line. The frame
    // after that frees it, and it must not be used from then on.
    scene.exit(host);
    EXPECT_TRUE(layer->is_queued_for_deletion());
    frame();
    EXPECT_EQ(host->get_child_count(), 0);
}

TEST_F(MainMenuSceneTest, OnlyTheThreeAccountKindsAreTakenOthersGoBackUnchanged) {
    vx::MainMenuScene scene({});
    scene.enter(host, world);
    struct Case {
        // Put into the world as the pending result before the update.
        vx::HangarResult result;
        // Whether the update must take the result for good or leave it pending for others.
        bool consumed;
        const char* shown = nullptr;  // a message text the menu then shows
    };
    const Case cases[] = {
        {vx::HangarResult::ZoneJoinDenied{"full"}, true, "full"},
        {vx::HangarResult::Banned{"cheat"}, true, "Account banned: cheat"},
        {vx::HangarResult::LoginFailed{"bad"}, true},       {vx::HangarResult::ServerError{"boom"}, false},
        {vx::HangarResult::SlotSet{"human_hornet", 1, 5}, false}, {vx::HangarResult::HangarDone{}, false},
    };
    engine::Node* layer = host->get_node_or_null(engine::NodePath("MainMenuLayer"));
    // One scene serves all the cases, so each message has to show up in a menu that has already
    // handled the earlier ones.
    for (const Case& c : cases) {
        world->set_pending_hangar_result(c.result);
        EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
        if (c.shown) {
            EXPECT_EQ(labels_reading(*layer, c.shown), 1u) << c.shown;
        }
        // Taking the result also empties the slot, so nothing carries over into the next case.
        const vx::HangarResult left = world->take_pending_hangar_result();
        if (c.consumed) {
            EXPECT_TRUE(left.is_empty()) << c.result.number();
        } else {
            // Equality covers the payload as well: a slot result must come back with the same
            // ship, slot and amount, not merely the same kind.
            EXPECT_EQ(left, c.result);
        }
    }
}

TEST_F(MainMenuSceneTest, TheLocalPlayerIdSwitchesAndDiscardsWhatWasTaken) {
    struct Case {
        // Station id -1 means in flight, while 0 is a station like 9. A test for greater than zero
        // would send the middle case to the wrong phase.
        std::int64_t docked;
        vx::UiPhase expected;
    };
    for (const Case& c : {Case{-1, vx::UiPhase::Undocked}, Case{0, vx::UiPhase::Docked}, Case{9, vx::UiPhase::Docked}}) {
        vx::MainMenuScene scene({});
        scene.enter(host, world);
        // Set after enter(), so it is the update that finds a local player and asks for the
        // switch.
        world->set_local_player(100001);
        world->docked_station_id = c.docked;
        // A finished log-in, a zone list and a late failure all wait in the same update as the
        // switch. The switch wins, and they are still removed so that no later screen picks them
        // up.
        world->login_done = true;
        world->zone_list = std::vector<vx::ZoneEntry>{vx::ZoneEntry{}};
        world->set_pending_hangar_result(vx::HangarResult::LoginFailed{"late"});
        EXPECT_EQ(scene.update(world, 0.016f), c.expected);
        EXPECT_FALSE(world->login_done);
        EXPECT_FALSE(world->zone_list.has_value());
        EXPECT_TRUE(world->take_pending_hangar_result().is_empty());
        scene.exit(host);
        // Frees the old layer before the next case enters a scene that builds one under the same
        // name.
        frame();
        world->set_local_player(-1);
    }
}

TEST_F(MainMenuSceneTest, ALostConnectionShowsOneMessageAndReconnectsOncePerLoss) {
    // With the socket under the root, enter() asks for a connection; in the first test, which has
    // none, it does not.
    add_autoload<vx::VxNetworkSocket>("NetworkSocket");
    frame();
    vx::MainMenuScene scene({"127.0.0.1", 1, "127.0.0.1", 1, 200, "pw"});
    scene.enter(host, world);
    ASSERT_TRUE(scene.connection_requested());
    engine::Node* layer = host->get_node_or_null(engine::NodePath("MainMenuLayer"));
    // One update has to show the message, clear the flag and leave a connection requested. The
    // second update finds the flag clear, so the message must still be there exactly once.
    world->auth_lost = true;
    scene.update(world, 0.016f);
    EXPECT_TRUE(scene.connection_requested());
    EXPECT_EQ(labels_reading(*layer, "Lost connection to the auth server. Please try again."), 1u);
    EXPECT_FALSE(world->auth_lost);
    scene.update(world, 0.016f);
    EXPECT_EQ(labels_reading(*layer, "Lost connection to the auth server. Please try again."), 1u);
    scene.exit(host);
}

TEST_F(MainMenuSceneTest, ZoneRowsCarryTheMenusKeysAndOfflineZones) {
    vx::ZoneEntry zone;
    zone.zone_id = 201;
    zone.name = "";
    // The largest 32-bit unsigned count. Narrowed to a signed 32-bit value on the way it would
    // arrive as -1, so the row has to carry it as a 64-bit integer.
    zone.current_players = 4294967295u;
    zone.max_players = 10;
    zone.online = false;
    const engine::Dictionary row = vx::MainMenuScene::zone_row_info(zone);
    // A missing key returns the empty default, which differs from the expected value, so this
    // checks presence and value together. The size check at the end rules out extra keys.
    EXPECT_EQ(row.get("zone_number", {}), engine::Variant(std::int64_t{201}));
    EXPECT_EQ(row.get("zone_name", {}), engine::Variant(""));
    EXPECT_EQ(row.get("player_count", {}), engine::Variant(std::int64_t{4294967295}));
    EXPECT_EQ(row.get("max_players", {}), engine::Variant(std::int64_t{10}));
    EXPECT_EQ(row.get("is_online", {}), engine::Variant(false));
    EXPECT_EQ(row.size(), 5u);
}

TEST_F(MainMenuSceneTest, WithoutTheMenuSceneTheFrameNeverTouchesTheWorld) {
    // Points resource loading at a folder that does not exist, so enter() cannot build the menu
    // and logs the error checked below.
    engine::ProjectSettings::get_singleton()->set_resource_path("/nonexistent");
    vx::MainMenuScene scene({});
    scene.enter(host, world);
    EXPECT_TRUE(out->contains(engine::OutputLevel::Error, "[UI] Failed to load main_menu.tscn"));
    // With a menu an update would take this flag. Without one it must stay set, and the phase must
    // not change.
    world->login_done = true;
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    EXPECT_TRUE(world->login_done);
    scene.exit(host);
}

TEST_F(MainMenuSceneTest, ConnectingReturnsItsSwitchCodeExactlyOnce) {
    vx::ConnectingScene scene;
    scene.enter(host, world);
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    // The first update has no local player and stays. Once the id is set, the next one returns
    // Docked, and the third returns Stay although the world is unchanged, so the scene has to
    // remember that it already asked for the switch.
    world->set_local_player(100001);
    world->docked_station_id = 0;
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Docked);
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    scene.exit(host);
    // The list must match entirely and in order, so a line printed by any of the three updates
    // would fail it.
    EXPECT_THAT(out->prints(), ElementsAre("[UI] Entered connecting phase", "[UI] Leaving connecting phase"));
}

}  // namespace
}  // namespace uitest
