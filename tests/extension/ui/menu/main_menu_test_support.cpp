/*
 * Builds the state each main-menu test starts from and drives the menu through real input. SetUp
 * lays the scene out for one frame, attaches the signal logs and then clears the recorded sounds,
 * so tests count only their own. type_into relies on click to focus the field first.
 */
#include "tests/extension/ui/menu/main_menu_test_support.hpp"

namespace menutest {

void MainMenuTest::SetUp() {
    MenuTest::SetUp();
    menu = dynamic_cast<vx::VxMainMenu*>(add_scene(kMenuScene));
    ASSERT_NE(menu, nullptr);
    frame();
    logins = &record(*menu, "login_requested");
    signups = &record(*menu, "signup_requested");
    joins = &record(*menu, "zone_join_requested");
    guests = &record(*menu, "guest_login_requested");
    clear_plays();
}

bool MainMenuTest::shown(const std::string& unique) const {
    const engine::Variant visible = menu->get_node_or_null(unique)->get("visible");
    // A value that is not a bool counts as not shown.
    const bool* value = visible.get_if<bool>();
    return value && *value;
}

void MainMenuTest::finish_intro() {
    menu->call("start_animation");
    tree->step(3.0);
    clear_plays();
}

void MainMenuTest::click(const std::string& unique) {
    engine::Control* target = control(unique);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(target, nullptr) << unique;
    ASSERT_TRUE(target->is_visible_in_tree()) << unique;
    input->click(centre(*target));
}

void MainMenuTest::type_into(const std::string& unique, const std::string& text) {
    click(unique);
    input->type_text(text);
}

}  // namespace menutest
