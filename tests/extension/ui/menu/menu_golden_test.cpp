// Golden pictures of the menus as the engine's renderer draws them: the
// main menu after its intro with the log-in form open and the zone list
// filled, and the ship and team selectors beside it. The screen is drawn at
// its full size and each golden is one 320 x 180 part of it, so the texts
// stay readable. Each golden was checked by eye when it was made
// (VX_UPDATE_GOLDEN=1 remakes them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/gui/line_edit.hpp"
#include "engine/image/image.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "tests/extension/ui/menu/main_menu_test_support.hpp"
#include "tests/support/render/golden.hpp"

namespace menutest {
namespace {

// The 320 x 180 part of `image` whose top-left corner is (x, y).
engine::Ref<engine::Image> part(const engine::Image& image, int x, int y) {
    auto piece = engine::Image::create_empty(320, 180, false, engine::Image::FORMAT_RGBA8);
    for (int j = 0; j < 180; ++j) {
        for (int i = 0; i < 320; ++i) piece->set_pixel(i, j, image.get_pixel(x + i, y + j));
    }
    return piece;
}

engine::Dictionary zone(std::int64_t number, std::int64_t players, std::int64_t max, bool online) {
    engine::Dictionary d;
    d.set("zone_number", number);
    d.set("player_count", players);
    d.set("max_players", max);
    d.set("is_online", online);
    return d;
}

class MenuGoldenTest : public MainMenuTest {};

// The top-left corner of the part of the screen a golden shows: a little
// above and left of the panel, so its border is inside the picture.
void corner_of(const engine::Control& panel, int& x, int& y) {
    const engine::Vector2 at = panel.get_global_position();
    x = static_cast<int>(at.x) - 10;
    y = static_cast<int>(at.y) - 10;
}

TEST_F(MenuGoldenTest, MainMenuWithLoginFormAndZoneList) {
    menu->call("set_menu_data", engine::String("v0.1"), engine::String("placeholder art"));
    finish_intro();
    click("%MembersButton");
    type_into("%LoginUser", "pilot");
    type_into("%LoginPassword", "hunter2");
    // The zone list is filled and shown under the open form.
    engine::Array zones;
    zones.push_back(zone(5, 12, 100, true));
    zones.push_back(zone(42, 0, 50, false));
    zones.push_back(zone(200, 1000, 5, true));
    menu->call("set_zones", zones);
    node("%ZoneSelectBody")->set("visible", true);
    // Park the mouse away from every control; no field keeps the caret.
    input->hover({1270.0f, 710.0f});
    field("%LoginPassword")->release_focus();
    frame();

    const auto screen = vxtest::render_frame(*tree);
    ASSERT_TRUE(screen);
    if (const char* dump = std::getenv("VX_MENU_DUMP")) screen->save_png(dump);
    int x = 0, y = 0;
    corner_of(*control("%LoginBody"), x, y);
    EXPECT_TRUE(vxtest::matches_golden(*part(*screen, x, y), "tests/extension/ui/menu/golden/login_form.png"));
    corner_of(*control("%ZoneSelectBody"), x, y);
    EXPECT_TRUE(vxtest::matches_golden(*part(*screen, x, y), "tests/extension/ui/menu/golden/zone_list.png"));
}

class SelectorGoldenTest : public MenuTest {};

TEST_F(SelectorGoldenTest, ShipAndTeamSelectors) {
    root()->set_size({320.0f, 180.0f});
    auto* ships = dynamic_cast<engine::Control*>(add_scene("res://scenes/ui/controls/ship_selector.tscn"));
    auto* teams = dynamic_cast<engine::Control*>(add_scene("res://scenes/ui/controls/team_selector.tscn"));
    ASSERT_NE(ships, nullptr);
    ASSERT_NE(teams, nullptr);
    ships->set_position({8.0f, 8.0f});
    teams->set_position({176.0f, 8.0f});
    ships->call("_next_ship");
    teams->call("_change_team");
    teams->call("update_health", 75.9, -3.2);
    input->hover({316.0f, 176.0f});
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/menu/golden/selectors.png"));
}

TEST_F(SelectorGoldenTest, MenuButtonStates) {
    // Normal, hovered and held down, each with its label colour and state
    // image; the mouse holds the third one.
    root()->set_size({320.0f, 180.0f});
    const char* labels[] = {"Normal", "Hover", "Pressed"};
    std::vector<engine::Control*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<engine::Control*>(add_scene("res://scenes/ui/controls/menu_button.tscn"));
        ASSERT_NE(button, nullptr);
        button->call("set_button_label", engine::String(labels[i]));
        button->set_position({70.0f, 8.0f + 58.0f * static_cast<float>(i)});
        buttons.push_back(button);
    }
    frame();
    buttons[1]->call("_on_mouse_entered");
    input->press(centre(*buttons[2]));
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/menu/golden/menu_buttons.png"));
    input->release();
}

}  // namespace
}  // namespace menutest
