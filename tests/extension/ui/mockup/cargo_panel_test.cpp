// The cargo hold: its built tree, the record operations and what the grid
// and the title show of them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/grid_container.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "extension/ui/mockup/cargo_panel.hpp"
#include "extension/ui/mockup/inventory_slot.hpp"
#include "extension/ui/mockup/trade_look.hpp"
#include "mockup_test.hpp"

namespace vx::mockuptest {
namespace {

using Records = std::vector<std::pair<std::string, int>>;

// The records as (key, quantity) pairs, trailing free ones left out.
Records records_of(const VxCargoPanel& cargo) {
    // Free records inside the list are kept as ("", 0) pairs, so a gap still shows in a
    // comparison. A hold with ore in record 1 reads as {"", 0}, {"ore", 1}, while an untouched
    // hold reads as an empty list.
    Records records;
    for (const CargoSlot& record : cargo.slots()) records.emplace_back(record.item_id, record.quantity);
    while (!records.empty() && records.back().first.empty()) records.pop_back();
    return records;
}

// Writes straight into the panel's own records and calls no operation, so the cells and the title
// stay as they were until something refreshes them. Records past the end of the list keep their
// old content, which is why the table tests reset slots() first. The list must not be longer than
// the hold's twenty records, since the index is not checked here.
void fill(VxCargoPanel& cargo, const Records& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        cargo.slots()[i] = CargoSlot{records[i].first, records[i].second};
    }
}

class CargoPanelTest : public MockupTest {
  protected:
    // A frame runs before the panel is handed out, so the position checks in the tree test read
    // cells that have been through it.
    VxCargoPanel* add_cargo() {
        auto* cargo = add<VxCargoPanel>("CargoPanel");
        frame();
        return cargo;
    }
    // Cells are looked up by node name and not by their place in the grid. Slot2 is therefore
    // still found as Slot2 after Slot1 has been removed, which the title count test relies on.
    static VxInventorySlot* cell(VxCargoPanel& cargo, int index) {
        return cargo.get_node_as<VxInventorySlot>("RootVBox/Scroll/GridMargin/Grid/Slot" +
                                                  std::to_string(index));
    }
    // Reads the label without a null check, so it must not be called once a test has freed the
    // title.
    static std::string title(VxCargoPanel& cargo) {
        return cargo.get_node_as<engine::Label>("RootVBox/TitleMargin/Title")->get_text();
    }
};

// The tree is checked from the outside in: the panel, the four children of the root box, the
// title, then the grid and its cells. Other tests here reach nodes by the same names and paths, so
// renaming a node breaks them as well.
TEST_F(CargoPanelTest, ReadyBuildsTheWholeTreeWithTwentyEmptyCells) {
    VxCargoPanel* cargo = add_cargo();
    EXPECT_EQ(cargo->get_custom_minimum_size(), engine::Vector2(320.0f, 400.0f));
    EXPECT_EQ(cargo->get_self_modulate(), (engine::Color{0.67f, 0.67f, 0.67f, 1.0f}));
    // An override that was never set reads as nil, so a value that is not nil shows that the style
    // was found and applied. The test without project art expects the opposite.
    EXPECT_FALSE(cargo->get("theme_override_styles/panel").is_nil()) << "panel art of the project";

    auto* root_box = cargo->get_node_as<engine::VBoxContainer>("RootVBox");
    ASSERT_NE(root_box, nullptr);
    EXPECT_EQ(root_box->get_anchors_preset(), 15);
    // The child count is asserted first because the checks below take children by index: title
    // margin, separator, scroll area, hint margin.
    ASSERT_EQ(root_box->get_child_count(), 4);
    EXPECT_NE(engine::cast_to<engine::MarginContainer>(root_box->get_child(0)), nullptr);
    auto* separator = engine::cast_to<engine::HSeparator>(root_box->get_child(1));
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->get_modulate(), (engine::Color{0.3f, 0.4f, 0.5f, 0.6f}));
    auto* scroll = engine::cast_to<engine::ScrollContainer>(root_box->get_child(2));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->get_name(), "Scroll");
    EXPECT_EQ(scroll->get_v_size_flags(), 3);
    EXPECT_EQ(scroll->get_horizontal_scroll_mode(), 0);
    auto* hint_margin = engine::cast_to<engine::MarginContainer>(root_box->get_child(3));
    ASSERT_NE(hint_margin, nullptr);
    EXPECT_EQ(hint_margin->get("theme_override_constants/margin_left"), engine::Variant(8));
    EXPECT_EQ(hint_margin->get("theme_override_constants/margin_bottom"), engine::Variant(4));
    auto* hint = hint_margin->get_node_as<engine::Label>("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get_text(), "Right-click to sell  |  Drag to rearrange");
    EXPECT_EQ(hint->get("theme_override_font_sizes/font_size"), engine::Variant(8));

    auto* title_margin = cargo->get_node_as<engine::MarginContainer>("RootVBox/TitleMargin");
    EXPECT_EQ(title_margin->get("theme_override_constants/margin_top"), engine::Variant(6));
    // The title margin sets its top side but leaves the bottom without an override, unlike the
    // hint margin, which has a bottom value of 4.
    EXPECT_TRUE(title_margin->get("theme_override_constants/margin_bottom").is_nil());
    auto* title_label = cargo->get_node_as<engine::Label>("RootVBox/TitleMargin/Title");
    EXPECT_EQ(title_label->get("theme_override_font_sizes/font_size"), engine::Variant(12));
    EXPECT_EQ(title_label->get("theme_override_colors/font_color"),
              engine::Variant(engine::Color{0.0f, 0.667f, 1.0f, 1.0f}));

    auto* grid = cargo->get_node_as<engine::GridContainer>("RootVBox/Scroll/GridMargin/Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->get_columns(), 5);
    EXPECT_EQ(grid->get("theme_override_constants/h_separation"), engine::Variant(4));
    EXPECT_EQ(grid->get("theme_override_constants/v_separation"), engine::Variant(4));
    // Fails early if a cell is missing, before the loop looks up Slot0 to Slot19.
    ASSERT_EQ(grid->get_child_count(), 20);
    for (int i = 0; i < 20; ++i) {
        VxInventorySlot* slot = cell(*cargo, i);
        ASSERT_NE(slot, nullptr) << i;
        // The place among the grid's children and the cell's own slot index are separate values
        // that must agree. The first decides where the cell is laid out, the second is what the
        // cell reports in its signals and drag data.
        EXPECT_EQ(slot->get_index(), i);
        EXPECT_EQ(slot->get_slot_index(), i);
        EXPECT_EQ(slot->get_item_id(), "");
    }
    // Five columns of four rows: cells 0 and 5 share a column, 0 and 4 a row.
    EXPECT_EQ(cell(*cargo, 0)->get_position().x, cell(*cargo, 5)->get_position().x);
    EXPECT_EQ(cell(*cargo, 0)->get_position().y, cell(*cargo, 4)->get_position().y);
    // Rows run downwards: cell 4 ends row 0 and cell 5 opens row 1, so its y is greater.
    EXPECT_LT(cell(*cargo, 4)->get_position().y, cell(*cargo, 5)->get_position().y);
    // 15 divided by 5 is 3 with no remainder, so cell 15 opens the last row, in the same column as
    // cell 0.
    EXPECT_EQ(cell(*cargo, 15)->get_position().x, cell(*cargo, 0)->get_position().x);
    EXPECT_EQ(title(*cargo), "SHIP CARGO  0 / 20");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

// Records belong to the panel and not to the cells, so add_item works and reports success before
// any cell exists. Entering the tree builds the cells but does not copy the records into them.
TEST_F(CargoPanelTest, ReadyDoesNotPushRecordsStoredBeforehand) {
    // Built by hand because the add_cargo helper would put the panel into the tree before the two
    // items could be stored.
    auto* cargo = engine::make_object<VxCargoPanel>();
    cargo->set_name("CargoPanel");
    EXPECT_TRUE(cargo->add_item("fuel"));
    EXPECT_TRUE(cargo->add_item("ore"));
    root()->add_child(cargo);
    // Kept, but not shown until an operation refreshes.
    EXPECT_EQ(records_of(*cargo), (Records{{"fuel", 1}, {"ore", 1}}));
    EXPECT_EQ(cell(*cargo, 0)->get_item_id(), "");
    EXPECT_EQ(title(*cargo), "SHIP CARGO  0 / 20");
    // Copies the records into the cells and recounts the title, which goes from 0 to 2.
    cargo->refresh_slots();
    EXPECT_EQ(cell(*cargo, 0)->get_item_id(), "fuel");
    EXPECT_EQ(cell(*cargo, 1)->get_item_id(), "ore");
    EXPECT_EQ(title(*cargo), "SHIP CARGO  2 / 20");
}

// The result of add_item is checked together with the records, since a refusal has to leave the
// hold exactly as it was.
TEST_F(CargoPanelTest, AddItemStacksThenFillsTheFirstFreeRecord) {
    struct Case {
        const char* what;
        Records before;
        std::string key;
        bool stored;
        Records after;
    };
    Records full;
    // Twenty different keys with one unit each, so no record is free and "fuel" has no stack to
    // join.
    for (int i = 0; i < 20; ++i) full.emplace_back("item" + std::to_string(i), 1);
    Records full_after_fuel = full;
    // The whole hold is searched for a matching stack before a free record is taken. With record 0
    // free and ore in record 1, adding ore makes that stack 2 and leaves the gap, while adding
    // fuel fills record 0. The largest count, 2147483647, is the top of a 32-bit int, so one more
    // unit would overflow. That add is refused and does not open a second stack in a free record.
    const Case cases[] = {
        {"empty hold", {}, "fuel", true, {{"fuel", 1}}},
        {"same item stacks", {{"fuel", 1}}, "fuel", true, {{"fuel", 2}}},
        {"new item takes the next record", {{"fuel", 1}}, "ore", true, {{"fuel", 1}, {"ore", 1}}},
        {"stack found past a gap", {{"", 0}, {"ore", 1}}, "ore", true, {{"", 0}, {"ore", 2}}},
        {"new item fills the gap", {{"", 0}, {"ore", 1}}, "fuel", true, {{"fuel", 1}, {"ore", 1}}},
        {"capitals are another key", {{"fuel", 1}}, "FUEL", true, {{"fuel", 1}, {"FUEL", 1}}},
        {"trailing blank is another key", {{"fuel", 1}}, "fuel ", true, {{"fuel", 1}, {"fuel ", 1}}},
        {"unknown keys are stored too", {}, "crate", true, {{"crate", 1}}},
        {"large stacks still grow", {{"fuel", 2147483000}}, "fuel", true, {{"fuel", 2147483001}}},
        {"a stack stops at the largest count", {{"fuel", 2147483647}}, "fuel", false, {{"fuel", 2147483647}}},
        {"the empty id is refused", {{"fuel", 1}}, "", false, {{"fuel", 1}}},
        {"the empty id is refused by an empty hold", {}, "", false, {}},
        {"full hold refuses", full, "fuel", false, full},
    };
    VxCargoPanel* cargo = add_cargo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One panel serves the whole table. Without this reset, records left by a longer case
        // would survive under a shorter one, because fill writes just the records it is given.
        cargo->slots() = {};
        fill(*cargo, c.before);
        EXPECT_EQ(cargo->add_item(c.key), c.stored);
        EXPECT_EQ(records_of(*cargo), c.after);
    }
    // A full hold that holds the item still stacks it.
    cargo->slots() = {};
    fill(*cargo, full);
    // Having no free record matters just for new keys. item19 sits in record 19, the last one, so
    // this also shows that the search for a stack reaches the end of the hold.
    EXPECT_TRUE(cargo->add_item("item19"));
    EXPECT_EQ(cargo->slots()[19].quantity, 2);
}

// Valid indices run from 0 to 19, so -1 and 20 are the nearest values outside on either side.
// Cases that expect the start list back show that the call was ignored.
TEST_F(CargoPanelTest, RemoveClearAndSwapRewriteOnlyValidRecords) {
    enum class Op { Remove, Clear, Swap };
    struct Case {
        const char* what;
        Op op;
        int a;
        // The second index is read by the swap cases alone; the remove and clear rows pass 0 or a
        // negative filler-free value through the first one.
        int b;
        Records after;
    };
    // Three stacks of different sizes followed by free records, so a wrong index or a lost
    // quantity shows up in the comparison.
    const Records start{{"ore", 3}, {"fuel", 1}, {"ammo", 2}, {"", 0}, {"", 0}, {"", 0}};
    const Case cases[] = {
        {"remove from 3 leaves 2", Op::Remove, 0, 0, {{"ore", 2}, {"fuel", 1}, {"ammo", 2}}},
        {"remove the last unit frees", Op::Remove, 1, 0, {{"ore", 3}, {"", 0}, {"ammo", 2}}},
        {"remove from a free record", Op::Remove, 4, 0, start},
        {"remove at 20", Op::Remove, 20, 0, start},
        {"remove at -1", Op::Remove, -1, 0, start},
        {"clear a stack", Op::Clear, 0, 0, {{"", 0}, {"fuel", 1}, {"ammo", 2}}},
        {"clear at 20", Op::Clear, 20, 0, start},
        {"clear at -1", Op::Clear, -1, 0, start},
        {"move onto a free record", Op::Swap, 2, 5,
         {{"ore", 3}, {"fuel", 1}, {"", 0}, {"", 0}, {"", 0}, {"ammo", 2}}},
        {"two stacks trade places", Op::Swap, 0, 2, {{"ammo", 2}, {"fuel", 1}, {"ore", 3}}},
        {"same index", Op::Swap, 1, 1, start},
        {"source outside", Op::Swap, -1, 3, start},
        {"target outside", Op::Swap, 0, 20, start},
        {"both outside", Op::Swap, 20, 25, start},
    };
    VxCargoPanel* cargo = add_cargo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have moved a stack to record 5 or freed one, so the hold is
        // rebuilt from the same start.
        cargo->slots() = {};
        fill(*cargo, start);
        switch (c.op) {
            case Op::Remove: cargo->remove_item_at(c.a); break;
            case Op::Clear: cargo->clear_slot(c.a); break;
            // The source comes first and the target second. Dropping record 2 on record 5
            // exchanges the two, so ammo arrives at 5 and the free record goes back to 2.
            case Op::Swap: cargo->_on_slot_drop(c.a, c.b); break;
        }
        // records_of drops trailing free records, so the expected list is cut the same way.
        // Otherwise the rows that reuse start, with its three free records at the end, would not
        // match.
        Records expected = c.after;
        while (!expected.empty() && expected.back().first.empty()) expected.pop_back();
        EXPECT_EQ(records_of(*cargo), expected);
    }
}

