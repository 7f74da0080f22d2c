// What the trade mock-up's four classes show the engine: bases, members in
// registration order with parameter names, signals and documentation texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/doc_registry.hpp"
#include "mockup_test.hpp"

namespace vx::mockuptest {
namespace {

// Builds a parameter list as one line of "name: type" entries parted by ", ". Two entries give
// "at_position: Vector2, data: Variant"; an empty list gives an empty text, so a method without
// parameters reads "clear_item() -> ()".
std::string parameters(const std::vector<engine::ParameterDoc>& list) {
    std::string s;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The separator goes before an entry, not after it, so no trailing comma is left to upset
        // the exact comparison.
        if (i) s += ", ";
        s += list[i].name + ": " + list[i].type;
    }
    return s;
}

// One text per method, in the order of doc.methods. The tests match the result with ElementsAre,
// so a method that is added, dropped, renamed or moved fails them, and so does a changed parameter
// name or type.
std::vector<std::string> methods(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::MethodDoc& m : doc.methods) {
        // The parentheses around the choice are needed: + binds tighter than ?:, so without them a
        // virtual method would yield the bare word "virtual " and lose its name and signature.
        out.push_back((m.is_virtual ? "virtual " : "") + m.name + "(" + parameters(m.parameters) +
                      ") -> " + m.return_type);
    }
    return out;
}

// Signals have no return type here, so a text ends at the closing parenthesis, unlike those of
// methods().
std::vector<std::string> signals(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::SignalDoc& s : doc.signals) out.push_back(s.name + "(" + parameters(s.parameters) + ")");
    return out;
}

using MockupRegistrationTest = MockupTest;
using ::testing::ElementsAre;

// Slot numbers are i32 in the methods but i64 in the signal arguments. Both spellings are part of
// what is checked, so changing the width on either side shows up here.
TEST_F(MockupRegistrationTest, InventorySlot) {
    const auto doc = engine::DocRegistry::get_class_doc("VxInventorySlot");
    // ASSERT ends the test when the class has no entry, because the lines below dereference doc.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "PanelContainer");
    // The whole text is compared as the registry stores it, with the apostrophe still written as
    // an entity.
    EXPECT_EQ(doc->description,
              "A single inventory grid cell. Shows an item icon and optional quantity badge. "
              "Supports Godot&#39;s built-in drag-and-drop as both source and target.");
    EXPECT_THAT(methods(*doc),
                ElementsAre("set_item(item_id: GString, quantity: i32, texture: Texture2D) -> ()",
                            "clear_item() -> ()", "get_item_id() -> GString", "get_quantity() -> i32",
                            "_on_mouse_entered() -> ()", "_on_mouse_exited() -> ()",
                            "get_slot_index() -> i32", "set_slot_index(value: i32) -> ()",
                            "virtual _ready() -> ()",
                            "virtual _gui_input(event: InputEvent) -> ()",
                            "virtual _get_drag_data(at_position: Vector2) -> Variant",
                            "virtual _can_drop_data(at_position: Vector2, data: Variant) -> bool",
                            "virtual _drop_data(at_position: Vector2, data: Variant) -> ()"));
    // A fatal check, since the next lines index the first property and must not run on an empty
    // list.
    ASSERT_EQ(doc->properties.size(), 1u);
    EXPECT_EQ(doc->properties[0].name, "slot_index");
    // The accessors are tied to the property by name, and both names also stand in the method list
    // above.
    EXPECT_EQ(doc->properties[0].getter, "get_slot_index");
    EXPECT_EQ(doc->properties[0].setter, "set_slot_index");
    EXPECT_THAT(signals(*doc),
                ElementsAre("slot_right_clicked(slot_index: i64)",
                            "slot_drop_received(source_slot: i64, target_slot: i64)",
                            "vendor_drop_received(item_id: GString, target_slot: i64)"));
}

TEST_F(MockupRegistrationTest, CargoPanel) {
    const auto doc = engine::DocRegistry::get_class_doc("VxCargoPanel");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "PanelContainer");
    EXPECT_THAT(doc->description, ::testing::HasSubstr("cargo hold"));
    EXPECT_THAT(methods(*doc),
                ElementsAre("add_item(item_id: GString) -> bool",
                            "remove_item_at(slot_index: i32) -> ()", "clear_slot(slot_index: i32) -> ()",
                            "_on_slot_right_clicked(slot_index: i32) -> ()",
                            "_on_slot_drop(source_slot: i32, target_slot: i32) -> ()",
                            "_on_vendor_drop(item_id: GString, target_slot: i32) -> ()",
                            "virtual _ready() -> ()"));
    // Indices 0, 1 and 2 are add_item, remove_item_at and clear_slot, in the order the list above
    // expects. A method registered ahead of them would shift these three checks as well.
    EXPECT_EQ(doc->methods[0].description,
              "Called by the parent mockup scene when the vendor emits item_purchased.");
    EXPECT_EQ(doc->methods[1].description, "Remove an item from a specific slot (sell or drag-out).");
    EXPECT_EQ(doc->methods[2].description, "Clear a slot entirely.");
    EXPECT_THAT(signals(*doc), ElementsAre("sell_requested(item_id: GString, slot_index: i64)"));
}

TEST_F(MockupRegistrationTest, VendorPanel) {
    const auto doc = engine::DocRegistry::get_class_doc("VxVendorPanel");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "PanelContainer");
    EXPECT_THAT(doc->description, ::testing::HasSubstr("triggers a sell"));
    EXPECT_THAT(methods(*doc),
                ElementsAre("get_credits() -> i64", "set_credits(value: i64) -> ()",
                            "add_credits(amount: i64) -> ()", "_on_buy_pressed(index: i32) -> ()",
                            "virtual _ready() -> ()",
                            "virtual _can_drop_data(at_position: Vector2, data: Variant) -> bool",
                            "virtual _drop_data(at_position: Vector2, data: Variant) -> ()"));
    // The credits are reachable through get_credits and set_credits alone; registering them as a
    // property too would fail here.
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_THAT(signals(*doc), ElementsAre("item_purchased(item_id: GString)",
                                           "item_sold(item_id: GString, from_slot: i64)"));
}

TEST_F(MockupRegistrationTest, TradeCoordinator) {
    const auto doc = engine::DocRegistry::get_class_doc("VxTradeCoordinator");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "Control");
    EXPECT_EQ(doc->description,
              "Coordinator node that wires vendor and cargo panels together. Place as a parent or "
              "sibling in the scene, with VendorPanel and CargoPanel as unique-named children "
              "accessible via [code]%[/code] paths.");
    // The three handlers take their slot as i32, while the panel signals that feed them declare
    // i64, so the engine's call has to convert the number on the way.
    EXPECT_THAT(methods(*doc),
                ElementsAre("_on_item_purchased(item_id: GString) -> ()",
                            "_on_sell_requested(item_id: GString, slot_index: i32) -> ()",
                            "_on_item_sold(item_id: GString, from_slot: i32) -> ()",
                            "virtual _ready() -> ()"));
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_TRUE(doc->signals.empty());
}

}  // namespace
}  // namespace vx::mockuptest
