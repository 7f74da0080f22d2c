// The ship selector: its cycles both ways with their print lines, what it
// shows, and what it does off the tree or with nodes of its scene missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/ui/ship_selector.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using vx::VxShipSelector;

constexpr const char* kSelectorScene = "res://scenes/ui/controls/ship_selector.tscn";
// The order matters: indices 0 to 3 stand for ship ids 3, 15, 14 and 7, which is also the order in
// which _next_ship walks. The lists of four booleans in the tests below follow it.
constexpr const char* kShipNodes[] = {"%HumanHornet", "%AlkariDeathWing", "%AlkariChaser",
                                      "%TuskanAvenger"};

class ShipSelectorTest : public MenuTest {
  protected:
    // Which of the four ship nodes are visible, in table order.
    std::vector<bool> visible_ships(const engine::Node& selector) {
        // A node that is missing counts as not shown, so the result has four entries even when a
        // test has removed a ship.
        std::vector<bool> shown;
        for (const char* name : kShipNodes) {
            const auto* node = selector.get_node_as<engine::Node2D>(name);
            shown.push_back(node && node->is_visible());
        }
        return shown;
    }
};

// Checks the starting selection twice: on a bare object without the scene's children, then on the
// scene, where entering the tree must correct what is visible.
TEST_F(ShipSelectorTest, StartsOnTheHornetAndShowsOnlyIt) {
    auto* fresh = engine::make_object<VxShipSelector>();
    EXPECT_EQ(fresh->call("get_ship"), engine::Variant(3));
    // This object never gets a parent, so the test has to free it itself.
    fresh->free();

    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    // The scene shows another ship; ready puts the selection on screen.
    selector->get_node_as<engine::Node2D>("%AlkariChaser")->set_visible(true);
    // Adding the selector runs its ready step, which hides the AlkariChaser switched on above and
    // leaves the hornet, ship 3, visible.
    root()->add_child(selector);
    EXPECT_THAT(visible_ships(*selector), ElementsAre(true, false, false, false));
    EXPECT_THAT(out->prints(), IsEmpty());
}

// Four steps in either direction lead back to ship 3. Forward goes 3, 15, 14, 7, 3 and backward 3,
// 7, 14, 15, 3, so each list covers a full round including the wrap.
TEST_F(ShipSelectorTest, CyclesWrapBothWaysAndPrintEachStep) {
    struct Cycle {
        const char* method;
        // The ship expected after each step, not before it; the starting ship 3 therefore appears
        // only at the end.
        std::vector<std::int64_t> ships;
        const char* word;
    };
    for (const Cycle& cycle : {Cycle{"_next_ship", {15, 14, 7, 3}, "next"},
                               Cycle{"_prev_ship", {7, 14, 15, 3}, "prev"}}) {
        SCOPED_TRACE(cycle.method);
        // Each direction gets a new selector, so both begin at ship 3.
        engine::Node* selector = add_scene(kSelectorScene);
        ASSERT_NE(selector, nullptr);
        // Drops output from loading and ready, so the comparison after the loop sees the step
        // lines alone.
        out->clear();
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < cycle.ships.size(); ++i) {
            selector->call(cycle.method);
            const std::int64_t ship = cycle.ships[i];
            EXPECT_EQ(selector->call("get_ship"), engine::Variant(ship));
            // Exactly one ship node is visible: the selected one.
            const std::size_t at = ship == 3 ? 0 : ship == 15 ? 1 : ship == 14 ? 2 : 3;
            // For ship 14 the index is 2, and the expected list becomes false, false, true, false.
            std::vector<bool> expected(4, false);
            expected[at] = true;
            EXPECT_THAT(visible_ships(*selector), ElementsAreArray(expected));
            // The line names the ship just arrived at: the first _next_ship prints ship=15, not
            // ship=3.
            lines.push_back(std::string("[ShipSelector] ") + cycle.word + " \xE2\x86\x92 ship=" +
                            std::to_string(ship));
        }
        EXPECT_THAT(out->prints(), ElementsAreArray(lines));
        selector->free();
    }
}

TEST_F(ShipSelectorTest, ButtonsStepThroughClicks) {
    engine::Node* selector = add_scene(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    // The buttons need a laid-out position before centre() can give a point that hits them.
    frame();
    input->click(centre(*selector->get_node_as<engine::Button>("%NextShip")));
    EXPECT_EQ(selector->call("get_ship"), engine::Variant(15));
    input->click(centre(*selector->get_node_as<engine::Button>("%PrevShip")));
    // Together the two clicks back lead from 15 to 3 and then, past the start of the cycle, to 7.
    input->click(centre(*selector->get_node_as<engine::Button>("%PrevShip")));
    EXPECT_EQ(selector->call("get_ship"), engine::Variant(7));
}

// The selection is plain state that moves without a tree (3, 15, 14), while showing it waits until
// the selector is inside one.
TEST_F(ShipSelectorTest, OffTheTreeTheSelectionMovesButNothingIsShown) {
    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    selector->call("_next_ship");
    selector->call("_next_ship");
    EXPECT_EQ(selector->call("get_ship"), engine::Variant(14));
    // Only the print lines; the scene's own visibility is untouched.
    EXPECT_EQ(out->prints().size(), 2u);
    EXPECT_THAT(visible_ships(*selector), ElementsAre(true, false, false, false));
    // Ready displays the selection made beforehand rather than resetting it: ship 14 is the third
    // node in the table.
    root()->add_child(selector);
    EXPECT_THAT(visible_ships(*selector), ElementsAre(false, false, true, false));
}

TEST_F(ShipSelectorTest, MissingShipNodeIsNamedAtEveryRefreshAndTheOthersStillSet) {
    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    // Removed before the selector enters the tree, so that ready already meets the gap.
    selector->get_node_or_null("%AlkariChaser")->free();
    root()->add_child(selector);
    const std::string missing = "[ShipSelector] show_ship: node '%AlkariChaser' not found for ship_id=14";
    // Ready selects ship 3, yet the message is about ship 14: a refresh goes through the ships
    // that are not selected as well, to hide them.
    EXPECT_THAT(out->prints(), ElementsAre(missing));
    out->clear();
    selector->call("_next_ship");  // 15
    selector->call("_next_ship");  // 14: its node is gone, so no ship shows
    // Each step prints its own line first and then refreshes, so the missing node is reported
    // after it, once per step.
    EXPECT_THAT(out->prints(),
                ElementsAre("[ShipSelector] next \xE2\x86\x92 ship=15", missing,
                            "[ShipSelector] next \xE2\x86\x92 ship=14", missing));
    // The other three nodes are still hidden although the selected one is gone, so the display
    // does not keep the previous ship.
    EXPECT_THAT(visible_ships(*selector), ElementsAre(false, false, false, false));
    // The missing node is reported as a print line, not as an engine error.
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Ready must pass over the missing button without output and still connect the other one, which
// the click on %NextShip proves by moving 3 to 15.
TEST_F(ShipSelectorTest, WithoutPrevButtonReadyIsSilentAndNextStillWorks) {
    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    selector->get_node_or_null("%PrevShip")->free();
    root()->add_child(selector);
    frame();
    EXPECT_THAT(out->prints(), IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
    input->click(centre(*selector->get_node_as<engine::Button>("%NextShip")));
    EXPECT_EQ(selector->call("get_ship"), engine::Variant(15));
}

}  // namespace
}  // namespace menutest
