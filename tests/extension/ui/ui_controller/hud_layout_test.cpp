// The flight HUD as laid out in the window at the sizes the game is played
// at: no panel covers another, none covers the information line, and every
// panel and every part of that line lies inside the window; and the docked
// screens in the game's window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/gui/label.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/rect2.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "core/def/loadout.hpp"
#include "ui_controller_fixture.hpp"

namespace hudlayouttest {
namespace {

// The test parameter of HudLayoutTest: the size given to the root window before the controller is
// added, and the bounds the panels are later held to.
struct WindowSize {
    float width;
    float height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in WindowSize's namespace.
// A failing parameter then reads as 1280 x 720 instead of a dump of its bytes.
void PrintTo(const WindowSize& size, std::ostream* os) { *os << size.width << " x " << size.height; }

// A rectangle with the name used in failure messages. It is a copy taken when the list is built,
// so frames run afterwards do not move it.
struct Placed {
    std::string name;
    engine::Rect2 rect;
};

// Prints the top left corner and then the size, not the far corner: (10, 20) 300 x 40 ends at
// (310, 60).
std::string describe(const engine::Rect2& r) {
    return fmt::format("({}, {}) {} x {}", r.position.x, r.position.y, r.size.x, r.size.y);
}

class HudLayoutTest : public uitest::ControllerTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The window gets its size before the controller exists, so the screens are built at that size
    // and not resized into it. The chat line is pushed once flying, and the frame after it lets
    // the screen take it in.
    void SetUp() override {
        ControllerTest::SetUp();
        root()->set_size({GetParam().width, GetParam().height});
        controller = add_test_mode_controller();
        frame();
        fly();
        world->push_chat_line({"Team", static_cast<std::uint64_t>(kWingmate), -1, "on my way"});
        frame();
        // A fatal failure in SetUp keeps the test body from running, which is why the later casts
        // of current_scene() are dereferenced without a check.
        ASSERT_NE(dynamic_cast<vx::UndockedScene*>(controller->current_scene()), nullptr);
        // Long enough for the half-second panel refresh to fill the texts.
        for (int i = 0; i < 40; ++i) frame();
    }

    // The panel at `path` under the HUD, when shown.
    void add_panel(std::vector<Placed>& panels, const char* path) {
        // A fatal assertion here returns from this helper alone, and panels() goes on with the
        // next path. A missing panel is reported by its path, whereas a hidden one is left out
        // without a word and shows up as a short list.
        auto* hud = dynamic_cast<vx::UndockedScene*>(controller->current_scene())->hud();
        ASSERT_NE(hud, nullptr);
        auto* control = hud->get_node_as<engine::Control>(engine::NodePath(path));
        ASSERT_NE(control, nullptr) << path;
        if (control->is_visible_in_tree()) panels.push_back({path, control->get_global_rect()});
    }

    // Measures seven panels by their paths under the HUD and then the chat panel, eight when all
    // are shown.
    std::vector<Placed> panels() {
        std::vector<Placed> found;
        for (const char* path : {"Undocked/TopUI/LeftSide/CurrentInfo", "Undocked/TopUI/LeftSide/OnlinePlayers",
                                 "Undocked/TopUI/TopCenter/StatusBarList", "Undocked/TopUI/WeaponsTactical",
                                 "Undocked/BottomUI/TargetInfo", "Undocked/BottomUI/Radar",
                                 "Undocked/BottomUI/InfoBar"}) {
            add_panel(found, path);
        }
        // The chat panel is reached through the controller instead of a HUD path. The check has to
        // be EXPECT, since GoogleTest's fatal assertions only compile in functions returning void.
        vx::VxChatLog* chat = controller->chat_log();
        EXPECT_NE(chat, nullptr);
        if (chat && chat->is_visible_in_tree()) found.push_back({"chat panel", chat->get_global_rect()});
        return found;
    }

