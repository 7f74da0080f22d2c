// The main menu as a player takes it, against the loopback servers
// in-process: the game project's autoloads and a controller outside test
// mode, driven only by mouse clicks at the controls' on-screen centres and
// key presses into the focused field, all fed through the engine's input
// entry as a device's events are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/main/project_boot.hpp"
#include "engine/object/handle.hpp"
#include "engine/project/project_config.hpp"
#include "engine/scene/control.hpp"
#include "extension/ui/main_menu.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/ui_controller.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/ui/zone_selection.hpp"
#include "extension/world/world.hpp"
#include "servers/loopback_servers.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/real_clock_frames.hpp"
#include "tests/support/gui/gui_input.hpp"

namespace menuroadtest {
namespace {

using namespace std::chrono_literals;

class MenuRoadTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        servers = std::make_unique<vx::servers::LoopbackServers>();
    }

    void TearDown() override {
        input.reset();
        tree.reset();
        servers.reset();
        WorldTest::TearDown();
    }

    // A fresh client against the same servers: the game project's
    // autoloads and the controller as the main scene builds it, which
    // opens the main menu.
    void start_client() {
        input.reset();
        tree.reset();
        auto config = engine::load_project_config(VX_GAME_DIR);
        ASSERT_TRUE(config);
        config->main_scene.clear();
        tree = std::make_unique<engine::SceneTree>();
        engine::boot_project(*tree, *config);
        input = std::make_unique<vxtest::GuiInput>(*tree);
        world = tree->get_root()->get_node_as<vx::VxWorld>("World");
        ASSERT_NE(world, nullptr);
        controller = engine::make_object<vx::VxUiController>();
        controller->set_name("Main");
        controller->set_auth_port(servers->account_port());
        controller->set_game_port(servers->zone_port());
        tree->get_root()->add_child(controller);
        auto* found = controller->get_node_as<vx::VxMainMenu>(engine::NodePath("MainMenuLayer/MainMenu"));
        ASSERT_NE(found, nullptr);
        menu = engine::Handle<vx::VxMainMenu>(found);
    }

    // Frames on the real clock until `done`, within generous bounds.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s) {
        return uitest::run_frames_until(*tree, done, timeout);
    }

    // The menu's control with unique name `name`, as class T; none once
    // the menu is gone with its phase.
    template <class T>
    T* menu_node(const std::string& name) const {
        vx::VxMainMenu* live = menu.get();
        return live ? live->get_node_as<T>(engine::NodePath("%" + name)) : nullptr;
    }

    static bool shown(const engine::Control* control) { return control && control->is_visible_in_tree(); }

    // A player's click at the control's centre on screen, read from where
    // the layout put it this frame. The control must be the one hit there.
    void click(engine::Control* control) {
        ASSERT_TRUE(shown(control));
        const engine::Rect2 rect = control->get_global_rect();
        const engine::Vector2 centre = rect.position + rect.size * 0.5f;
        engine::Control* hit = tree->get_root()->gui_find_control(centre);
        ASSERT_TRUE(hit == control || (hit && control->is_ancestor_of(hit)))
            << control->get_name().str() << " is covered at " << centre.x << "," << centre.y << " by "
            << (hit ? hit->get_name().str() : std::string("nothing"));
        input->click(centre);
    }

    // Clicks into the field, then types `text` into whatever holds the
    // focus.
    void type_into(engine::LineEdit* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        ASSERT_NO_FATAL_FAILURE(click(field));
        ASSERT_TRUE(field->has_focus()) << field->get_name().str();
        input->type_text(text);
        EXPECT_EQ(field->get_text(), text);
    }

    void wait_for_intro() {
        ASSERT_TRUE(run_until([&] { return shown(menu_node<engine::Control>("GuestButton")); }));
        ASSERT_FALSE(menu.get()->is_intro_running());
    }

    std::string message_title() const {
        const auto* title = menu_node<engine::Label>("MessageTitle");
        return title ? std::string(title->get_text()) : std::string();
    }

    // Waits for the zone list, clicks the first row's Join and waits for a
    // flight or docked phase with the local ship's player known.
    void join_from_zone_list() {
        engine::Node* list = menu_node<engine::Node>("ZoneList");
        ASSERT_NE(list, nullptr);
        vx::VxZoneSelection* row = nullptr;
        ASSERT_TRUE(run_until([&] {
            for (std::int64_t i = 0; i < list->get_child_count() && !row; ++i) {
                auto* candidate = dynamic_cast<vx::VxZoneSelection*>(list->get_child(i));
                if (candidate && !candidate->is_queued_for_deletion() && shown(candidate)) row = candidate;
            }
            return row != nullptr;
        })) << testing::PrintToString(out->errors());
        EXPECT_TRUE(shown(menu_node<engine::Control>("ZoneSelectBody")));
        EXPECT_FALSE(shown(menu_node<engine::Control>("GuestButton")));
        click(row->get_node_as<engine::Button>(engine::NodePath("%JoinButton")));
        ASSERT_TRUE(run_until([&] { return in_game(); })) << testing::PrintToString(out->errors());
    }

    // A flight or docked phase, its HUD shown, with the local player known.
    bool in_game() const {
        vx::UiScene* phase = controller->current_scene();
        return (dynamic_cast<vx::UndockedScene*>(phase) || dynamic_cast<vx::DockedScene*>(phase)) &&
               controller->is_hud_visible() && world->get_local_player_id() >= 0;
    }

    // Opens the sign-up form and sends it filled in.
    void sign_up(const std::string& name, const std::string& password) {
        click(menu_node<engine::Control>("SignUpButton"));
        ASSERT_TRUE(shown(menu_node<engine::Control>("SignupBody")));
        type_into(menu_node<engine::LineEdit>("SignupUser"), name);
        type_into(menu_node<engine::LineEdit>("SignupPassword"), password);
        type_into(menu_node<engine::LineEdit>("SignupEmail"), "pilot@example.com");
        click(menu_node<engine::Control>("SignupOk"));
    }

    // A client whose player signs up: the account is made and the player
    // logged in with it, up to the zone list.
    void new_account(const std::string& name, const std::string& password) {
        ASSERT_NO_FATAL_FAILURE(start_client());
        ASSERT_NO_FATAL_FAILURE(wait_for_intro());
        ASSERT_NO_FATAL_FAILURE(sign_up(name, password));
        ASSERT_TRUE(run_until([&] { return shown(menu_node<engine::Control>("ZoneSelectBody")); }))
            << message_title() << testing::PrintToString(out->errors());
    }

    // Opens the log-in form and sends it filled in.
    void log_in(const std::string& name, const std::string& password) {
        click(menu_node<engine::Control>("MembersButton"));
        ASSERT_TRUE(shown(menu_node<engine::Control>("LoginBody")));
        type_into(menu_node<engine::LineEdit>("LoginUser"), name);
        type_into(menu_node<engine::LineEdit>("LoginPassword"), password);
        click(menu_node<engine::Control>("LoginOk"));
    }

    std::unique_ptr<vx::servers::LoopbackServers> servers;
    std::unique_ptr<vxtest::GuiInput> input;
    vx::VxWorld* world = nullptr;
    vx::VxUiController* controller = nullptr;
    engine::Handle<vx::VxMainMenu> menu;
};