// Because fill does not refresh, cell 0 stays empty until an operation does. That makes it the
// witness for whether a refresh happened.
TEST_F(CargoPanelTest, OperationsRefreshTheGridOnlyWhenTheyChangeSomething) {
    VxCargoPanel* cargo = add_cargo();
    fill(*cargo, {{"ore", 3}});  // stored behind the panel's back
    // These three calls are ignored for different reasons: an index past the end, a negative
    // index, and a source equal to its target.
    cargo->remove_item_at(20);
    cargo->clear_slot(-1);
    cargo->_on_slot_drop(0, 0);
    EXPECT_EQ(cell(*cargo, 0)->get_item_id(), "") << "no refresh for ignored input";
    // A removal from a free record still refreshes.
    cargo->remove_item_at(7);
    // The refresh covers the whole grid and not just record 7, so the ore stored in record 0
    // becomes visible now.
    EXPECT_EQ(cell(*cargo, 0)->get_item_id(), "ore");
    EXPECT_EQ(cell(*cargo, 0)->get_quantity(), 3);
}

TEST_F(CargoPanelTest, CellsShowRecordsWithCatalogueIconsAndTheTitleCountsThem) {
    VxCargoPanel* cargo = add_cargo();
    cargo->add_item("fuel");
    cargo->add_item("fuel");
    cargo->add_item("no_such_item");
    cargo->add_item("no_such_item");
    // The title counts occupied records and not units: four units in two stacks give 2.
    EXPECT_EQ(title(*cargo), "SHIP CARGO  2 / 20");
    // The pointer is read again after the removals below. This works because a refresh updates the
    // existing cells and does not rebuild them.
    VxInventorySlot* fuel = cell(*cargo, 0);
    EXPECT_EQ(fuel->get_quantity(), 2);
    EXPECT_EQ(fuel->get_texture(), load_trade_texture("res://resources/art/ui_icons/fuel_canister.png"));
    EXPECT_EQ(fuel->get_node_as<engine::Label>("Qty")->get_text(), "x2");
    VxInventorySlot* unknown = cell(*cargo, 1);
    EXPECT_EQ(unknown->get_item_id(), "no_such_item");
    EXPECT_FALSE(unknown->get_texture()) << "an unknown key shows no icon";
    // The badge depends on the quantity, here 2, and not on whether an icon was found.
    EXPECT_TRUE(unknown->get_node_as<engine::Label>("Qty")->is_visible());
    // The first removal takes the stack from 2 to 1, the second frees the record and so empties
    // the cell.
    cargo->remove_item_at(0);
    cargo->remove_item_at(0);
    EXPECT_EQ(fuel->get_item_id(), "");
    EXPECT_EQ(title(*cargo), "SHIP CARGO  1 / 20");
}

