// The coordinator between store and cargo: the three trade flows, absent
// panels, and the rules that keep credits and goods in step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/mockup/cargo_panel.hpp"
#include "extension/ui/mockup/inventory_drag_data.hpp"
#include "extension/ui/mockup/trade_coordinator.hpp"
#include "extension/ui/mockup/vendor_panel.hpp"
#include "mockup_test.hpp"

namespace vx::mockuptest {
namespace {

// Says which panels build() creates. Both are present unless a test switches one off, as in
// {.vendor = true, .cargo = false}.
struct Panels {
    bool vendor = true;
    bool cargo = true;
};

// Puts a coordinator and real panels together in code, without the scene file, so that a test can
// leave a panel out or write the cargo records directly. Sales and purchases then run through the
// connected signals.
class TradeCoordinatorTest : public MockupTest {
  protected:
    // A coordinator with the panels asked for, as unique-named children.
    void build(Panels panels = {}) {
        // The panels are hung under the coordinator before it joins the root, so they are already
        // in place when its ready step looks for them to connect their signals. The frame at the
        // end lets the ready steps and layout finish.
        coordinator = engine::make_object<VxTradeCoordinator>();
        coordinator->set_name("Trade");
        if (panels.vendor) vendor = adopt(engine::make_object<VxVendorPanel>(), "VendorPanel");
        if (panels.cargo) cargo = adopt(engine::make_object<VxCargoPanel>(), "CargoPanel");
        root()->add_child(coordinator);
        frame();
    }
    // Gives a panel the name by which the coordinator finds it. The owner is set after add_child
    // because an owner must be an ancestor of the node, and unique names are looked up within
    // their owner; without these steps a % path would not find the panel.
    template <class T>
    T* adopt(T* node, const char* name) {
        node->set_name(name);
        coordinator->add_child(node);
        node->set_owner(coordinator);
        node->set_unique_name_in_owner(true);
        return node;
    }
    // Writes a record straight into the cargo, past add_item and its stacking, then refreshes the
    // cells so that they show it. The slot is not checked, so it must lie between 0 and kSlotCount
    // - 1.
    void stock(int slot, const char* item, int quantity) {
        cargo->slots()[static_cast<std::size_t>(slot)] = CargoSlot{item, quantity};
        cargo->refresh_slots();
    }
    // Returns a copy, so a value read before a trade does not change with it.
    CargoSlot record(int slot) const { return cargo->slots()[static_cast<std::size_t>(slot)]; }
    // The label is read as well as get_credits() because the number and its display are separate
    // and could drift apart.
    std::string credits_text() const {
        return vendor->get_node_as<engine::Label>("RootVBox/TitleMargin/TitleHBox/Credits")->get_text();
    }
    static engine::Dictionary drag_of(int slot, const char* item, int quantity) {
        return InventoryDragData::from_cargo(slot, item, quantity);
    }