TEST_F(MenuRoadTest, GuestJoinsTheZoneUnderTheGeneratedName) {
    ASSERT_NO_FATAL_FAILURE(start_client());
    // A button shown while the intro still runs takes no click.
    ASSERT_TRUE(run_until([&] { return shown(menu_node<engine::Control>("MembersButton")); }));
    if (menu.get()->is_intro_running()) {
        click(menu_node<engine::Control>("MembersButton"));
        EXPECT_FALSE(shown(menu_node<engine::Control>("LoginBody")));
    }
    ASSERT_NO_FATAL_FAILURE(wait_for_intro());

    // A guest is logged in and then joins the configured zone by itself:
    // the zone list screen comes up and goes on to the game without a
    // click on a row.
    click(menu_node<engine::Control>("GuestButton"));
    ASSERT_TRUE(run_until([&] { return shown(menu_node<engine::Control>("ZoneSelectBody")); }))
        << testing::PrintToString(out->errors());
    EXPECT_FALSE(shown(menu_node<engine::Control>("GuestButton")));
    ASSERT_TRUE(run_until([&] { return in_game(); })) << testing::PrintToString(out->errors());
    const std::string name = world->player_name(world->get_local_player_id());
    EXPECT_THAT(name, testing::MatchesRegex("GUEST[0-9]{5}"));
    EXPECT_EQ(world->username, name);
}

TEST_F(MenuRoadTest, SignUpThenMembersLogInWithTheSameNameAndJoin) {
    ASSERT_NO_FATAL_FAILURE(new_account("Rookie", "first-flight"));

    // The same player comes back later and logs in as a member.
    ASSERT_NO_FATAL_FAILURE(start_client());
    ASSERT_NO_FATAL_FAILURE(wait_for_intro());
    ASSERT_NO_FATAL_FAILURE(log_in("Rookie", "first-flight"));
    ASSERT_NO_FATAL_FAILURE(join_from_zone_list());
    // The zone knows the player by the name as it was signed up.
    EXPECT_EQ(world->player_name(world->get_local_player_id()), "Rookie");
}

TEST_F(MenuRoadTest, WrongPasswordShowsLoginFailedAndOkBringsTheFormBackUsable) {
    ASSERT_NO_FATAL_FAILURE(new_account("Veteran", "right-one"));

    ASSERT_NO_FATAL_FAILURE(start_client());
    ASSERT_NO_FATAL_FAILURE(wait_for_intro());
    ASSERT_NO_FATAL_FAILURE(log_in("Veteran", "wrong-one"));
    ASSERT_TRUE(run_until([&] { return shown(menu_node<engine::Control>("MessageBody")); }))
        << testing::PrintToString(out->errors());
    EXPECT_EQ(message_title(), "Login Failed");
    EXPECT_FALSE(shown(menu_node<engine::Control>("LoginBody")));

    click(menu_node<engine::Control>("MessageOk"));
    EXPECT_FALSE(shown(menu_node<engine::Control>("MessageBody")));
    ASSERT_TRUE(shown(menu_node<engine::Control>("LoginBody")));
    auto* user = menu_node<engine::LineEdit>("LoginUser");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->has_focus());
    EXPECT_EQ(user->get_text(), "Veteran");

    // Usable: the password typed again, this time right, logs in.
    auto* password = menu_node<engine::LineEdit>("LoginPassword");
    ASSERT_NE(password, nullptr);
    click(password);
    input->key(engine::KEY_A, engine::KeyModifiers{.ctrl = true});
    input->type_text("right-one");
    EXPECT_EQ(password->get_text(), "right-one");
    click(menu_node<engine::Control>("LoginOk"));
    ASSERT_NO_FATAL_FAILURE(join_from_zone_list());
    EXPECT_EQ(world->player_name(world->get_local_player_id()), "Veteran");
}

}  // namespace
}  // namespace menuroadtest
