// The main menu with nodes of its scene missing or of another class: each
// step that needs one is skipped without a message and the rest still run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gui/h_box_container.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/gui/label.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "tests/extension/ui/menu/main_menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MainMenuBrokenSceneTest : public MainMenuTest {
  protected:
    // Frees the node with that unique name, or puts a node of another class
    // in its place under the same unique name.
    void break_node(const std::string& unique, engine::Node* impostor = nullptr) {
        engine::Node* victim = menu->get_node_or_null(unique);
        ASSERT_NE(victim, nullptr) << unique;
        engine::Node* parent = victim->get_parent();
        const engine::StringName name = victim->get_name();
        victim->free();
        if (impostor) {
            impostor->set_name(name);
            parent->add_child(impostor);
            impostor->set_owner(menu);
            impostor->set_unique_name_in_owner(true);
        }
    }
};

TEST_F(MainMenuBrokenSceneTest, MenuWithoutAnyChildTakesEveryCallSilently) {
    auto* bare = engine::make_object<vx::VxMainMenu>();
    root()->add_child(bare);
    engine::Dictionary z;
    z.set("zone_number", 1);
    engine::Array zones;
    zones.push_back(z);
    bare->call("start_animation");
    tree->step(3.0);
    bare->call("_on_members_clicked");
    bare->call("_on_login_ok");
    bare->call("_on_message_ok");
    bare->call("_on_body_cancel");
    bare->call("_on_signup_clicked");
    bare->call("_on_signup_ok");
    bare->call("_on_field_submitted", engine::String("x"));
    bare->call("_on_key_sfx", engine::String("x"));
    bare->call("show_login_result", false, engine::String("no"));
    bare->call("show_signup_result", true, engine::String("yes"));
    bare->call("show_login_result", true, engine::String());
    bare->call("set_zones", zones);
    bare->call("set_menu_data", engine::String("v1"), engine::String("c"));
    frame();
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
    EXPECT_THAT(out->prints(), IsEmpty());
    EXPECT_THAT(plays(), IsEmpty());
    // The state still moves: the members click opened a (missing) form.
    EXPECT_FALSE(bare->is_intro_running());
}

TEST_F(MainMenuBrokenSceneTest, MissingPiecesSkipOnlyTheirOwnStep) {
    break_node("%MessageTitle");
    break_node("%SFX_Press");
    break_node("%ZoneList", engine::make_object<engine::HBoxContainer>());
    break_node("%LoginUser", engine::make_object<engine::Label>());
    finish_intro();
    out->clear();

    // No press sound, no user field: the form still opens, with no focus kept.
    click("%MembersButton");
    EXPECT_TRUE(shown("%LoginBody"));
    EXPECT_TRUE(menu->is_body_open());
    EXPECT_EQ(menu->get_focus_field(), nullptr);
    EXPECT_THAT(plays(), IsEmpty());
    // The missing user field reads as empty; the message shows without its title.
    type_into("%LoginPassword", "secret");
    click("%LoginOk");
    EXPECT_TRUE(shown("%MessageBody"));
    EXPECT_EQ(menu->get_node_as<engine::Label>("%MessageText")->get_text(), "All fields are required");
    EXPECT_EQ(logins->count(), 0u);
    // A zone list of another class: nothing is built.
    engine::Array zones;
    zones.push_back(engine::Dictionary());
    menu->call("set_zones", zones);
    frame();
    EXPECT_EQ(node("%ZoneList")->get_child_count(), 0);
    menu->call("set_menu_data", engine::String("v1.0"), engine::String("(c) us"));
    EXPECT_EQ(menu->get_node_as<engine::Label>("%FooterVersion")->get_text(), "v1.0");
    EXPECT_EQ(menu->get_node_as<engine::Label>("%FooterCopyright")->get_text(), "(c) us");
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->prints(), IsEmpty());
}

TEST_F(MainMenuBrokenSceneTest, MenuButtonsOfAnyClassWithTheSignalServe) {
    // A plain node that declares button_clicked stands in for a menu button.
    auto* stand_in = engine::make_object<engine::Node>();
    stand_in->add_user_signal("button_clicked");
    auto* fresh = dynamic_cast<vx::VxMainMenu*>(instance(kMenuScene));
    ASSERT_NE(fresh, nullptr);
    engine::Node* old = fresh->get_node_or_null("%GuestButton");
    engine::Node* parent = old->get_parent();
    old->free();
    stand_in->set_name("GuestButton");
    parent->add_child(stand_in);
    stand_in->set_owner(fresh);
    stand_in->set_unique_name_in_owner(true);
    root()->add_child(fresh);
    SignalLog& fresh_guests = record(*fresh, "guest_login_requested");
    stand_in->emit_signal("button_clicked");
    EXPECT_EQ(fresh_guests.count(), 1u);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MainMenuBrokenSceneTest, ZoneRowSceneThatDoesNotLoadSkipsTheRows) {
    // A project without the row scene: only the loader's own report, per
    // element; the menu adds nothing of its own and builds no row.
    const auto empty_project = std::filesystem::temp_directory_path() / "vx_menu_no_row_scene";
    std::filesystem::create_directories(empty_project);
    engine::ProjectSettings::get_singleton()->set_resource_path(empty_project.string());
    auto* bare = engine::make_object<vx::VxMainMenu>();
    auto* list = engine::make_object<engine::VBoxContainer>();
    list->set_name("ZoneList");
    bare->add_child(list);
    list->set_owner(bare);
    list->set_unique_name_in_owner(true);
    root()->add_child(bare);
    out->clear();
    engine::Array zones;
    zones.push_back(engine::Dictionary());
    zones.push_back(engine::Dictionary());
    bare->call("set_zones", zones);
    frame();
    ASSERT_EQ(list->get_child_count(), 1);
    EXPECT_NE(dynamic_cast<engine::HSeparator*>(list->get_child(0)), nullptr);
    EXPECT_EQ(out->errors().size(), 2u);
    EXPECT_THAT(out->errors(), Each(HasSubstr("zone_selection.tscn")));
    EXPECT_THAT(out->errors(), Each(::testing::Not(HasSubstr("VxMainMenu"))));
    EXPECT_THAT(out->prints(), IsEmpty());
}

}  // namespace
}  // namespace menutest