    vx::VxUiController* controller = nullptr;
};

TEST_P(HudLayoutTest, PanelsAndTheInformationLineDoNotOverlap) {
    // The count is checked before the pairs because the loops below would pass on an empty list,
    // and a hidden panel would drop out of the comparison unnoticed.
    const std::vector<Placed> shown = panels();
    // Every panel of the flight screen is up, the chat panel with its line.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_NE(chat_text(*controller->chat_log()).find("on my way"), std::string::npos);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once and no panel with itself: 28 pairs for eight
        // panels.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i].rect.intersects(shown[j].rect))
                << shown[i].name << " " << describe(shown[i].rect) << " overlaps " << shown[j].name << " "
                << describe(shown[j].rect);
        }
    }
}

TEST_P(HudLayoutTest, PanelsAndTheInformationLineLieInsideTheWindow) {
    // The three labels are added in this test only. They sit under InfoBar, which is already in
    // the list, so an overlap check would set them against their own strip.
    std::vector<Placed> placed = panels();
    auto* hud = dynamic_cast<vx::UndockedScene*>(controller->current_scene())->hud();
    ASSERT_NE(hud, nullptr);
    // The line's three texts, each non-empty, since a text pushed past the
    // window's edge is lost to the player even when its strip fits.
    for (const char* part : {"Left", "Center", "Right"}) {
        const std::string path = std::string("Undocked/BottomUI/InfoBar/Row/") + part;
        auto* label = hud->get_node_as<engine::Label>(engine::NodePath(path.c_str()));
        ASSERT_NE(label, nullptr) << path;
        EXPECT_FALSE(label->get_text().empty()) << path;
        placed.push_back({path, label->get_global_rect()});
    }
    const engine::Rect2 window{0.0f, 0.0f, GetParam().width, GetParam().height};
    for (const Placed& p : placed) {
        // An empty rectangle at the origin would pass the bounds check below, so a panel that was
        // never laid out has to be caught by its area.
        EXPECT_GT(p.rect.get_area(), 0.0f) << p.name;
        // The bounds are inclusive: in a 1280 wide window a panel ending at exactly 1280 passes,
        // and one ending at 1280.5 fails.
        EXPECT_TRUE(p.rect.position.x >= 0.0f && p.rect.position.y >= 0.0f &&
                    p.rect.get_end().x <= window.size.x && p.rect.get_end().y <= window.size.y)
            << p.name << " " << describe(p.rect) << " leaves the " << describe(window) << " window";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HudLayoutTest,
                         ::testing::Values(WindowSize{1280.0f, 720.0f}, WindowSize{1024.0f, 600.0f},
                                           WindowSize{1920.0f, 1080.0f}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes must be whole numbers: 1280 by 720 gives
                             // 1280x720, while a fraction would bring in a dot.
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

// The docked screens in the game's window: the tab column, the one-line
// banner above the panels (shown with a line), each sub-screen's panel, the
// hangar's purchase cards and the chat panel, none covering another.
class DockedLayoutTest : public uitest::ControllerTest {
protected:
    // The world is given a local player and a docked station before the second frame, and that
    // frame has to bring up the docked scene. Station id 0 counts as docked. Hangar slot 0 holds a
    // ship, so the purchase cards are reached from another slot.
    void SetUp() override {
        ControllerTest::SetUp();
        root()->set_size({1280.0f, 720.0f});
        controller = add_test_mode_controller();
        frame();
        world->set_local_player(kMe);
        world->docked_station_id = 0;
        world->funds = 10'000'000;
        world->hangar_ship_defs[0] = "human_scout";
        world->apply_hangar_slot_loadout(0, vx::ShipLoadout::basic_for_ship(world->registry, "human_scout"));
        frame();
        docked = dynamic_cast<vx::DockedScene*>(controller->current_scene());
        ASSERT_NE(docked, nullptr);
        // Both the holder and the label it refers to may be null, and either case ends in the
        // assertion below.
        engine::Label* banner = docked->status_banner ? docked->status_banner->get() : nullptr;
        ASSERT_NE(banner, nullptr);
        // The banner is filled and shown by hand so that it takes up its place and is counted
        // among the four rectangles of expect_apart().
        banner->set_text("Server: the station refused the request");
        banner->show();
    }

    // Gathers the rectangles visible now. On a missing root it returns an empty list, which the
    // count in expect_apart() then rejects.
    std::vector<Placed> shown() {
        std::vector<Placed> found;
        auto* root_node = docked->hud_root ? docked->hud_root->get() : nullptr;
        EXPECT_NE(root_node, nullptr);
        if (!root_node) return found;
        for (const char* path : {"HangarTabs", "StatusBanner"}) {
            auto* control = root_node->get_node_as<engine::Control>(engine::NodePath(path));
            EXPECT_NE(control, nullptr) << path;
            if (control && control->is_visible_in_tree()) found.push_back({path, control->get_global_rect()});
        }
        if (engine::Node2D* container = docked->sub_scene_container ? docked->sub_scene_container->get() : nullptr) {
            for (std::int64_t i = 0; i < container->get_child_count(); ++i) {
                auto* panel = dynamic_cast<engine::Control*>(container->get_child(i));
                // A panel queued for deletion is still a child until it is freed. Counting it
                // would set the outgoing screen against the one that replaced it.
                if (panel && !panel->is_queued_for_deletion() && panel->is_visible_in_tree()) {
                    found.push_back({panel->get_name().str(), panel->get_global_rect()});
                }
            }
        }
        // A missing chat log is not reported here; it leaves the list one short of four.
        if (vx::VxChatLog* chat = controller->chat_log(); chat && chat->is_visible_in_tree()) {
            found.push_back({"chat panel", chat->get_global_rect()});
        }
        return found;
    }

    // Call this after the frames that follow a change of screen. The assertion on the count leaves
    // only this helper, so the remaining tabs are still checked.
    void expect_apart(const std::string& screen) {
        const std::vector<Placed> placed = shown();
        // The tabs, the banner, one panel and the chat.
        ASSERT_EQ(placed.size(), 4u) << screen;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const engine::Rect2& r = placed[i].rect;
            // The limits repeat the window size set in SetUp, and the two have to change together.
            EXPECT_TRUE(r.position.x >= 0.0f && r.position.y >= 0.0f && r.get_end().x <= 1280.0f &&
                        r.get_end().y <= 720.0f)
                << screen << ": " << placed[i].name << " " << describe(r) << " leaves the window";
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(r.intersects(placed[j].rect))
                    << screen << ": " << placed[i].name << " " << describe(r) << " overlaps " << placed[j].name
                    << " " << describe(placed[j].rect);
            }
        }
    }
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }

    vx::VxUiController* controller = nullptr;
    vx::DockedScene* docked = nullptr;
};

