/*
 * Drives the docked cargo screen against a fake world: the tests set funds, holdings and station
 * prices, run updates, and read back the labels, the buttons and the requests left in the world's
 * outbox. The scene builds its table from the goods list during update and replaces the rows when
 * something shown has changed. Button presses are also picked up in update, so a test sets a
 * button pressed and then updates. Old rows are freed at the end of a frame, which is why most
 * tests follow an update with a frame before looking at the nodes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/label.hpp"
#include "engine/gui/v_box_container.hpp"
#include "extension/ui/ui_controller/cargo_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"

namespace {

using dockedtest::buttons_named;
using dockedtest::DockedTest;
using dockedtest::label_texts;
using vx::CargoScene;

// One update at 60 frames a second, far shorter than the five seconds between price requests.
constexpr float kFrame = 1.0f / 60.0f;

// Keeps one scene for the tests. Those that enter it also exit it, while the world and the host
// still exist.
class CargoTest : public DockedTest {
  protected:
    // The base set-up comes first because it prepares the world these lines fill in. Only food
    // gets a price at station 0, which leaves ore as the good with an unknown price.
    void SetUp() override {
        DockedTest::SetUp();
        world->hangar_ship_defs[0] = "human_scout";
        world->funds = 1500000;
        world->apply_trade_prices(0, {{"food", 1234}});
    }
    // Two goods instead of the whole built-in list, as the dump gives them.
    void enter() {
        // The goods are replaced after enter and before the first update, so the table is first
        // built from these two.
        scene.enter(host, world);
        scene.goods = CargoScene::parse_goods({"food\tFood\t10", "ore\tOre\t20"});
    }
    // Valid only after enter, which creates the panel.
    engine::Node& table() { return *scene.cargo_panel->get(); }
    // The rows' buttons, in table order.
    engine::Button* buy(std::size_t row) { return scene.buy_buttons.at(row).second.get(); }
    engine::Button* sell(std::size_t row) { return scene.sell_buttons.at(row).second.get(); }
    void step() {
        scene.update(world, kFrame);
        frame();  // the old table's nodes go with the frame's frees
    }

    CargoScene scene;
};

// Ore is held but has no price, food has a price but is not held, so the two rows cover both
// reasons for a disabled button. The hold reads 3/40: three units of ore against the scout's
// capacity.
TEST_F(CargoTest, CargoTableShowsPricesHoldingsAndSummary) {
    world->hangar_cargo[0] = {{"ore", 3}};
    enter();
    step();
    const std::vector<std::string> expected = {
        "Cargo \u2014 Human Scout  (Funds: $1,500,000, Cargo: 3/40)",
        "Good", "Price", "Owned", "Actions",
        "Food", "$1,234", "0",
        "Ore", "\u2014", "3",
    };
    EXPECT_EQ(label_texts(table()), expected);
    EXPECT_EQ(buttons_named(table(), "Refresh Prices").size(), 1u);
    ASSERT_EQ(scene.buy_buttons.size(), 2u);
    EXPECT_EQ(buy(0)->get_text(), "Buy 1");
    EXPECT_EQ(sell(0)->get_text(), "Sell 1");
    EXPECT_FALSE(buy(0)->is_disabled());
    EXPECT_TRUE(buy(1)->is_disabled());   // unknown price
    EXPECT_TRUE(sell(0)->is_disabled());  // none owned
    EXPECT_FALSE(sell(1)->is_disabled());
    scene.exit(host);
}

// Buying takes one unit, so the limits are inclusive: 1234 credits buy food at 1234, and 39 units
// held leave room for the fortieth. The hold is filled with ore to show that it is shared between
// the goods.
TEST_F(CargoTest, CargoBuyNeedsAPriceTheFundsAndRoomInTheHold) {
    struct Case {
        const char* what;
        std::int64_t funds;
        std::uint32_t held;
        bool disabled;
    };
    const Case cases[] = {
        {"funds exactly the price", 1234, 0, false},
        {"one short of the price", 1233, 0, true},
        {"one free place in the hold", 1500000, 39, false},
        {"a full hold", 1500000, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->funds = c.funds;
        world->hangar_cargo[0] = {{"ore", c.held}};
        // A new scene for each case, so the button state comes from a first build and not from an
        // earlier table.
        CargoScene fresh;
        fresh.enter(host, world);
        fresh.goods = CargoScene::parse_goods({"food\tFood\t10"});
        fresh.update(world, kFrame);
        EXPECT_EQ(fresh.buy_buttons.at(0).second->is_disabled(), c.disabled);
        fresh.exit(host);
        frame();
    }
}

// Each column head stands over its column: the heads' left edges are the
// left edges of the first row's cells (the price, the count and the Buy
// button), in any font.
TEST_F(CargoTest, CargoColumnHeadsStandOverTheirColumns) {
    world->hangar_cargo[0] = {{"ore", 3}};
    enter();
    step();
    step();
    std::vector<engine::Label*> labels;
    dockedtest::collect(table(), labels);
    ASSERT_GE(labels.size(), 8u);
    // Summary, four heads, then the first row's name, price and count.
    ASSERT_EQ(labels[1]->get_text(), "Good");
    ASSERT_EQ(labels[5]->get_text(), "Food");
    // The cells in the order of the heads: Food under Good, then the price, the count, and the Buy
    // button under Actions. The positions are compared with each other and not with fixed numbers.
    const float cells[] = {labels[5]->get_global_position().x, labels[6]->get_global_position().x,
                           labels[7]->get_global_position().x, buy(0)->get_global_position().x};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(labels[1 + i]->get_global_position().x, cells[i]) << labels[1 + i]->get_text();
    }
    scene.exit(host);
}

// With no ship there is no name and no capacity, so the summary has an empty name and 0/0, and a
// single line replaces the table. The lowest 64-bit balance is used to show that the amount is
// written in full, with the minus sign after the dollar sign.
TEST_F(CargoTest, CargoEmptySlotShowsOnlyTheSummary) {
    world->hangar_ship_defs[0].reset();
    world->funds = std::numeric_limits<std::int64_t>::min();
    enter();
    step();
    EXPECT_EQ(label_texts(table()),
              (std::vector<std::string>{"Cargo \u2014   (Funds: $-9,223,372,036,854,775,808, Cargo: 0/0)",
                                        "No ship in the active hangar slot."}));
    EXPECT_TRUE(scene.buy_buttons.empty());
    EXPECT_FALSE(scene.refresh_button.has_value());
    scene.exit(host);
}

// A line needs exactly three tab-separated fields; the ones with two and four are dropped without
// a warning. A cost that does not parse keeps the good at cost 0 and warns, so four of the six
// lines remain. "+7" is a valid cost, and markup in a name is kept as plain text.
TEST_F(CargoTest, CargoGoodsFromDumpLines) {
    const auto goods = CargoScene::parse_goods({
        "food\tFood\t10",
        "two\tfields",
        "four\tfields\t1\textra",
        "gems\tGems [b]x[/b]\t12x",
        "gold\tGold\t+7",
        "debt\tDebt\t99999999999999999999",
    });
    ASSERT_EQ(goods.size(), 4u);
    EXPECT_EQ(goods[0].id, "food");
    EXPECT_EQ(goods[0].base_cost, 10);
    EXPECT_EQ(goods[1].name, "Gems [b]x[/b]");
    EXPECT_EQ(goods[1].base_cost, 0);
    EXPECT_EQ(goods[2].base_cost, 7);
    EXPECT_EQ(goods[3].base_cost, 0);
    EXPECT_EQ(out->warnings(),
              (std::vector<std::string>{
                  "Cargo: failed to parse cost '12x': invalid digit found in string",
                  "Cargo: failed to parse cost '99999999999999999999': number too large to fit in target type"}));
}

// Rebuilding replaces nodes the player may be pressing, so it must happen only for a visible
// change. Each step below changes one thing in the world and asks whether the rows were replaced.
TEST_F(CargoTest, CargoRebuildsOnlyWhenWhatItShowsChanges) {
    enter();
    step();
    auto* box = table().get_node_as<engine::VBoxContainer>(engine::NodePath("VBox"));
    engine::Handle<engine::Node> first_row(box->get_child(0));
    // Watches the first row through a handle: if it has died after an update and a frame, the
    // table was rebuilt. The handle is then moved to the current first row, so each call reports
    // only on its own update.
    const auto rebuilt = [&] {
        step();
        const bool changed = !first_row.is_alive();
        first_row = engine::Handle<engine::Node>(box->get_child(0));
        return changed;
    };
    EXPECT_FALSE(rebuilt());
    world->apply_trade_prices(5, {{"food", 1}});  // another station
    EXPECT_FALSE(rebuilt());
    world->hangar_cargo[0] = {{"food", 1}, {"ore", 2}};
    EXPECT_TRUE(rebuilt());
    // Both lists hold 1 food and 2 ore, so the order in which the world lists the cargo must not
    // count as a change.
    world->hangar_cargo[0] = {{"ore", 2}, {"food", 1}};  // the same cargo, reordered
    EXPECT_FALSE(rebuilt());
    world->apply_trade_prices(0, {{"food", 1300}});
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(label_texts(table())[6], "$1,300");  // after the summary, the heads and the name
    world->funds -= 1;
    EXPECT_TRUE(rebuilt());
    // Another hangar slot means another ship and another hold, even though funds and prices are
    // the same.
    world->selected_slot = 1;
    EXPECT_TRUE(rebuilt());
    scene.exit(host);
}

// Three buttons are pressed at once and one request leaves per update: buy food, buy ore, then
// sell ore. The buys are served in row order before the sells, and a press that has to wait is not
// lost.
TEST_F(CargoTest, CargoHandlesOnePressPerFrame) {
    world->apply_trade_prices(0, {{"food", 5}, {"ore", 6}});
    world->hangar_cargo[0] = {{"ore", 2}};
    enter();
    // Builds the buttons. The outbox is then emptied, so the price requests sent at the start are
    // not counted with the trades.
    scene.update(world, kFrame);
    (void)world->take_outbox();

    buy(0)->set_pressed(true);
    buy(1)->set_pressed(true);
    sell(1)->set_pressed(true);
    scene.update(world, kFrame);
    auto sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 1u);
    const auto* first = std::get_if<vx::WorldCommand::TradeBuy>(&sent[0].value);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->trade_good_id, "food");
    EXPECT_EQ(first->quantity, 1u);
    // Only the button that was served is released. The other stays pressed, and that is what
    // carries it to the next update.
    EXPECT_FALSE(buy(0)->is_pressed());
    EXPECT_TRUE(buy(1)->is_pressed());

    scene.update(world, kFrame);
    sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<vx::WorldCommand::TradeBuy>(sent[0].value).trade_good_id, "ore");
    scene.update(world, kFrame);
    sent = world->take_outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<vx::WorldCommand::TradeSell>(sent[0].value).trade_good_id, "ore");

    scene.refresh_button->get()->set_pressed(true);
    scene.update(world, kFrame);
    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    EXPECT_FALSE(scene.refresh_button->get()->is_pressed());

    // Not docked: the press is released without a request.
    world->docked_station_id = -1;
    scene.update(world, kFrame);
    frame();
    (void)world->take_outbox();
    world->docked_station_id = 0;
    scene.update(world, kFrame);
    (void)world->take_outbox();
    world->docked_station_id = -1;
    // The station is left and the button pressed before the same update, so the scene meets a
    // press on a table it last updated while docked.
    buy(0)->set_pressed(true);
    scene.update(world, kFrame);
    EXPECT_TRUE(world->take_outbox().empty());
    scene.exit(host);
}

// One request comes from enter and one from the first update, then none until five seconds have
// passed. The steps add up to 4.9 s without a request, and the next 0.2 s crosses the limit.
TEST_F(CargoTest, CargoAsksForPricesAtEnterFirstUpdateAndEveryFiveSeconds) {
    scene.enter(host, world);
    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    scene.update(world, kFrame);
    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    for (int i = 0; i < 4; ++i) scene.update(world, 1.0f);
    scene.update(world, 0.9f);
    EXPECT_TRUE(outbox_kinds().empty());
    scene.update(world, 0.2f);
    EXPECT_EQ(outbox_kinds(), std::vector<std::size_t>{kTradePricesKind});
    scene.exit(host);
}

// Update and exit must do nothing harmful on a scene that was never entered, or whose panel was
// freed by someone else.
TEST_F(CargoTest, CargoWithoutEnterOrAfterItsPanelWasFreed) {
    CargoScene fresh;
    fresh.update(world, kFrame);
    fresh.exit(host);
    scene.enter(host, world);
    scene.cargo_panel->get()->queue_free();
    frame();
    // A change in funds would normally rebuild the table, so this update has a reason to touch the
    // panel that is gone.
    world->funds = 7;
    scene.update(world, kFrame);
    EXPECT_TRUE(scene.buy_buttons.empty());
    scene.exit(host);
}

}  // namespace