TEST_F(CargoPanelTest, TitleCountsOnlyRecordsPushedIntoACell) {
    VxCargoPanel* cargo = add_cargo();
    VxInventorySlot* gone = cell(*cargo, 1);
    // The cell is detached before it is freed, so the grid no longer lists it and its path finds
    // nothing at the next refresh.
    gone->get_parent()->remove_child(gone);
    gone->free();
    fill(*cargo, {{"fuel", 1}, {"ore", 2}, {"ammo", 1}});
    cargo->refresh_slots();
    // Three records are filled, but ore in record 1 has no cell to go to, so the count is 2.
    EXPECT_EQ(title(*cargo), "SHIP CARGO  2 / 20");
    EXPECT_EQ(cell(*cargo, 2)->get_item_id(), "ammo") << "the other cells are still updated";

    // Without a title the cells are still written.
    auto* title_label = cargo->get_node_as<engine::Label>("RootVBox/TitleMargin/Title");
    title_label->get_parent()->remove_child(title_label);
    title_label->free();
    cargo->add_item("shield");
    // Records 0 to 2 are taken, so shield lands in record 3. The missing cell does not shift the
    // pairing of records and cells.
    EXPECT_EQ(cell(*cargo, 1 + 2)->get_item_id(), "shield");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(CargoPanelTest, RightClickAsksToSellTheRecordsStack) {
    VxCargoPanel* cargo = add_cargo();
    SignalLog sales(*cargo, "sell_requested");
    // The stack sits in record 4 behind free ones, so the index in the signal cannot be confused
    // with a count of filled records.
    fill(*cargo, {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"ore", 3}});
    cargo->_on_slot_right_clicked(4);
    ASSERT_EQ(sales.count(), 1u);
    // The signal carries the item key and then the record index. The 4 is the index; the stack's
    // quantity, 3, is not sent.
    EXPECT_EQ(sales.calls()[0], (std::vector<engine::Variant>{"ore", 4}));
    EXPECT_EQ(cargo->slots()[4].quantity, 3) << "the panel itself sells nothing";
    // Record 0 is free, while 20 and -1 lie outside the hold. None of them adds a second signal.
    for (int index : {0, 20, -1}) cargo->_on_slot_right_clicked(index);
    EXPECT_EQ(sales.count(), 1u);
}