TEST_F(DockedLayoutTest, EveryTabAndThePurchaseCardsKeepClearOfTheTabsBannerAndChat) {
    for (std::uint8_t tab = 0; tab < vx::DockedScene::kTabCount; ++tab) {
        docked->switch_sub_scene(tab, world);
        run_frames(3);
        expect_apart(fmt::format("tab {}", tab));
    }
    // The loop ends on the last tab, so the hangar is opened again. The cast below confirms that
    // tab 0 is the hangar, and it must follow the switch, which is what puts the hangar in
    // sub_scene.
    docked->switch_sub_scene(0, world);
    run_frames(3);
    auto* hangar = dynamic_cast<vx::HangarScene*>(docked->sub_scene.get());
    ASSERT_NE(hangar, nullptr);
    // An empty slot offers the purchase cards.
    hangar->next_button->get()->set_pressed(true);
    run_frames(3);
    // The frames between the two presses let the move to the next slot take effect before buying
    // is asked for.
    hangar->buy_button->get()->set_pressed(true);
    run_frames(3);
    ASSERT_TRUE(hangar->purchase_open);
    // The count is still four here, so the open cards may not appear as a further panel beside the
    // hangar's own.
    expect_apart("purchase cards");
}

}  // namespace
}  // namespace hudlayouttest
