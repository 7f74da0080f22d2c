/*
 * Works the equipment screen the way a player would, on a world whose hangar slot 0 holds one
 * shield and one gun. A test picks the ship, enters the scene, swaps in a small catalogue, then
 * presses buttons and steps. A step runs the scene's update, which reacts to presses and draws the
 * rows, and then the tree's frame. Results are read back from the labels, from the scene's
 * selection and install buttons, and from the commands left in the world's outbox.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extension/ui/ui_controller/equipment_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"

namespace {

using dockedtest::buttons_named;
using dockedtest::DockedTest;
using dockedtest::label_texts;
using vx::EquipmentScene;

constexpr float kFrame = 1.0f / 60.0f;

class EquipmentTest : public DockedTest {
  protected:
    // The empty string is a gun position with nothing in it: it still gets a row, "Gun 2: [ empty
    // ]", but no Remove button.
    void SetUp() override {
        DockedTest::SetUp();
        world->funds = 1000;
        world->hangar_shields[0] = "shield_a";
        world->hangar_guns[0] = {"laser", ""};
    }
    // A small catalogue instead of the built-in content.
    void enter() {
        scene.enter(host, world);
        // The clear drops the sections that are not refilled below, so an item such as missile1
        // has no catalogue name and its row falls back to the bare id.
        scene.catalog.clear();
        scene.catalog["shield"] = EquipmentScene::parse_catalog({"shield_a\tLight Shield\t1\t500"});
        // Listed out of order: after parsing, the guns run pulse, laser, blaster, heavy, by tier
        // and then cost. The tests index install_buttons by that order.
        scene.catalog["gun"] = EquipmentScene::parse_catalog({
            "heavy\tHeavy Gun\t3\t100",
            "laser\tLaser\t1\t200",
            "blaster\tBlaster\t2\t1000",
            "pulse\tPulse\t1\t150",
        });
    }
    void step() {
        scene.update(world, kFrame);
        frame();
    }
    engine::Node& view() { return *scene.panel->get(); }
    std::vector<engine::Button*> buttons(const char* text) { return buttons_named(view(), text); }

    EquipmentScene scene;
};

TEST_F(EquipmentTest, EquipmentSlotListShowsEveryModuleSlot) {
    world->hangar_ship_defs[0] = "test_hull";  // unknown: no special slots
    enter();
    step();
    const std::vector<std::string> expected = {
        "Equipment \u2014 test_hull  (Funds: $1,000)",
        "Click Change\u2026 to swap a slot; Remove to sell it.",
        "Shield: ", "Light Shield",
        "Capacitor: ", "[ empty ]",
        "Generator: ", "[ empty ]",
        "Gun 1: ", "Laser",
        "Gun 2: ", "[ empty ]",
    };
    EXPECT_EQ(label_texts(view()), expected);
    // One each for shield, capacitor and generator, and two for the guns.
    EXPECT_EQ(buttons("Change\u2026").size(), 5u);
    EXPECT_EQ(buttons("Remove").size(), 2u);  // the shield and the first gun
    scene.exit(host);
}

TEST_F(EquipmentTest, EquipmentSpecialRowsFollowTheShipDefinition) {
    world->hangar_ship_defs[0] = "human_scout";
    world->hangar_missile_banks[0] = {{"missile1", 4}};
    enter();
    step();
    const auto texts = label_texts(view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Missile 1: "), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "missile1"), texts.end());  // not in the catalogue: bare id
    const vx::ShipDef* scout = world->registry.find_ship("human_scout");
    EXPECT_EQ(EquipmentScene::slot_count(*world, 0, "special"), scout->special_slots);
    EXPECT_EQ(EquipmentScene::slot_item(*world, 0, "missile", 0), "missile1");
    // Hangar slot 7 has no guns and gun index 5 lies past the two entries; both lookups answer
    // with an empty value instead of reading out of range.
    EXPECT_EQ(EquipmentScene::slot_count(*world, 7, "gun"), 0);
    EXPECT_EQ(EquipmentScene::slot_item(*world, 0, "gun", 5), "");
    scene.exit(host);
}

TEST_F(EquipmentTest, EquipmentCatalogueFiltersByTierAndFunds) {
    world->hangar_ship_defs[0] = "human_scout";
    const std::int64_t max_gun_tier = world->hangar_ship_max_gun_tier(0);
    // The rest depends on this limit: at 2 the tier 3 Heavy Gun is left out, although its $100 is
    // affordable.
    ASSERT_EQ(max_gun_tier, 2);
    enter();
    step();
    buttons("Change\u2026").at(3)->set_pressed(true);  // Gun 1
    step();
    ASSERT_TRUE(scene.selection.has_value());
    EXPECT_EQ(label_texts(view()),
              (std::vector<std::string>{"Equipment \u2014 Human Scout  (Funds: $1,000)", "Gun 1: currently Laser",
                                        "Pulse (tier 1)", "$150", "Laser (tier 1)", "$200", "Blaster (tier 2)",
                                        "$1,000"}));
    ASSERT_EQ(scene.install_buttons.size(), 3u);
    // Looks the button up again on each call, so it reads the current one even if an update has
    // replaced the list.
    const auto state = [&](std::size_t i) {
        engine::Button* button = scene.install_buttons[i].button.get();
        return std::pair(button->get_text(), button->is_disabled());
    };
    EXPECT_EQ(state(0), std::pair(std::string("Install"), false));
    EXPECT_EQ(state(1), std::pair(std::string("Installed"), true));
    EXPECT_EQ(state(2), std::pair(std::string("Install"), false));  // funds equal to the cost

    // One dollar below the Blaster's cost of 1,000, so its button alone turns from enabled to
    // disabled.
    world->funds = 999;
    step();
    ASSERT_TRUE(scene.selection.has_value());  // a funds change keeps the catalogue open
    EXPECT_EQ(state(2), std::pair(std::string("Install"), true));
    scene.exit(host);
}

TEST_F(EquipmentTest, EquipmentInstallRemoveAndBack) {
    world->hangar_ship_defs[0] = "human_scout";
    enter();
    step();
    buttons("Change\u2026").at(4)->set_pressed(true);  // Gun 2, empty
    step();
    scene.install_buttons.at(0).button->set_pressed(true);  // Pulse
    step();
    EXPECT_FALSE(scene.selection.has_value());
    auto sent = world->take_outbox();
    // The purchase must be queued ahead of the equip that uses the part. Module slots count from
    // 0, so Gun 2 is slot 1.
    ASSERT_EQ(sent.size(), 2u);
    const auto& equip = std::get<vx::WorldCommand::EquipModule>(sent[1].value);
    EXPECT_EQ(equip.module_type, "gun");
    EXPECT_EQ(equip.module_slot, 1u);
    EXPECT_EQ(std::get<vx::WorldCommand::BuyModule>(sent[0].value).def_id, "pulse");

    // Only filled slots have a Remove button, so index 0 is the shield and index 1 is Gun 1.
    buttons("Remove").at(1)->set_pressed(true);  // Gun 1
    step();
    sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<vx::WorldCommand::UnequipModule>(sent[0].value).module_slot, 0u);

    buttons("Change\u2026").at(0)->set_pressed(true);
    step();
    ASSERT_TRUE(scene.back_button.has_value());
    // Going back closes the catalogue without queuing any command.
    scene.back_button->get()->set_pressed(true);
    step();
    EXPECT_FALSE(scene.selection.has_value());
    EXPECT_TRUE(world->take_outbox().empty());
    scene.exit(host);
}

TEST_F(EquipmentTest, EquipmentCatalogueLines) {
    // Only lines of exactly four fields are kept. A tier that fails to parse becomes 0 with a
    // warning, so "a" and "d" sort first; "+1" is a valid 1, which makes "c" and "e" tie at tier 1
    // and cost -5.
    const auto entries = EquipmentScene::parse_catalog({
        "b\tB\t2\t10",
        "five\tfields\t1\t2\t3",
        "three\tfields\t1",
        "a\tA\tx1\t50",
        "c\tC\t+1\t-5",
        "d\tD\t256\t5",
        "e\tE\t1\t-5",
    });
    std::vector<std::string> ids;
    for (const auto& entry : entries) ids.push_back(entry.id);
    // By (tier, cost), the earlier line first on a tie.
    EXPECT_EQ(ids, (std::vector<std::string>{"d", "a", "c", "e", "b"}));
    EXPECT_EQ(entries[1].tier, 0);
    EXPECT_EQ(entries[1].cost, 50);
    // Warnings follow the input order, not the sorted one, and lines with a wrong field count are
    // dropped without any.
    EXPECT_EQ(out->warnings(),
              (std::vector<std::string>{"Equipment: failed to parse tier 'x1': invalid digit found in string",
                                        "Equipment: failed to parse tier '256': number too large to fit in target type"}));
}

TEST_F(EquipmentTest, EquipmentSignatureAndMissingNodes) {
    world->hangar_ship_defs[0] = "test_hull";
    // Each part is kind, index and item. Empty slots keep their part, so filling or emptying one
    // changes the signature.
    EXPECT_EQ(EquipmentScene::slot_signature(*world, 0),
              "shield:0:shield_a|capacitor:0:|generator:0:|gun:0:laser|gun:1:");
    // A scene that was never entered has no panel, yet update and exit must both cope.
    EquipmentScene fresh;
    fresh.update(world, kFrame);
    fresh.exit(host);
    enter();
    // The panel is freed behind the scene's back. The next update has to notice the dead handle
    // and drop the row buttons that belonged to it.
    scene.panel->get()->queue_free();
    frame();
    scene.update(world, kFrame);
    EXPECT_TRUE(scene.row_buttons.empty());
    scene.exit(host);
}

}  // namespace