    // These stay null for a panel that was not asked for, so such a test must not use stock(),
    // record() or credits_text() on the missing side.
    VxTradeCoordinator* coordinator = nullptr;
    VxVendorPanel* vendor = nullptr;
    VxCargoPanel* cargo = nullptr;
};

TEST_F(TradeCoordinatorTest, ReadyConnectsTheThreeSignalsOnce) {
    build();
    EXPECT_TRUE(vendor->is_connected("item_purchased",
                                     engine::Callable(coordinator, "_on_item_purchased")));
    EXPECT_TRUE(vendor->is_connected("item_sold", engine::Callable(coordinator, "_on_item_sold")));
    EXPECT_TRUE(cargo->is_connected("sell_requested",
                                    engine::Callable(coordinator, "_on_sell_requested")));
    // A count of one matters: a second connection would run the handler twice and store or take
    // two units for one trade.
    EXPECT_EQ(vendor->get_signal_connection_list("item_purchased").size(), 1u);
    EXPECT_EQ(vendor->get_signal_connection_list("item_sold").size(), 1u);
    EXPECT_EQ(cargo->get_signal_connection_list("sell_requested").size(), 1u);
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeCoordinatorTest, BuyingTwiceStacksTheItemInTheFirstRecord) {
    build();
    vendor->_on_buy_pressed(0);
    vendor->_on_buy_pressed(0);
    // Fuel costs 100, so two purchases leave 10000 - 200 = 9800. The second unit joins record 0
    // and record 1 stays free.
    EXPECT_EQ(vendor->get_credits(), 9800);
    EXPECT_EQ(credits_text(), "9,800 cr");
    EXPECT_EQ(record(0).item_id, "fuel");
    EXPECT_EQ(record(0).quantity, 2);
    EXPECT_EQ(record(1).item_id, "");
}

TEST_F(TradeCoordinatorTest, PurchasesThatFindNoRoomAreRefunded) {
    build();
    for (int i = 0; i < VxCargoPanel::kSlotCount; ++i) {
        cargo->slots()[static_cast<std::size_t>(i)] = CargoSlot{"ore", 1};
    }
    // The hold is now full, with 19 records of ore and one of ammo. Ammo can still be stacked,
    // while an item without a record has nowhere to go.
    cargo->slots()[3] = CargoSlot{"ammo", 1};
    SignalLog purchases(*vendor, "item_purchased");
    vendor->_on_buy_pressed(3);  // repair: no stack, no free record
    EXPECT_EQ(purchases.count(), 1u) << "the purchase is still announced";
    // The price was taken and given back, so both the balance and the label must be at their
    // starting value again.
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_EQ(credits_text(), "10,000 cr");
    // An item that has a stack still goes in and is paid for.
    vendor->_on_buy_pressed(2);
    // Ammo costs 150: 10000 - 150 = 9850, and its stack in record 3 grows from 1 to 2.
    EXPECT_EQ(vendor->get_credits(), 9850);
    EXPECT_EQ(record(3).quantity, 2);
}

// Goods the hold refuses are paid back; an empty id has no price to pay
// back and leaves the hold as it was.
TEST_F(TradeCoordinatorTest, PurchasesOfAFullStackAreRefundedAndTheEmptyIdStoresNothing) {
    build();
    // This is the largest 32-bit signed value, so one more unit would overflow the count. The
    // purchase must be refused, and it must not spill over into the free record 1 either.
    stock(0, "fuel", 2147483647);
    vendor->_on_buy_pressed(0);
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_EQ(record(0).quantity, 2147483647);
    EXPECT_EQ(record(1).item_id, "");

    // Emitting the signal by hand skips the buy step, so no money has been taken beforehand. A
    // balance above 10000 would mean a refund for something that was not paid for.
    vendor->emit_signal("item_purchased", engine::String());
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_EQ(record(1).item_id, "");
    EXPECT_EQ(record(1).quantity, 0);
}

TEST_F(TradeCoordinatorTest, PurchasesWithoutACargoPanelAreRefunded) {
    build({.vendor = true, .cargo = false});
    vendor->_on_buy_pressed(7);
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_EQ(credits_text(), "10,000 cr");
}

TEST_F(TradeCoordinatorTest, RightClickSalesPayOneUnitAndTakeItOut) {
    struct Case {
        int quantity;
        CargoSlot after;
    };
    // A stack of 3 keeps 2, and the last unit frees the record: its id becomes empty and its
    // quantity 0.
    const Case cases[] = {{3, {"ore", 2}}, {1, {"", 0}}};
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        vendor->set_credits(10000);
        stock(4, "ore", c.quantity);
        cargo->_on_slot_right_clicked(4);
        // Ore sells for 35 and one unit is paid per click, so a stack of 3 brings 35 and not 105.
        EXPECT_EQ(vendor->get_credits(), 10035);
        EXPECT_EQ(credits_text(), "10,035 cr");
        EXPECT_EQ(record(4).item_id, c.after.item_id);
        EXPECT_EQ(record(4).quantity, c.after.quantity);
    }
}

TEST_F(TradeCoordinatorTest, SellRequestsPayOnlyForGoodsInTheirRecord) {
    struct Case {
        const char* what;
        const char* item;
        int slot;
    };
    // In each case the slot is out of range, or its record does not hold the named item. Slots run
    // from 0 to 19, so 20 and -1 are the nearest values outside.
    const Case cases[] = {
        {"slot 20", "ore", 20},
        {"slot -1", "ore", -1},
        {"a record of another item", "ore", 1},
        {"a free record", "ore", 2},
        {"an unknown item", "no_such_item", 0},
        {"the purchase marker", "__buy__", 0},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All records are wiped so that what one case does cannot carry over into the next.
        cargo->slots() = {};
        stock(0, "ore", 3);
        stock(1, "fuel", 2);
        vendor->set_credits(10000);
        // The handler is called directly, without the cargo panel, so that item and slot can
        // contradict each other.
        call_by_name(*coordinator, "_on_sell_requested", {c.item, c.slot});
        EXPECT_EQ(vendor->get_credits(), 10000);
        EXPECT_EQ(record(0).quantity, 3);
        EXPECT_EQ(record(1).quantity, 2);
        EXPECT_EQ(record(2).item_id, "");
    }
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeCoordinatorTest, DropSalesTakeOneUnitOutOfTheSourceRecord) {
    build();
    stock(2, "ore", 5);
    // The quantity in the drag data does not set the amount sold: 5, 0 and -7 each sell one unit.
    // The stack goes 5, 4, then 2, and the balance 10035, then 10000 + 3 * 35 = 10105.
    vendor->_drop_data({}, drag_of(2, "ore", 5));
    EXPECT_EQ(vendor->get_credits(), 10035);
    EXPECT_EQ(record(2).quantity, 4);
    vendor->_drop_data({}, drag_of(2, "ore", 0));
    vendor->_drop_data({}, drag_of(2, "ore", -7));
    EXPECT_EQ(vendor->get_credits(), 10105);
    EXPECT_EQ(record(2).quantity, 2);
}

TEST_F(TradeCoordinatorTest, DropSalesOfGoodsNotInTheirRecordAreReversed) {
    struct Case {
        const char* what;
        engine::Dictionary data;
    };
    // Built by hand because from_cargo takes a slot. Record 0 holds ore in this test, so a missing
    // index wrongly read as 0 would show up as a sale from that record.
    engine::Dictionary no_index;
    no_index.set("source", "cargo");
    no_index.set("item_id", "ore");
    const Case cases[] = {
        {"slot 20", drag_of(20, "ore", 1)},
        {"slot -1", drag_of(-1, "ore", 1)},
        {"no slot index", no_index},
        {"a record of another item", drag_of(1, "ore", 1)},
        {"a free record", drag_of(3, "ore", 1)},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cargo->slots() = {};
        stock(0, "ore", 3);
        stock(1, "fuel", 2);
        vendor->set_credits(10000);
        // Made inside the loop so that every case starts with an empty log and the previous one is
        // disconnected.
        SignalLog sales(*vendor, "item_sold");
        vendor->_drop_data({}, c.data);
        // Unlike a refused sell request, a refused drop has already been announced by the store,
        // so the test looks at the final balance and label.
        EXPECT_EQ(sales.count(), 1u) << "the sale is still announced";
        EXPECT_EQ(vendor->get_credits(), 10000);
        EXPECT_EQ(credits_text(), "10,000 cr");
        EXPECT_EQ(record(0).quantity, 3);
        EXPECT_EQ(record(1).quantity, 2);
    }
}

TEST_F(TradeCoordinatorTest, WithoutACargoPanelNothingIsSoldOrLost) {
    build({.vendor = true, .cargo = false});
    vendor->_drop_data({}, drag_of(0, "ore", 1));
    EXPECT_EQ(vendor->get_credits(), 10000);
    call_by_name(*coordinator, "_on_sell_requested", {"ore", 0});
    EXPECT_EQ(vendor->get_credits(), 10000);
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeCoordinatorTest, WithoutAVendorPanelSalesStillTakeTheUnit) {
    build({.vendor = false, .cargo = true});
    stock(0, "ore", 2);
    // With no store there is nobody to pay, yet the unit leaves the record: 2 becomes 1 here, and
    // the call below takes the last one and frees it.
    cargo->_on_slot_right_clicked(0);
    EXPECT_EQ(record(0).quantity, 1);
    call_by_name(*coordinator, "_on_item_sold", {"ore", 0});
    EXPECT_EQ(record(0).item_id, "");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(TradeCoordinatorTest, PanelsOfAnotherClassCountAsAbsent) {
    coordinator = engine::make_object<VxTradeCoordinator>();
    root()->add_child(coordinator);
    // The names are the expected ones and just the class differs, so a lookup by name alone would
    // succeed. The handlers are called by name because plain containers have no trade signals to
    // emit.
    adopt(engine::make_object<engine::PanelContainer>(), "VendorPanel");
    adopt(engine::make_object<engine::PanelContainer>(), "CargoPanel");
    call_by_name(*coordinator, "_on_item_purchased", {"fuel"});
    call_by_name(*coordinator, "_on_sell_requested", {"fuel", 0});
    call_by_name(*coordinator, "_on_item_sold", {"fuel", 0});
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::mockuptest
