// The main menu as the controller shows it after the intro, at the window
// sizes the game is played at: the logo, the menu buttons, each form and
// box and the footer sit on the window's middle, inside the window, and
// nothing shown covers anything else.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/control.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/rect2.hpp"
#include "extension/ui/main_menu.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"
#include "ui_controller_fixture.hpp"

namespace mainmenulayouttest {
namespace {

// One half of the test parameter; the other is an index into menu_states().
struct WindowSize {
    float width;
    float height;
};

// Has to stay in WindowSize's namespace, where GoogleTest looks it up to print a failing
// parameter.
void PrintTo(const WindowSize& size, std::ostream* os) { *os << size.width << " x " << size.height; }

std::string describe(const engine::Rect2& r) {
    return fmt::format("({}, {}) {} x {}", r.position.x, r.position.y, r.size.x, r.size.y);
}

// What the player has done on the menu, and the boxes that then show.
struct MenuState {
    // Used in failure messages and, with other characters turned into underscores, in the test's
    // name, so it must stay unique after that change.
    const char* name;
    // Brings a menu whose intro is over into this state. The caller runs the frames that lay it
    // out.
    std::function<void(vx::VxMainMenu&)> reach;
    // Paths looked up from the menu node, where a leading % finds a node by its scene-unique name.
    // Name each box the state shows, since only these and the footer are measured.
    std::vector<const char*> boxes;
};

constexpr const char* kLogo = "Layout/Rows/Logo";
constexpr const char* kButtons = "Layout/Rows/Center/Body/MenuButtons";

// Zones 200, 201 and 202, the middle one offline, so the list is laid out with both kinds of row.
engine::Array three_zones() {
    engine::Array zones;
    for (std::int64_t i = 0; i < 3; ++i) {
        engine::Dictionary zone;
        zone.set("zone_number", 200 + i);
        zone.set("player_count", std::int64_t{3});
        zone.set("max_players", std::int64_t{100});
        zone.set("is_online", i != 1);
        zones.push_back(zone);
    }
    return zones;
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Tests refer to a state by its position, and adding an entry adds a test for each
// window size.
const std::vector<MenuState>& menu_states() {
    static const std::vector<MenuState> states = {
        {"buttons", [](vx::VxMainMenu&) {}, {kLogo, kButtons}},
        {"log-in form", [](vx::VxMainMenu& m) { m._on_members_clicked(); }, {kLogo, kButtons, "%LoginBody"}},
        {"sign-up form", [](vx::VxMainMenu& m) { m._on_signup_clicked(); }, {kLogo, kButtons, "%SignupBody"}},
        // The message takes the form's place until its OK.
        {"message in place of the form",
         [](vx::VxMainMenu& m) {
             // The form is opened first so that there is one for the message to replace.
             m._on_members_clicked();
             m.show_message("Login Failed", "Invalid username or password, told in words enough to wrap");
         },
         {kLogo, kButtons, "%MessageBody"}},
        {"zone list",
         [](vx::VxMainMenu& m) {
             // The zones are handed over before the log-in succeeds, so the list has its rows when
             // it opens. The menu buttons are not among the boxes of this state.
             m.set_zones(three_zones());
             m.show_login_result(true, "");
         },
         {kLogo, "%ZoneSelectBody"}},
    };
    return states;
}

using Param = std::tuple<WindowSize, std::size_t>;

class MainMenuLayoutTest : public uitest::ControllerTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Set before the controller is added, so the menu is built and its intro runs at the
        // tested size.
        root()->set_size({window().width, window().height});
        add_controller();
        // The intro: the logo slides up, then the three buttons show.
        for (int i = 0; i < 240; ++i) frame();
        // The menu is searched for by type through the whole tree, and exactly one must exist or
        // the measurements could come from the wrong one.
        std::vector<vx::VxMainMenu*> menus;
        dockedtest::collect(*root(), menus);
        ASSERT_EQ(menus.size(), 1u);
        menu = menus.front();
        // If the intro ever outlasts the 240 frames, the test stops here instead of measuring a
        // logo still on its way.
        ASSERT_FALSE(menu->is_intro_running());
        // Gives both footer labels a text, since their joined rectangle is measured in each state.
        menu->set_menu_data("Version 1.2.3", "Copyright 2026 The Makers");
    }

    static WindowSize window() { return std::get<0>(GetParam()); }
    static const MenuState& state() { return menu_states().at(std::get<1>(GetParam())); }

    // A missing control is reported and yields an empty rectangle, which fails the area check as
    // well. A hidden one is reported but still measured.
    engine::Rect2 rect_of(const char* path) {
        auto* control = menu->get_node_as<engine::Control>(engine::NodePath(path));
        EXPECT_NE(control, nullptr) << path;
        if (!control) return {};
        EXPECT_TRUE(control->is_visible_in_tree()) << path;
        return control->get_global_rect();
    }

    // Each box centred and inside the window, no two overlapping.
    void expect_laid_out(const MenuState& state) {
        std::vector<std::pair<std::string, engine::Rect2>> placed;
        for (const char* box : state.boxes) placed.emplace_back(box, rect_of(box));
        // The footer's two texts as one line.
        placed.emplace_back("footer", rect_of("%FooterVersion").merge(rect_of("%FooterCopyright")));
        const float middle = window().width * 0.5f;
        for (const auto& [name, r] : placed) {
            EXPECT_GT(r.get_area(), 0.0f) << state.name << ": " << name;
            // One unit of slack allows for rounding: in a 1024 wide window the middle is 512, and
            // a box 301 wide placed at 362 has its centre at 512.5, which passes.
            EXPECT_LE(std::fabs(r.get_center().x - middle), 1.0f)
                << state.name << ": " << name << " " << describe(r) << " is off the middle " << middle;
            EXPECT_TRUE(r.position.x >= 0.0f && r.position.y >= 0.0f && r.get_end().x <= window().width &&
                        r.get_end().y <= window().height)
                << state.name << ": " << name << " " << describe(r) << " leaves the window";
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                    << state.name << ": " << placed[i].first << " " << describe(placed[i].second) << " overlaps "
                    << placed[j].first << " " << describe(placed[j].second);
            }
        }
    }

    vx::VxMainMenu* menu = nullptr;
};

TEST_P(MainMenuLayoutTest, EveryBoxIsCentredInsideTheWindowAndClearOfTheOthers) {
    // The rectangles are read only after a few frames, once the boxes just opened have had time to
    // be laid out.
    state().reach(*menu);
    for (int i = 0; i < 3; ++i) frame();
    expect_laid_out(state());
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, MainMenuLayoutTest,
    ::testing::Combine(::testing::Values(WindowSize{1280.0f, 720.0f}, WindowSize{1024.0f, 600.0f},
                                         WindowSize{1920.0f, 1080.0f}),
                       ::testing::Range(std::size_t{0}, menu_states().size())),
    [](const ::testing::TestParamInfo<Param>& info) {
        // The log-in form at the first size becomes 1280x720_log_in_form. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name = menu_states().at(std::get<1>(info.param)).name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return fmt::format("{}x{}_{}", std::get<0>(info.param).width, std::get<0>(info.param).height, name);
    });

}  // namespace
}  // namespace mainmenulayouttest
