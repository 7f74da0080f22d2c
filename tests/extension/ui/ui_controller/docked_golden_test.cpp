/*
 * Renders the docked phase with the team, cargo or equipment screen open and compares the frame
 * with a stored picture. The set-up fills the world with fixed values, show opens one tab and lets
 * it settle, and the test then compares the tree's frame. Goods and catalogues are replaced with
 * short lists, so the pictures do not depend on the built-in ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/canvas_layer.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/cargo_scene.hpp"
#include "extension/ui/ui_controller/equipment_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"
#include "tests/support/render/golden.hpp"

namespace {

using dockedtest::DockedTest;
using vx::DockedScene;

// The docked phase with one sub-screen open, pictured at half scale over
// the sub-screens' panel corner (the panels start at (160, 40)).
class DockedGoldenTest : public DockedTest {
  protected:
    // The base set-up comes first, as it prepares the world. The root is 320 by 180, which at half
    // scale covers a 640 by 360 part of the screen.
    void SetUp() override {
        DockedTest::SetUp();
        root()->set_size({320.0f, 180.0f});
        world->funds = 1234567;
        world->hangar_ship_defs[0] = "human_scout";
        world->hangar_shields[0] = "shield_a";
        world->hangar_guns[0] = {"laser", ""};
        world->hangar_cargo[0] = {{"ore", 3}};
        world->apply_trade_prices(0, {{"food", 1234}, {"ore", 56}});
        world->local_team = 2;
    }
    // Opens the docked phase on the given tab: 1 is equipment, 2 cargo, 3 team. The order matters:
    // the sub-screen exists only after the switch, and its lists must be replaced before the first
    // update shows them.
    void show(int tab) {
        docked.enter(host, world);
        // The in-game screen is a canvas layer of its own, so the picture's
        // scale and shift go on the layer.
        if (auto* layer = engine::cast_to<engine::CanvasLayer>(docked.hud_root ? docked.hud_root->get() : nullptr)) {
            layer->set_scale({0.5f, 0.5f});
            // Puts the panel corner just inside the picture: 160 * 0.5 - 75 = 5 across and 40 *
            // 0.5 - 15 = 5 down.
            layer->set_offset({-75.0f, -15.0f});
        }
        docked.switch_sub_scene(static_cast<std::uint8_t>(tab), world);
        // The cast is null unless the cargo screen is the open one, so the same function serves
        // every tab.
        if (auto* cargo = dynamic_cast<vx::CargoScene*>(docked.sub_scene.get())) {
            cargo->goods = vx::CargoScene::parse_goods({"food\tFood\t10", "ore\tOre\t20", "gems\tGems [b]\t90"});
        }
        if (auto* equipment = dynamic_cast<vx::EquipmentScene*>(docked.sub_scene.get())) {
            equipment->catalog.clear();
            equipment->catalog["shield"] = vx::EquipmentScene::parse_catalog({"shield_a\tLight Shield\t1\t500"});
            equipment->catalog["gun"] = vx::EquipmentScene::parse_catalog({"laser\tLaser\t1\t200"});
        }
        for (int i = 0; i < 3; ++i) {
            docked.update(world, 1.0f / 60.0f);
            frame();
        }
        // An engine error fails the test even if the picture still matches.
        for (const std::string& error : out->errors()) ADD_FAILURE() << error;
    }
    // The phase has to leave while the host is still there, so it goes before the base tear-down.
    void TearDown() override {
        docked.exit(host);
        DockedTest::TearDown();
    }
    DockedScene docked;
};

TEST_F(DockedGoldenTest, TeamScreen) {
    show(3);
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/ui_controller/golden/team.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

TEST_F(DockedGoldenTest, CargoScreen) {
    show(2);
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/ui_controller/golden/cargo.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

TEST_F(DockedGoldenTest, EquipmentScreen) {
    show(1);
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/ui_controller/golden/equipment.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

}  // namespace
