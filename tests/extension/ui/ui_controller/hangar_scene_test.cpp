/*
 * Checks the hangar screen by pressing its buttons and reading its labels, nodes and queued
 * commands. A test prepares slots and funds in the world, enters the scene, then steps it: the
 * update handles presses and any pending outcome, and the tree's frame follows. Commands only
 * collect in the world's outbox, so a slot changes when a test writes to it, and server outcomes
 * are placed in the world by hand. The last tests need no scene and check the plain functions
 * behind the ship cards: rounding, figures, filtering and page counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_controller/hangar_cards.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"

namespace {

using dockedtest::DockedTest;
using vx::HangarResult;
using vx::HangarScene;
using vx::ShipCard;
using vx::WorldCommand;

constexpr float kFrame = 1.0f / 60.0f;

// A hangar entered under the host, with the loopback servers' new account:
// a basic Human Scout in the active fighter slot 0.
class HangarTest : public DockedTest {
  protected:
    // Entering is left to each test, so that it can still change funds, slots or parts before the
    // first draw.
    void SetUp() override {
        DockedTest::SetUp();
        world->funds = 10'000'000;
        world->selected_slot = 0;
        give_ship(0, "human_scout");
    }
    // Runs after every test, including those that closed the screen, called exit themselves or
    // freed its nodes, so exit must tolerate being called in all of these states. It comes before
    // the base teardown because it still uses the host.
    void TearDown() override {
        hangar.exit(host);
        DockedTest::TearDown();
    }
    // Writes both the hull id and the parts. A slot given only an id has no loadout from here,
    // which SlotViews uses for its unknown hull.
    void give_ship(std::size_t slot, const std::string& ship) {
        world->hangar_ship_defs[slot] = ship;
        world->apply_hangar_slot_loadout(static_cast<std::int64_t>(slot),
                                         vx::ShipLoadout::basic_for_ship(world->registry, ship));
    }
    void enter() {
        hangar.enter(host, world);
        // Drops what entering printed, so later checks of the output cover only the test's own
        // steps.
        out->clear();
    }
    void step() {
        hangar.update(world, kFrame);
        frame();
    }
    // Sets the pressed state directly, so it works on hidden and disabled buttons too; whether the
    // press counts is up to the screen. A failed assertion here returns from this helper only, not
    // from the calling test.
    static void press(const std::optional<engine::Handle<engine::Button>>& handle) {
        ASSERT_TRUE(handle && handle->get());
        handle->get()->set_pressed(true);
    }
    // A handle never set, a node already freed and a hidden node all count as not shown.
    template <class T>
    static bool shown(const std::optional<engine::Handle<T>>& handle) {
        return handle && handle->get() && handle->get()->is_visible();
    }
    static std::string text(const std::optional<engine::Handle<engine::Label>>& handle) {
        return handle && handle->get() ? handle->get()->get_text() : "<none>";
    }
    // The card boxes of the purchase panel's current page.
    engine::HBoxContainer* card_row() const {
        if (!hangar.cards_box || !hangar.cards_box->get()) return nullptr;
        return hangar.cards_box->get()->get_node_as<engine::HBoxContainer>(engine::NodePath("ShipCards"));
    }
    // The index is the position on the current page, not in the whole list. The button is the last
    // child of its card, the same place the screen's scan looks; past the end of the row the
    // result is null.
    engine::Button* card_button(std::int64_t i) const {
        engine::HBoxContainer* row = card_row();
        if (!row || i >= row->get_child_count()) return nullptr;
        engine::Node* box = row->get_child(i);
        return dynamic_cast<engine::Button*>(box->get_child(box->get_child_count() - 1));
    }
    // Button names carry the index in the whole list, so the second page starts at Buy_3. Each
    // card in the row must still end with its button.
    std::vector<std::string> card_button_names() const {
        std::vector<std::string> names;
        if (engine::HBoxContainer* row = card_row()) {
            for (std::int64_t i = 0; i < row->get_child_count(); ++i) names.push_back(card_button(i)->get_name().str());
        }
        return names;
    }
    // Sets just the fields the purchase flow needs; the figures keep their defaults. Cards are of
    // the fighter class unless told otherwise.
    static ShipCard card(const std::string& id, std::int64_t price, std::uint8_t capital = 0) {
        ShipCard c;
        c.ship_def_id = id;
        c.name = "Ship " + id;
        c.price = price;
        c.capital = capital;
        c.purchasable = 1;
        return c;
    }
    // Opens the purchase panel of the shown (empty) slot and replaces its
    // cards with `list`, drawn from page 0.
    void open_with(std::vector<ShipCard> list) {
        press(hangar.buy_button);
        step();
        ASSERT_TRUE(hangar.purchase_open);
        // The swap has to follow the opening, which fills the cards from the registry. Changing
        // the list draws nothing by itself, so the page is rebuilt by hand, and the output is
        // cleared to leave only what the test causes.
        hangar.cards = std::move(list);
        hangar.page = 0;
        hangar.build_ship_cards(*world);
        frame();
        out->clear();
    }
    // Jumps straight to a slot without the navigation buttons. Setting view_slot alone would leave
    // the labels and the action buttons of the previous slot in place.
    void show_slot(std::uint64_t slot) {
        hangar.view_slot = slot;
        hangar.refresh_slot_view(*world);
    }

    HangarScene hangar;
};

TEST_F(HangarTest, EnterBuildsTheMainPanelInOrder) {
    enter();
    ASSERT_TRUE(hangar.panel && hangar.panel->get());
    engine::PanelContainer* panel = hangar.panel->get();
    EXPECT_EQ(panel->get_parent(), host);
    EXPECT_EQ(panel->get_name().str(), "HangarPanel");
    EXPECT_EQ(panel->get_position(), engine::Vector2(190.0f, 40.0f));
    EXPECT_EQ(panel->get_custom_minimum_size(), engine::Vector2(400.0f, 500.0f));

    const std::vector<std::pair<std::string, std::string>> layout = {
        {"VBox/FundsLabel", "Label"},      {"VBox/Nav", "HBoxContainer"},       {"VBox/Nav/PrevBtn", "Button"},
        {"VBox/Nav/SlotLabel", "Label"},   {"VBox/Nav/NextBtn", "Button"},      {"VBox/ShipName", "Label"},
        {"VBox/ActiveLabel", "Label"},     {"VBox/ShipStats", "Label"},         {"VBox/Actions", "HBoxContainer"},
        {"VBox/Actions/BuyBtn", "Button"}, {"VBox/Actions/SellBtn", "Button"},  {"VBox/Actions/SelectBtn", "Button"},
        {"VBox/CloseBtn", "Button"},
    };
    // Only direct children of VBox are checked for order, by rising index. Nodes inside Nav and
    // Actions are checked for presence and class.
    std::int64_t last_vbox_index = -1;
    for (const auto& [path, cls] : layout) {
        engine::Node* node = panel->get_node_or_null(engine::NodePath(path));
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(node->get_class().str(), cls) << path;
        if (node->get_parent()->get_name().str() == "VBox") {
            EXPECT_GT(node->get_index(), last_vbox_index) << path;
            last_vbox_index = node->get_index();
        }
        if (auto* button = dynamic_cast<engine::Button*>(node)) {
            // Toggle mode lets a press last until the next update reads it.
            EXPECT_TRUE(button->is_toggle_mode()) << path;
        }
    }
    for (const auto& [handle, label] : {std::pair{hangar.prev_button, "<"}, {hangar.next_button, ">"},
                                        {hangar.buy_button, "Buy Ship"}, {hangar.sell_button, "Sell Ship"},
                                        {hangar.use_button, "Use Ship"}, {hangar.close_button, "Close"}}) {
        EXPECT_EQ(handle->get()->get_text(), label);
    }
    EXPECT_EQ(hangar.active_label->get()->get_theme_color("font_color"), engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(text(hangar.funds_label), "Funds: $10,000,000");
}

// What the slot view shows for each kind of slot, the active slot being 0.
TEST_F(HangarTest, SlotViews) {
    // Together with the setup this gives one slot of each kind: 0 active, 1 filled, 2 holding a
    // hull the registry does not know, 3 empty.
    give_ship(1, "human_scout");
    world->hangar_ship_defs[2] = "no_such_hull";
    enter();
    // Computed from the same loadout rather than written out, so a price change in the registry
    // does not break the test. The structure, shield and slot figures below are fixed and would.
    const std::int64_t scout_value =
        vx::ShipLoadout::basic_for_ship(world->registry, "human_scout").price(world->registry);
    const std::string scout_stats = "Value: $" + vx::format_thousands(scout_value) +
                                    "\nStructure: 1000\nShield: 2000\nGuns: 2 | Turrets: 0";
    struct Case {
        std::uint64_t slot;
        std::string slot_text, name, stats;
        bool active, buy, sell_and_use;
    };
    // The active ship offers no action at all, so it can be neither sold nor selected again. An
    // unknown hull shows its raw id and no stats but can still be sold or used, and only an empty
    // slot offers Buy.
    const std::vector<Case> cases = {
        {0, "Fighter Slot 1/3", "Human Scout", scout_stats, true, false, false},
        {1, "Fighter Slot 2/3", "Human Scout", scout_stats, false, false, true},
        {2, "Fighter Slot 3/3", "no_such_hull", "", false, false, true},
        {3, "Capital Ship", "[ Empty ]", "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        show_slot(c.slot);
        EXPECT_EQ(text(hangar.slot_label), c.slot_text);
        EXPECT_EQ(text(hangar.ship_name_label), c.name);
        EXPECT_EQ(text(hangar.ship_stats_label), c.stats);
        EXPECT_EQ(shown(hangar.active_label), c.active);
        // The text matters only while the label is visible; for the other slots it is enough that
        // it is hidden.
        if (c.active) {
            EXPECT_EQ(text(hangar.active_label), "* ACTIVE *");
        }
        EXPECT_EQ(shown(hangar.buy_button), c.buy);
        EXPECT_EQ(shown(hangar.sell_button), c.sell_and_use);
        EXPECT_EQ(shown(hangar.use_button), c.sell_and_use);
    }
    EXPECT_TRUE(out->errors().empty());
}

// A server-sent loadout naming a part the registry lacks values the slot at
// 0 with a warning; it must not abandon the screen's update.
TEST_F(HangarTest, AnUnknownPartValuesTheSlotAtZero) {
    // Replaces one part of the loadout given in the setup, so the hull stays known while the price
    // lookup fails.
    world->hangar_shields[0] = "no_such_shield";
    // The smallest 64-bit value has no positive counterpart, so formatting must not simply negate
    // it before grouping the digits.
    world->funds = std::numeric_limits<std::int64_t>::min();
    enter();
    EXPECT_EQ(text(hangar.ship_name_label), "Human Scout");
    // Finding the text at position 0 makes this a prefix check; the figures after the value are
    // not tested here.
    EXPECT_EQ(text(hangar.ship_stats_label).rfind("Value: $0\n", 0), 0u) << text(hangar.ship_stats_label);
    EXPECT_EQ(text(hangar.funds_label), "Funds: $-9,223,372,036,854,775,808");
    step();
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(HangarTest, NavigationWrapsAroundTheFourSlots) {
    enter();
    struct Case {
        bool prev, next;
        std::uint64_t slot;
        const char* label;
    };
    const std::vector<Case> steps = {
        {true, false, 3, "Capital Ship"},     // "<" from 0
        {false, true, 0, "Fighter Slot 1/3"}, // ">" from 3
        {false, true, 1, "Fighter Slot 2/3"},
        {true, true, 1, "Fighter Slot 2/3"},  // both in one frame: back, then on
    };
    // The two presses of the last case cancel out: from slot 1 back to 0 and on to 1 again. A
    // screen that handled only one of them would end on 0 or 2.
    for (const Case& c : steps) {
        if (c.prev) press(hangar.prev_button);
        if (c.next) press(hangar.next_button);
        step();
        EXPECT_EQ(hangar.view_slot, c.slot);
        EXPECT_EQ(text(hangar.slot_label), c.label);
        // The update releases each button it handled; a press left standing would move the view
        // again on the next step.
        EXPECT_FALSE(hangar.prev_button->get()->is_pressed());
        EXPECT_FALSE(hangar.next_button->get()->is_pressed());
    }
    // Browsing slots is local to the screen and asks nothing of the server.
    EXPECT_TRUE(world->take_outbox().empty());
}

TEST_F(HangarTest, SellAndUseInOneFrameQueueBothSaleFirst) {
    give_ship(2, "human_scout");
    enter();
    // Slot 2 is filled and not active, so Sell and Use are both visible and both presses count.
    show_slot(2);
    press(hangar.sell_button);
    press(hangar.use_button);
    step();
    // Queuing the sale does not empty the slot locally, so Use still applies to it in the same
    // update. Both commands carry the shown slot.
    EXPECT_EQ(world->take_outbox(),
              (std::vector<WorldCommand>{{WorldCommand::SellShip{2}}, {WorldCommand::SwapSlot{2}}}));
}

// Buy, Sell and Use act only while shown; a press on a hidden one stays.
TEST_F(HangarTest, HiddenActionButtonsDoNotAct) {
    enter();  // the active slot: Buy, Sell and Use all hidden
    // Pointers to the handles are enough here, as press() ignores visibility; it is the screen
    // that must refuse to act.
    for (const auto* handle : {&hangar.buy_button, &hangar.sell_button, &hangar.use_button}) press(*handle);
    step();
    EXPECT_TRUE(world->take_outbox().empty());
    EXPECT_FALSE(hangar.purchase_open);
    EXPECT_TRUE(hangar.sell_button->get()->is_pressed());
}

TEST_F(HangarTest, HangarOutcomes) {
    enter();
    // Slot outcomes are consumed and redraw the view from the world.
    const std::vector<HangarResult> consumed = {HangarResult::SlotSet{"human_scout", 0, 5},
                                                HangarResult::SlotCleared{0, 0, 5},
                                                HangarResult::SlotSelected{0, 0, 5}};
    std::int64_t funds = 100;
    // Funds differ on each round, 101, 102 and 103, so every label check proves a fresh redraw.
    // The 5 carried by the outcomes never appears, because the text comes from the world's funds.
    for (const HangarResult& result : consumed) {
        SCOPED_TRACE(result.number());
        world->funds = ++funds;
        world->set_pending_hangar_result(result);
        step();
        EXPECT_TRUE(world->take_pending_hangar_result().is_empty());
        EXPECT_EQ(text(hangar.funds_label), "Funds: $" + std::to_string(funds));
    }
    // Nothing else redraws: the funds text stays until an outcome arrives.
    world->funds = 7;
    step();
    EXPECT_EQ(text(hangar.funds_label), "Funds: $103");

    // Every other kind is put back unchanged, and the view is left alone.
    const std::vector<HangarResult> others = {HangarResult::ZoneJoinDenied{"full"}, HangarResult::Banned{"x"},
                                              HangarResult::LoginFailed{"bad"}, HangarResult::HangarAck{3},
                                              HangarResult::HangarDone{}, HangarResult::ZoneWelcome{1, 2}};
    // Two steps per outcome show that putting it back works repeatedly, not just once. Taking it
    // in the check also empties the place for the next one.
    for (const HangarResult& result : others) {
        SCOPED_TRACE(result.number());
        world->set_pending_hangar_result(result);
        step();
        step();
        EXPECT_EQ(world->take_pending_hangar_result(), result);
    }
    EXPECT_EQ(text(hangar.funds_label), "Funds: $103");

    // A rejection is printed once and consumed, and changes no view; a later
    // slot outcome is still consumed and redraws.
    world->set_pending_hangar_result(HangarResult::ServerError{"InsufficientFunds"});
    // The first step consumes the rejection, so the two further steps have nothing left to print.
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(count_prints("[Hangar] server rejected request: InsufficientFunds"), 1u);
    EXPECT_TRUE(world->take_pending_hangar_result().is_empty());
    EXPECT_EQ(text(hangar.funds_label), "Funds: $103");
    world->set_pending_hangar_result(HangarResult::SlotSet{"human_scout", 0, 7});
    step();
    // The 7 was written to the world well before; it appears only now because this is the first
    // slot outcome since.
    EXPECT_EQ(text(hangar.funds_label), "Funds: $7");
}

TEST_F(HangarTest, BuyOpensThePurchasePanelOfTheSlotsClass) {
    enter();
    // Slot 1 stands for the fighter slots and slot 3 is the capital one. Both are empty, so Buy is
    // shown for each, and the second round starts from the main panel restored by the first.
    for (const auto& [slot, capital, title] :
         {std::tuple{std::uint64_t{1}, std::uint8_t{0}, "Purchase Fighter"},
          std::tuple{std::uint64_t{3}, std::uint8_t{1}, "Purchase Capital Ship"}}) {
        SCOPED_TRACE(slot);
        show_slot(slot);
        press(hangar.buy_button);
        step();
        ASSERT_TRUE(hangar.purchase_open);
        // The main panel is only hidden while the purchase panel is open, so Back can show it
        // again on the same slot.
        EXPECT_FALSE(shown(hangar.panel));
        ASSERT_TRUE(hangar.purchase_panel && hangar.purchase_panel->get());
        engine::PanelContainer* purchase = hangar.purchase_panel->get();
        EXPECT_EQ(purchase->get_parent(), host);
        EXPECT_EQ(purchase->get_position(), engine::Vector2(160.0f, 40.0f));
        EXPECT_EQ(purchase->get_custom_minimum_size(), engine::Vector2(750.0f, 500.0f));
        auto* outer = purchase->get_node_as<engine::VBoxContainer>(engine::NodePath("OuterVBox"));
        ASSERT_NE(outer, nullptr);
        ASSERT_EQ(outer->get_child_count(), 3);
        engine::Node* header = outer->get_child(0);
        ASSERT_EQ(header->get_child_count(), 3);
        EXPECT_EQ(header->get_child(0)->get_name().str(), "PurchasePrev");
        EXPECT_EQ(dynamic_cast<engine::Label*>(header->get_child(1))->get_text(), title);
        EXPECT_EQ(header->get_child(2)->get_name().str(), "PurchaseNext");
        EXPECT_EQ(outer->get_child(1)->get_name().str(), "Cards");
        EXPECT_EQ(outer->get_child(2)->get_name().str(), "PurchaseBack");

        // The registry's purchasable ships of that class, cheapest first.
        ASSERT_FALSE(hangar.cards.empty());
        for (std::size_t i = 0; i < hangar.cards.size(); ++i) {
            EXPECT_EQ(hangar.cards[i].capital, capital) << hangar.cards[i].ship_def_id;
            if (i > 0) {
                // Equal prices are allowed, so this asks for non-decreasing rather than rising
                // order.
                EXPECT_LE(hangar.cards[i - 1].price, hangar.cards[i].price);
            }
        }
        // Relies on the registry offering at least three purchasable ships in each class, enough
        // for a full first page.
        const std::vector<std::string> first_page = {"Buy_0", "Buy_1", "Buy_2"};
        EXPECT_EQ(card_button_names(), first_page);
        engine::Node* first_card = card_row()->get_child(0);
        EXPECT_EQ(dynamic_cast<engine::Label*>(first_card->get_child(0))->get_text(),
                  hangar.cards[0].name + "\nCost: " + vx::format_thousands(hangar.cards[0].price));
        EXPECT_EQ(dynamic_cast<engine::Label*>(first_card->get_child(1))->get_text(),
                  vx::ship_card_figures(hangar.cards[0]));

        press(hangar.purchase_back_button);
        // One update both discards the purchase panel's handle and brings the main panel back.
        step();
        EXPECT_FALSE(hangar.purchase_open);
        EXPECT_FALSE(hangar.purchase_panel);
        EXPECT_TRUE(shown(hangar.panel));
        EXPECT_EQ(text(hangar.slot_label), slot == 3 ? "Capital Ship" : "Fighter Slot 2/3");
    }
    EXPECT_TRUE(world->take_outbox().empty());
}

TEST_F(HangarTest, SevenCardsMakeThreePages) {
    enter();
    show_slot(1);
    std::vector<ShipCard> seven;
    for (int i = 0; i < 7; ++i) seven.push_back(card("s" + std::to_string(i), 100 * i));
    open_with(seven);
    // Presses, steps, then returns the page index with the names of the cards drawn, so that each
    // check covers the number and the content together.
    const auto turn = [&](const std::optional<engine::Handle<engine::Button>>& button) {
        press(button);
        step();
        return std::pair(hangar.page, card_button_names());
    };
    using Page = std::pair<std::uint64_t, std::vector<std::string>>;
    // Unlike the slot navigation, pages do not wrap: Previous on page 0 and Next on page 2 both
    // stay where they are.
    EXPECT_EQ(turn(hangar.purchase_prev_button), (Page{0, {"Buy_0", "Buy_1", "Buy_2"}}));
    EXPECT_EQ(turn(hangar.purchase_next_button), (Page{1, {"Buy_3", "Buy_4", "Buy_5"}}));
    EXPECT_EQ(turn(hangar.purchase_next_button), (Page{2, {"Buy_6"}}));
    EXPECT_EQ(turn(hangar.purchase_next_button), (Page{2, {"Buy_6"}}));
    EXPECT_EQ(turn(hangar.purchase_prev_button), (Page{1, {"Buy_3", "Buy_4", "Buy_5"}}));
    EXPECT_TRUE(out->prints().empty());
}

TEST_F(HangarTest, HundredsOfCardsPageToTheLastOne) {
    world->funds = 150;
    enter();
    show_slot(1);
    std::vector<ShipCard> many;
    // Card i costs i, so with funds of 150 the cards up to index 150 are affordable and those from
    // 151 on are not.
    for (int i = 0; i < 301; ++i) many.push_back(card("s" + std::to_string(i), i));
    open_with(many);
    // 301 cards make 101 pages, the last having index 100 and a single card. Five presses more
    // than needed show that the page stops there.
    for (int i = 0; i < 105; ++i) {
        press(hangar.purchase_next_button);
        step();
    }
    EXPECT_EQ(hangar.page, 100u);
    EXPECT_EQ(card_button_names(), std::vector<std::string>{"Buy_300"});
    EXPECT_TRUE(card_button(0)->is_disabled());
    // Fifty pages back from 100 is page 50, which starts at card 50 * 3 = 150, right at the limit
    // of the funds.
    for (int i = 0; i < 50; ++i) {
        press(hangar.purchase_prev_button);
        step();
    }
    EXPECT_EQ(card_button_names(), (std::vector<std::string>{"Buy_150", "Buy_151", "Buy_152"}));
    EXPECT_FALSE(card_button(0)->is_disabled());
    EXPECT_TRUE(card_button(1)->is_disabled());
    // Position 0 on the page must be turned into index 150 in the list; the command below names
    // s150.
    card_button(0)->set_pressed(true);
    step();
    EXPECT_EQ(world->take_outbox(), (std::vector<WorldCommand>{{WorldCommand::BuyShip{"s150", 1}}}));
}

TEST_F(HangarTest, NoCardsOfTheClassLeavesOnlyBack) {
    enter();
    show_slot(1);
    open_with({});
    ASSERT_NE(card_row(), nullptr);
    EXPECT_EQ(card_row()->get_child_count(), 0);
    // With no cards there are no pages, and the page index is unsigned, so a last page worked out
    // as the count minus one would wrap to a huge number. The index has to stay 0.
    press(hangar.purchase_next_button);
    press(hangar.purchase_prev_button);
    step();
    EXPECT_EQ(hangar.page, 0u);
    EXPECT_TRUE(hangar.purchase_open);
    press(hangar.purchase_back_button);
    step();
    EXPECT_FALSE(hangar.purchase_open);
    EXPECT_TRUE(out->prints().empty());
}

TEST_F(HangarTest, ACardCostingExactlyTheFundsIsBuyable) {
    world->funds = 5000;
    enter();
    show_slot(1);
    // One price equal to the funds, one a single dollar above, and a negative one, which counts as
    // affordable like any price not above the funds.
    open_with({card("even", 5000), card("over", 5001), card("cheap", -3)});
    EXPECT_FALSE(card_button(0)->is_disabled());
    EXPECT_TRUE(card_button(1)->is_disabled());
    EXPECT_FALSE(card_button(2)->is_disabled());

    // A disabled button's press buys nothing; the affordable one buys into
    // the shown slot and returns to the main panel.
    card_button(1)->set_pressed(true);
    step();
    EXPECT_TRUE(world->take_outbox().empty());
    EXPECT_TRUE(hangar.purchase_open);
    card_button(0)->set_pressed(true);
    step();
    EXPECT_EQ(world->take_outbox(), (std::vector<WorldCommand>{{WorldCommand::BuyShip{"even", 1}}}));
    // The earlier press on the disabled card left no line of its own; only the real purchase is
    // reported.
    EXPECT_EQ(out->prints(),
              (std::vector<std::string>{"[Hangar] purchase clicked: ship_id='even' slot=1 idx=0"}));
    EXPECT_FALSE(hangar.purchase_open);
    EXPECT_FALSE(hangar.purchase_panel);
    EXPECT_TRUE(shown(hangar.panel));
    // The panel must be gone from the tree as well, not merely forgotten by the screen.
    EXPECT_EQ(host->get_node_or_null(engine::NodePath("PurchasePanel")), nullptr);
}

TEST_F(HangarTest, AtMostOnePurchaseAFrame) {
    enter();
    show_slot(1);
    // Four cards are the fewest that give a second page, so the test can leave the first one and
    // come back to rebuilt cards.
    open_with({card("a", 1), card("b", 2), card("c", 3), card("d", 4)});
    press(hangar.purchase_next_button);
    step();
    ASSERT_EQ(hangar.page, 1u);
    ASSERT_EQ(card_button_names(), std::vector<std::string>{"Buy_3"});
    // Back on page 0, two cards pressed together buy only the first.
    press(hangar.purchase_prev_button);
    step();
    // The scan runs in list order, so "b" is bought. The press on "c" is lost when the purchase
    // closes the panel.
    card_button(1)->set_pressed(true);
    card_button(2)->set_pressed(true);
    step();
    EXPECT_EQ(world->take_outbox(), (std::vector<WorldCommand>{{WorldCommand::BuyShip{"b", 1}}}));
}

// A page turn rebuilds the cards before the scan, so a press on an old card
// in the same frame is gone with it rather than buying the wrong ship.
TEST_F(HangarTest, APageTurnDropsPressesOnTheOldPage) {
    enter();
    show_slot(1);
    open_with({card("a", 1), card("b", 2), card("c", 3), card("d", 4)});
    // Card "a" would be bought by this press alone; the page turn in the same step has to win.
    card_button(0)->set_pressed(true);
    press(hangar.purchase_next_button);
    step();
    EXPECT_TRUE(world->take_outbox().empty());
    EXPECT_TRUE(hangar.purchase_open);
    EXPECT_EQ(card_button_names(), std::vector<std::string>{"Buy_3"});
    EXPECT_TRUE(out->prints().empty());
}

TEST_F(HangarTest, CardScanDiagnostics) {
    enter();
    show_slot(1);
    open_with({card("a", 1), card("b", 2), card("c", 3)});
    engine::HBoxContainer* row = card_row();
    ASSERT_NE(row, nullptr);
    // Card 0 loses its children, card 1's last child is a label, and the
    // list shrinks under card 2, which is pressed.
    engine::Node* first = row->get_child(0);
    // Removing the child at once is what lets the loop end, as the count falls immediately; the
    // removed node is then left for the tree to free.
    while (first->get_child_count() > 0) {
        engine::Node* child = first->get_child(0);
        first->remove_child(child);
        child->queue_free();
    }
    // Appended after the card's button, the label becomes the last child, so the scan finds it
    // where it expects the button.
    row->get_child(1)->add_child(engine::make_object<engine::Label>());
    // Only the list shrinks. The row still has three drawn cards, so the press on the third gives
    // index 2 with just two ships left.
    hangar.cards.resize(2);
    card_button(2)->set_pressed(true);
    step();
    const std::vector<std::string> expected = {
        "[Hangar] card 0: no children, skipping",
        "[Hangar] card 1: last child is not a Button (class='Label')",
        "[Hangar] purchase click out of bounds: idx=2 but only 2 ships",
    };
    // A damaged card is skipped and the scan goes on, so all three conditions show up in one pass,
    // in card order.
    EXPECT_EQ(out->prints(), expected);
    EXPECT_TRUE(world->take_outbox().empty());
    EXPECT_TRUE(hangar.purchase_open);

    // The per-card lines come back every frame the condition holds.
    out->clear();
    step();
    // The out-of-bounds line is missing this time: that press was used up by the previous scan,
    // while the damage to cards 0 and 1 is still there.
    EXPECT_EQ(out->prints(), (std::vector<std::string>{expected[0], expected[1]}));

    // Without the row, one line ends the scan.
    out->clear();
    hangar.cards_box->get()->remove_child(row);
    row->queue_free();
    step();
    step();
    EXPECT_EQ(out->prints(),
              (std::vector<std::string>(2, "[Hangar] purchase scan: ShipCards HBox not found in container")));
}

TEST_F(HangarTest, CloseLeavesTheScreenEmpty) {
    enter();
    press(hangar.close_button);
    step();
    // Closing resets the handles of the inner nodes together with the panel's, so no later update
    // reaches for freed buttons or labels.
    EXPECT_FALSE(hangar.panel);
    EXPECT_FALSE(hangar.buy_button);
    EXPECT_FALSE(hangar.funds_label);
    EXPECT_EQ(host->get_child_count(), 0);
    // Even without a panel, a slot outcome is still taken, so it does not linger in the world.
    world->set_pending_hangar_result(HangarResult::SlotSet{"human_scout", 1, 1});
    step();
    EXPECT_TRUE(world->take_pending_hangar_result().is_empty());
    // Close and this exit together print the leaving line once.
    hangar.exit(host);
    EXPECT_EQ(count_prints("[UI] Leaving hangar sub-scene"), 1u);
}

// Updated without enter, with a null host, or after the tree freed its
// nodes, the screen skips every step that needs them.
TEST_F(HangarTest, MissingNodesAreSkipped) {
    {
        HangarScene bare;
        // A login failure is not for this screen, so it must still be pending afterwards, even
        // though the scene was never entered and is also updated with a null world.
        world->set_pending_hangar_result(HangarResult::LoginFailed{"x"});
        bare.update(world, kFrame);
        bare.update(nullptr, kFrame);
        EXPECT_EQ(world->take_pending_hangar_result(), HangarResult(HangarResult::LoginFailed{"x"}));
        bare.exit(nullptr);
    }
    {
        HangarScene hostless;
        hostless.enter(nullptr, world);
        EXPECT_FALSE(hostless.panel);
        hostless.update(world, kFrame);
        hostless.exit(nullptr);
    }
    enter();
    show_slot(1);
    press(hangar.buy_button);
    step();
    ASSERT_TRUE(hangar.purchase_open);
    // The main and the purchase panel both hang under the host. Counting down keeps the remaining
    // indices valid whether or not a child leaves the list at once; the frame then frees them.
    for (std::int64_t i = host->get_child_count() - 1; i >= 0; --i) host->get_child(i)->queue_free();
    frame();
    // A slot outcome forces a redraw, which sends the update through handles whose nodes no longer
    // exist.
    world->set_pending_hangar_result(HangarResult::SlotSet{"human_scout", 1, 1});
    step();
    step();
    EXPECT_TRUE(out->errors().empty());
}

TEST(HangarCards, RoundingOfFigures) {
    // Halves round away from zero, and a result of zero never keeps a minus sign. 0.49999997 is
    // the float just below 0.5, where adding 0.5 and truncating would wrongly give 1. The largest
    // float is printed in full, so the value cannot pass through an integer type on the way.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.5f, "1"},
        {1.5f, "2"},
        {2.5f, "3"},
        {-0.5f, "-1"},
        {-2.5f, "-3"},
        {-0.4f, "0"},
        {-1e-30f, "0"},
        {0.49999997f, "0"},
        {1234.49f, "1234"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(vx::format_rounded(value), expected) << value;
}

TEST(HangarCards, CardFiguresText) {
    ShipCard c;
    // The name is not part of the figures. The brackets in the weapon's text come through
    // unchanged, with no escaping.
    c.name = "Tab\tand [b]markup[/b]";
    c.top_weapon = "Laser [i]";
    c.gun_slots = 3;
    c.turn_rate = 2.0f;  // 114.59156 deg/s
    // These sit on or near the rounding limits: 250.5 gives 251, -0.25 gives 0 without a sign,
    // 99.5 gives 100 and 12.49 gives 12.
    c.max_velocity = 250.5f;
    c.afterburner_speed = -0.25f;
    c.acceleration = std::numeric_limits<float>::quiet_NaN();
    c.max_structure = 1000.0f;
    c.cargo_slots = 65535;
    c.turret_slots = 255;
    c.max_shield = std::numeric_limits<float>::infinity();
    c.max_energy = 99.5f;
    c.max_charge_rate = 12.49f;
    EXPECT_EQ(vx::ship_card_figures(c),
              "Hard Points: 3\nRotation: 115 deg/s\nMax Speed: 251/sec\nAft. Speed: 0/sec\nAcceleration: nan/sec\n"
              "Max Structure: 1000\nMax Cargo: 65535\nTurrets: 255\nTop Weapon: Laser [i]\nMax Shield: inf\n"
              "Max Energy: 100\nMax Charge Rate: 12");
    // The slot text shares the rounding of the card figures but groups the value's digits, placing
    // the minus sign after the dollar sign.
    EXPECT_EQ(vx::hangar_slot_value_text(-1500, c), "Value: $-1,500\nStructure: 1000\nShield: inf\nGuns: 3 | Turrets: 255");
    // The rotation is the 32-bit product: for this turn rate it is exactly
    // 1.5 and rounds to 2, where a double product (1.49999995) gives 1.
    c.turn_rate = 0.0261799376f;
    EXPECT_EQ(vx::card_rotation_degrees(c), 1.5f);
    EXPECT_NE(vx::ship_card_figures(c).find("\nRotation: 2 deg/s\n"), std::string::npos);
}

TEST(HangarCards, FilterAndOrderOfThePurchaseList) {
    const auto make = [](const char* id, std::int64_t price, std::uint8_t capital) {
        ShipCard c;
        c.ship_def_id = id;
        c.price = price;
        c.capital = capital;
        return c;
    };
    // Holds two pairs of equal prices to show how ties are ordered, and one card of class 2, which
    // belongs to neither list.
    const std::vector<ShipCard> listed = {make("f1", 300, 0), make("c1", 900, 1), make("f2", 100, 0),
                                          make("f3", 300, 0), make("c2", 200, 1), make("f4", 100, 0),
                                          make("odd", 50, 2)};
    const auto ids = [](const std::vector<ShipCard>& cards) {
        std::vector<std::string> out;
        for (const ShipCard& c : cards) out.push_back(c.ship_def_id);
        return out;
    };
    // Sorted by price, with ties in listing order: f2 before f4 at 100, f1 before f3 at 300.
    EXPECT_EQ(ids(vx::purchase_cards_for_class(listed, false)), (std::vector<std::string>{"f2", "f4", "f1", "f3"}));
    EXPECT_EQ(ids(vx::purchase_cards_for_class(listed, true)), (std::vector<std::string>{"c2", "c1"}));
    std::vector<ShipCard> in_place = listed;
    // Only filters: the cards keep their listing order, so a caller that wants the cheapest first
    // still has to sort.
    vx::filter_ship_cards_by_class(in_place, false);
    EXPECT_EQ(ids(in_place), (std::vector<std::string>{"f1", "f2", "f3", "f4"}));

    // The count is divided by three and rounded up: 3 cards fill one page, a fourth opens a
    // second, and no cards mean no page.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> pages = {
        {0, 0}, {1, 1}, {3, 1}, {4, 2}, {7, 3}, {300, 100}, {301, 101}};
    for (const auto& [count, expected] : pages) EXPECT_EQ(vx::card_page_count(count), expected) << count;
}

}  // namespace
