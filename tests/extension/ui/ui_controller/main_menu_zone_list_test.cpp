// The zone list as the account server sends it, through the main-menu phase
// into the real menu: hostile figures and empty names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/zone_entry.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/scene/canvas_item.hpp"
#include "extension/ui/main_menu.hpp"
#include "extension/ui/ui_controller/main_menu_scene.hpp"
#include "extension/ui/zone_selection.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/screen_fixture.hpp"

namespace uitest {
namespace {

class MainMenuZoneListTest : public ScreenTest<> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        scene.enter(host, world);
        menu = host->get_node_as<vx::VxMainMenu>(engine::NodePath("MainMenuLayer/MainMenu"));
        if (!menu) {
            engine::Node* layer = host->get_node_or_null(engine::NodePath("MainMenuLayer"));
            if (layer && layer->get_child_count() > 0) menu = engine::cast_to<vx::VxMainMenu>(layer->get_child(0));
        }
        out->clear();
    }
    void TearDown() override {
        scene.exit(host);
        WorldTest::TearDown();
    }

    // The zone rows the menu holds now (old ones waiting to be freed left out).
    std::vector<vx::VxZoneSelection*> rows() const {
        std::vector<vx::VxZoneSelection*> found;
        auto* list = menu ? menu->get_node_as<engine::VBoxContainer>(engine::NodePath("%ZoneList")) : nullptr;
        if (!list) return found;
        for (std::int64_t i = 0; i < list->get_child_count(); ++i) {
            auto* row = engine::cast_to<vx::VxZoneSelection>(list->get_child(i));
            if (row && !row->is_queued_for_deletion()) found.push_back(row);
        }
        return found;
    }

    static vx::ZoneEntry zone(std::uint64_t id, std::string name, std::uint32_t players, bool online) {
        vx::ZoneEntry entry;
        entry.zone_id = id;
        entry.name = std::move(name);
        entry.current_players = players;
        entry.max_players = 100;
        entry.online = online;
        return entry;
    }

    vx::VxMainMenu* menu = nullptr;
    vx::MainMenuScene scene{{}};
};

// A count past the row's 32-bit range fails that row's setter with a
// reported error; the frame goes on and every row is still shown, offline
// and nameless ones included, together with the log-in result of the same
// frame.
TEST_F(MainMenuZoneListTest, AHostileCountFailsOnlyItsOwnSetter) {
    ASSERT_NE(menu, nullptr);
    world->login_done = true;
    world->zone_list = std::vector<vx::ZoneEntry>{zone(200, "Alpha", 3, true), zone(201, "", 4294967295u, true),
                                                  zone(202, "Gamma [b]", 0, false)};
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);

    EXPECT_EQ(rows().size(), 3u);
    ASSERT_EQ(out->errors().size(), 1u) << testing::PrintToString(out->errors());
    EXPECT_THAT(out->errors()[0], testing::HasSubstr("set_num_players"));
    auto* zones = menu->get_node_as<engine::CanvasItem>(engine::NodePath("%ZoneSelectBody"));
    ASSERT_NE(zones, nullptr);
    EXPECT_TRUE(zones->is_visible());
    EXPECT_FALSE(world->zone_list.has_value());

    // The next list replaces the rows; the phase keeps running.
    out->clear();
    world->zone_list = std::vector<vx::ZoneEntry>{zone(300, "Delta", 1, true)};
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(out->errors().empty()) << testing::PrintToString(out->errors());
}

}  // namespace
}  // namespace uitest