TEST_F(CargoPanelTest, StoreItemsDroppedOnCellsChangeNothing) {
    VxCargoPanel* cargo = add_cargo();
    SignalLog sales(*cargo, "sell_requested");
    fill(*cargo, {{"ore", 1}});
    const Records before = records_of(*cargo);
    // The pairs cover an occupied target with another item and with the same item, a free target,
    // indices outside the hold on both sides, and an empty item key.
    for (const auto& [item, target] : std::vector<std::pair<const char*, int>>{
             {"fuel", 0}, {"ore", 0}, {"fuel", 1}, {"fuel", 20}, {"fuel", -1}, {"", 3}}) {
        cargo->_on_vendor_drop(item, target);
    }
    EXPECT_EQ(sales.count(), 0u);
    EXPECT_EQ(records_of(*cargo), before);
}

TEST_F(CargoPanelTest, MissingArtAndFontsAreSkippedSilently) {
    // The empty project has to be mounted before the panel is added, so that the panel already
    // finds no art while it is built.
    mount_empty_project();
    VxCargoPanel* cargo = add_cargo();
    cargo->add_item("fuel");
    EXPECT_TRUE(cargo->get("theme_override_styles/panel").is_nil());
    EXPECT_FALSE(cell(*cargo, 0)->get_texture());
    // A missing icon does not stop the record from reaching its cell, so the item can still be
    // identified there.
    EXPECT_EQ(cell(*cargo, 0)->get_item_id(), "fuel");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
    EXPECT_THAT(out->warnings(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace vx::mockuptest
