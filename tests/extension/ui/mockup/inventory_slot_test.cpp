// One cell of the cargo grid: its built tree, its look per state, its drag
// payload and how it reads dropped data, and the right-click signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/scene/window.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/mockup/inventory_slot.hpp"
#include "extension/ui/mockup/trade_look.hpp"
#include "mockup_test.hpp"

namespace vx::mockuptest {
namespace {

// The expected colours of the three looks, a background and a border for each. They are compared
// exactly with what the cell applies, so a change of the cell's palette has to be repeated here.
constexpr engine::Color kEmptyBg{0.08f, 0.10f, 0.14f, 0.85f};
constexpr engine::Color kEmptyBorder{0.25f, 0.30f, 0.38f, 0.60f};
constexpr engine::Color kFilledBg{0.10f, 0.13f, 0.18f, 0.90f};
constexpr engine::Color kFilledBorder{0.35f, 0.45f, 0.55f, 0.80f};
// The hover pair wins over both others, so a hovered cell looks the same whether it is empty or
// filled.
constexpr engine::Color kHoveredBg{0.12f, 0.18f, 0.25f, 0.95f};
constexpr engine::Color kHoveredBorder{0.0f, 0.55f, 0.85f, 0.90f};

// Loads through the same helper that the cargo panel test compares its icons with, so callers just
// name the file.
engine::Ref<engine::Texture2D> icon(const char* file) {
    return load_trade_texture(std::string("res://resources/art/ui_icons/") + file);
}

// Reads the style back through the property path of the override. The result is an empty reference
// when the override holds something other than a flat style box, so tests assert it where a
// missing style is likely to be the failure.
engine::Ref<engine::StyleBoxFlat> panel_style(const VxInventorySlot& slot) {
    return engine::Ref<engine::StyleBoxFlat>(engine::cast_to<engine::StyleBoxFlat>(
        slot.get("theme_override_styles/panel").get_object()));
}

// Builds a payload with just the named keys, so a case can leave one out and test how the cell
// deals with its absence.
engine::Dictionary dict(std::initializer_list<std::pair<const char*, engine::Variant>> entries) {
    engine::Dictionary data;
    for (const auto& [key, value] : entries) data.set(key, value);
    return data;
}

class InventorySlotTest : public MockupTest {
  protected:
    // The cell is moved away from the origin so that a point such as (5, 5) lies outside it. The
    // frame then runs before a test sends any input.
    VxInventorySlot* add_slot(std::int32_t index = 0) {
        auto* slot = add<VxInventorySlot>("Slot");
        slot->set_slot_index(index);
        slot->set_position({100.0f, 100.0f});
        frame();
        return slot;
    }
    engine::TextureRect* icon_of(VxInventorySlot& slot) {
        return slot.get_node_as<engine::TextureRect>("Margin/Icon");
    }
    engine::Label* badge_of(VxInventorySlot& slot) { return slot.get_node_as<engine::Label>("Qty"); }
};

// The children are checked by index as well as by name, and the later helpers depend on the names:
// Margin/Icon for the picture and Qty for the badge.
TEST_F(InventorySlotTest, ReadyBuildsTheCellWithItsSettings) {
    VxInventorySlot* slot = add_slot();
    EXPECT_EQ(slot->get_custom_minimum_size(), engine::Vector2(56.0f, 56.0f));
    // The cell takes the mouse itself while the margin, the icon and the badge ignore it. If one
    // of these children stopped the mouse, presses and hovering over it would not reach the cell.
    EXPECT_EQ(slot->get_mouse_filter(), engine::Control::MOUSE_FILTER_STOP);
    ASSERT_EQ(slot->get_child_count(), 2);

    auto* margin = engine::cast_to<engine::MarginContainer>(slot->get_child(0));
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->get_name(), "Margin");
    EXPECT_EQ(margin->get_anchors_preset(), 15);
    EXPECT_EQ(margin->get_mouse_filter(), engine::Control::MOUSE_FILTER_IGNORE);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        EXPECT_EQ(margin->get(std::string("theme_override_constants/") + side), engine::Variant(4))
            << side;
    }
    engine::TextureRect* picture = icon_of(*slot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->get_expand_mode(), 1);
    EXPECT_EQ(picture->get_stretch_mode(), 5);
    EXPECT_EQ(picture->get_mouse_filter(), engine::Control::MOUSE_FILTER_IGNORE);
    EXPECT_EQ(picture->get_h_size_flags(), 3);
    EXPECT_EQ(picture->get_v_size_flags(), 3);

    engine::Label* badge = engine::cast_to<engine::Label>(slot->get_child(1));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->get_name(), "Qty");
    EXPECT_EQ(badge->get_anchors_preset(), 15);
    EXPECT_EQ(badge->get_horizontal_alignment(), 2);
    EXPECT_EQ(badge->get_vertical_alignment(), 2);
    EXPECT_EQ(badge->get_mouse_filter(), engine::Control::MOUSE_FILTER_IGNORE);
    EXPECT_EQ(badge->get("theme_override_font_sizes/font_size"), engine::Variant(9));
    EXPECT_EQ(badge->get("theme_override_colors/font_color"),
              engine::Variant(engine::Color{0.9f, 0.85f, 0.6f, 1.0f}));
    EXPECT_EQ(badge->get("theme_override_colors/font_shadow_color"),
              engine::Variant(engine::Color{0.0f, 0.0f, 0.0f, 0.8f}));
    // A new cell has quantity 0, and the badge needs more than 1 to show.
    EXPECT_FALSE(badge->is_visible());

    // The handlers are connected by name, so renaming one of them means changing the connection
    // and this check too.
    EXPECT_TRUE(slot->is_connected("mouse_entered", engine::Callable(slot, "_on_mouse_entered")));
    EXPECT_TRUE(slot->is_connected("mouse_exited", engine::Callable(slot, "_on_mouse_exited")));
    // The closing refresh already shows the empty style.
    const auto style = panel_style(*slot);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->get_bg_color(), kEmptyBg);
    EXPECT_EQ(style->get_border_color(), kEmptyBorder);
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(InventorySlotTest, SlotStylesShareTheirShape) {
    // The style is made without a cell, so its shape can be checked apart from any state. The two
    // colours are its sole inputs.
    const auto style = VxInventorySlot::make_slot_style(kFilledBg, kFilledBorder);
    EXPECT_EQ(style->get_bg_color(), kFilledBg);
    EXPECT_EQ(style->get_border_color(), kFilledBorder);
    // The four sides are checked one by one, since width, radius and margin are stored per side
    // and one could be missed.
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(style->get_border_width(side), 1);
        EXPECT_EQ(style->get_corner_radius(side), 3);
        EXPECT_FLOAT_EQ(style->get_content_margin(side), 2.0f);
    }
}

// The cases share one cell, so each look must also undo the one before it. The row without a
// texture, for example, has to hide the icon that the earlier rows showed.
TEST_F(InventorySlotTest, LookFollowsItemQuantityTextureAndHover) {
    struct Case {
        const char* item;
        std::int32_t quantity;
        bool with_texture;
        bool hovered;
        engine::Color background;
        engine::Color border;
        bool icon_visible;
        std::optional<std::string> badge;  // shown text; nullopt: hidden
    };
    // Three rules are combined here. The style follows hovering first and then whether there is an
    // item. The icon shows when a texture was given. The badge shows from a quantity of 2 upwards,
    // as "x" and the number, so 1, 0 and -4 hide it while 12345 is written in full without
    // grouping.
    const Case cases[] = {
        {"fuel", 1, true, false, kFilledBg, kFilledBorder, true, std::nullopt},
        {"fuel", 2, true, false, kFilledBg, kFilledBorder, true, "x2"},
        {"fuel", 0, true, false, kFilledBg, kFilledBorder, true, std::nullopt},
        {"fuel", -4, true, false, kFilledBg, kFilledBorder, true, std::nullopt},
        {"fuel", 12345, false, false, kFilledBg, kFilledBorder, false, "x12345"},
        {"", 0, false, false, kEmptyBg, kEmptyBorder, false, std::nullopt},
        {"fuel", 3, true, true, kHoveredBg, kHoveredBorder, true, "x3"},
        {"", 0, false, true, kHoveredBg, kHoveredBorder, false, std::nullopt},
    };
    VxInventorySlot* slot = add_slot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " x" + std::to_string(c.quantity) +
                     (c.hovered ? " hovered" : ""));
        // The handlers are called directly, so no pointer has to be moved. The hover state is set
        // first and must survive set_item, which restyles the cell.
        if (c.hovered) {
            slot->_on_mouse_entered();
        } else {
            slot->_on_mouse_exited();
        }
        // A null texture is valid input and means that the item has no picture.
        slot->set_item(c.item, c.quantity, c.with_texture ? icon("fuel_canister.png") : nullptr);
        const auto style = panel_style(*slot);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->get_bg_color(), c.background);
        EXPECT_EQ(style->get_border_color(), c.border);
        EXPECT_EQ(icon_of(*slot)->is_visible(), c.icon_visible);
        EXPECT_EQ(badge_of(*slot)->is_visible(), c.badge.has_value());
        // The text is compared just when the badge is shown, because a hidden badge may still hold
        // the text of an earlier case.
        if (c.badge) {
            EXPECT_EQ(badge_of(*slot)->get_text(), *c.badge);
        }
    }
}

TEST_F(InventorySlotTest, ClearingHidesIconAndBadgeButKeepsIndexAndOldTexture) {
    VxInventorySlot* slot = add_slot(7);
    const auto texture = icon("raw_ore.png");
    // Without this the later comparison with the icon's texture could pass with both sides null.
    ASSERT_TRUE(texture);
    slot->set_item("ore", 5, texture);
    slot->clear_item();
    EXPECT_EQ(slot->get_item_id(), "");
    EXPECT_EQ(slot->get_quantity(), 0);
    // The cell drops its own texture reference, while the child that draws the icon still holds
    // one, as the check further down shows.
    EXPECT_FALSE(slot->get_texture());
    // The index is the cell's place in the grid and not part of the item, so clearing must leave
    // it alone.
    EXPECT_EQ(slot->get_slot_index(), 7);
    EXPECT_EQ(panel_style(*slot)->get_bg_color(), kEmptyBg);
    // Hidden, not emptied: the icon and the badge keep what they showed.
    EXPECT_FALSE(icon_of(*slot)->is_visible());
    EXPECT_EQ(icon_of(*slot)->get_texture(), texture);
    EXPECT_FALSE(badge_of(*slot)->is_visible());
    EXPECT_EQ(badge_of(*slot)->get_text(), "x5");
}

TEST_F(InventorySlotTest, MouseOverFollowsThePointer) {
    VxInventorySlot* slot = add_slot();
    slot->set_item("fuel", 1, icon("fuel_canister.png"));
    // This goes through simulated input and not through the handlers, so it also proves that the
    // mouse signals reach them.
    input->hover(center_of(*slot));
    EXPECT_TRUE(slot->is_hovered());
    EXPECT_EQ(panel_style(*slot)->get_bg_color(), kHoveredBg);
    input->hover({5.0f, 5.0f});
    EXPECT_FALSE(slot->is_hovered());
    // Leaving restores the look that the content calls for. The item is still there, so that is
    // the filled style and not the empty one.
    EXPECT_EQ(panel_style(*slot)->get_bg_color(), kFilledBg);
}

TEST_F(InventorySlotTest, FilledBeforeEnteringTheTreeShowsOnReady) {
    auto* slot = engine::make_object<VxInventorySlot>();
    slot->set_item("fuel", 4, icon("fuel_canister.png"));
    // Off the tree nothing is built or styled yet; the fields are kept.
    EXPECT_EQ(slot->get_child_count(), 0);
    // No style is applied outside the tree, so the override still reads as nil although an item is
    // already set.
    EXPECT_TRUE(slot->get("theme_override_styles/panel").is_nil());
    EXPECT_EQ(slot->get_quantity(), 4);
    // Entering the tree builds the children and then shows the stored fields, so no second
    // set_item is needed.
    root()->add_child(slot);
    EXPECT_EQ(panel_style(*slot)->get_bg_color(), kFilledBg);
    EXPECT_TRUE(icon_of(*slot)->is_visible());
    EXPECT_EQ(badge_of(*slot)->get_text(), "x4");

    // Taken out of the tree again, it stores changes without showing them.
    root()->remove_child(slot);
    // The children still exist at this point, so the missing update comes from the cell being
    // outside the tree and not from absent nodes.
    slot->clear_item();
    EXPECT_EQ(badge_of(*slot)->get_text(), "x4");
    EXPECT_TRUE(badge_of(*slot)->is_visible());
    // Once removed, the cell no longer belongs to the root, so the test has to free it itself.
    slot->free();
}

// The payload is the contract between the cell where a drag starts and the one that receives it:
// _drop_data reads source, slot_index and item_id back by these names.
TEST_F(InventorySlotTest, DragFromAFilledCellCarriesTheFourKeysInOrder) {
    VxInventorySlot* slot = add_slot(3);
    slot->set_item("ammo", 6, icon("ammo_crate.png"));
    const engine::Vector2 from = center_of(*slot);
    input->press(from);
    // A press alone starts no drag. Moving 40 units with the button held is enough to make it one.
    input->move(from + engine::Vector2(40.0f, 0.0f));
    ASSERT_TRUE(root()->gui_is_dragging());
    const engine::Variant data = root()->gui_get_drag_data();
    // The pointer refers into data, so data has to stay alive as long as the payload is read.
    const auto* payload = data.get_if<engine::Dictionary>();
    ASSERT_NE(payload, nullptr);
    const engine::Array keys = payload->keys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], engine::Variant("source"));
    EXPECT_EQ(keys[1], engine::Variant("slot_index"));
    EXPECT_EQ(keys[2], engine::Variant("item_id"));
    EXPECT_EQ(keys[3], engine::Variant("quantity"));
    // The source "cargo" makes the receiving cell treat the drop as a move within the hold; a
    // store item carries "vendor" instead.
    EXPECT_EQ(payload->get("source"), engine::Variant("cargo"));
    EXPECT_EQ(payload->get("slot_index"), engine::Variant(3));
    EXPECT_EQ(payload->get("item_id"), engine::Variant("ammo"));
    EXPECT_EQ(payload->get("quantity"), engine::Variant(6));
    // The drag itself moves nothing.
    EXPECT_EQ(slot->get_item_id(), "ammo");
    EXPECT_EQ(slot->get_quantity(), 6);
    // Released well away from the cell, so the drag ends without a drop on it.
    input->release_at({600.0f, 600.0f});
    EXPECT_FALSE(root()->gui_is_dragging());
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(InventorySlotTest, DragFromAnEmptyCellStartsNothing) {
    VxInventorySlot* slot = add_slot();
    const engine::Vector2 from = center_of(*slot);
    input->press(from);
    // The same gesture that starts a drag on a filled cell, so the missing item is the one
    // difference.
    input->move(from + engine::Vector2(40.0f, 0.0f));
    EXPECT_FALSE(root()->gui_is_dragging());
    input->release();
    // A nil payload is how the cell declines a drag. The direct call confirms that the refusal
    // comes from the cell itself.
    EXPECT_TRUE(slot->_get_drag_data({}).is_nil());
}

TEST_F(InventorySlotTest, AcceptsOnlyDictionariesFromCargoOrVendor) {
    struct Case {
        const char* what;
        engine::Variant data;
        bool accepted;
    };
    // Holds the accepted word inside the wrong container, to show that the payload's type is
    // checked and not just its content.
    engine::Array array;
    array.push_back("cargo");
    // The source has to be a string and match exactly, capitals included. Nothing else is required
    // at this stage: a cargo payload without a slot index is accepted here and dealt with when it
    // is dropped.
    const Case cases[] = {
        {"cargo", dict({{"source", "cargo"}}), true},
        {"vendor", dict({{"source", "vendor"}}), true},
        {"other text", dict({{"source", "hangar"}}), false},
        {"capitals", dict({{"source", "Cargo"}}), false},
        {"number", dict({{"source", 1}}), false},
        {"bool", dict({{"source", true}}), false},
        {"no source", dict({{"item_id", "fuel"}}), false},
        {"array", array, false},
        {"plain string", engine::Variant("cargo"), false},
        {"nil", engine::Variant(), false},
    };
    VxInventorySlot* slot = add_slot();
    for (const Case& c : cases) {
        EXPECT_EQ(slot->_can_drop_data({}, c.data), c.accepted) << c.what;
    }
}

TEST_F(InventorySlotTest, DropsAreReadDefensivelyAndReportedWithTheCellsIndex) {
    // Kept as 64-bit values so that kBig + 1 and kSmall - 1 can be formed without overflow.
    constexpr std::int64_t kBig = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kSmall = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        engine::Variant data;
        // Both lists hold the expected signal arguments in order: first what was dragged, then the
        // index of the receiving cell.
        std::vector<engine::Variant> slot_drop;    // empty: not emitted
        std::vector<engine::Variant> vendor_drop;  // empty: not emitted
    };
    // A slot index that is missing, not an integer or outside 32 bits is reported as -1, which the
    // cargo panel ignores as a source. The value 2^32 + 3 matters because plain narrowing would
    // turn it into 3, a valid record. Integers that fit pass unchanged, even -9, so checking them
    // against the hold's size is left to the receiver. A vendor item that is missing or not text
    // becomes an empty key, and its quantity is not passed on.
    const Case cases[] = {
        {"cargo from 3", dict({{"source", "cargo"}, {"slot_index", 3}}), {3, 5}, {}},
        {"cargo without index", dict({{"source", "cargo"}}), {-1, 5}, {}},
        {"cargo index float", dict({{"source", "cargo"}, {"slot_index", 3.0}}), {-1, 5}, {}},
        {"cargo index text", dict({{"source", "cargo"}, {"slot_index", "3"}}), {-1, 5}, {}},
        {"cargo index bool", dict({{"source", "cargo"}, {"slot_index", true}}), {-1, 5}, {}},
        {"cargo index above int32", dict({{"source", "cargo"}, {"slot_index", kBig + 1}}), {-1, 5}, {}},
        {"cargo index below int32", dict({{"source", "cargo"}, {"slot_index", kSmall - 1}}), {-1, 5}, {}},
        {"cargo index 2^32 + 3", dict({{"source", "cargo"}, {"slot_index", (std::int64_t{1} << 32) + 3}}), {-1, 5}, {}},
        {"cargo index int32 max", dict({{"source", "cargo"}, {"slot_index", kBig}}), {kBig, 5}, {}},
        {"cargo negative index", dict({{"source", "cargo"}, {"slot_index", -9}}), {-9, 5}, {}},
        {"cargo onto itself", dict({{"source", "cargo"}, {"slot_index", 5}}), {}, {}},
        {"vendor fuel", dict({{"source", "vendor"}, {"item_id", "fuel"}, {"quantity", 0}}), {}, {"fuel", 5}},
        {"vendor without item", dict({{"source", "vendor"}}), {}, {"", 5}},
        {"vendor item number", dict({{"source", "vendor"}, {"item_id", 7}}), {}, {"", 5}},
        {"unknown source", dict({{"source", "hangar"}, {"slot_index", 1}}), {}, {}},
        {"number source", dict({{"source", 0}, {"slot_index", 1}}), {}, {}},
        {"not a dictionary", engine::Variant("cargo"), {}, {}},
    };
    // Index 5 is the second argument of both signals. It also makes the payload with slot index 5
    // a drop of the cell onto itself, which emits nothing.
    VxInventorySlot* slot = add_slot(5);
    SignalLog slot_drops(*slot, "slot_drop_received");
    SignalLog vendor_drops(*slot, "vendor_drop_received");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The logs gather calls over the life of the cell, so they are emptied to make the counts
        // below belong to one case.
        slot_drops.clear();
        vendor_drops.clear();
        slot->_drop_data({}, c.data);
        // Both signals are checked in each case, so a cargo drop that also reported a vendor drop
        // would fail.
        if (c.slot_drop.empty()) {
            EXPECT_EQ(slot_drops.count(), 0u);
        } else {
            ASSERT_EQ(slot_drops.count(), 1u);
            EXPECT_EQ(slot_drops.calls()[0], c.slot_drop);
        }
        if (c.vendor_drop.empty()) {
            EXPECT_EQ(vendor_drops.count(), 0u);
        } else {
            ASSERT_EQ(vendor_drops.count(), 1u);
            EXPECT_EQ(vendor_drops.calls()[0], c.vendor_drop);
        }
    }
    // The cell itself never changes in reply to a drop.
    EXPECT_EQ(slot->get_item_id(), "");
}

TEST_F(InventorySlotTest, RightPressOnAFilledCellEmitsOnce) {
    VxInventorySlot* slot = add_slot(4);
    SignalLog clicks(*slot, "slot_right_clicked");
    const engine::Vector2 at = center_of(*slot);

    // The cell is still empty here, so this full click proves that the silence comes from the
    // missing item and not from the button.
    input->click(at, engine::MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(clicks.count(), 0u) << "an empty cell stays silent";

    // No texture is given: the item key alone makes the cell count as filled for clicks.
    slot->set_item("ore", 2, nullptr);
    // Press and release are sent apart to show that the signal belongs to the press. With a single
    // click the two could not be told apart.
    input->press(at, engine::MOUSE_BUTTON_RIGHT);
    ASSERT_EQ(clicks.count(), 1u);
    // The one argument is the cell's slot index, which the cargo panel's right-click handler takes
    // to find the record.
    EXPECT_EQ(clicks.calls()[0], std::vector<engine::Variant>{4});
    input->release(engine::MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(clicks.count(), 1u) << "the release emits nothing";
    input->click(at, engine::MOUSE_BUTTON_LEFT);
    input->click(at, engine::MOUSE_BUTTON_MIDDLE);
    EXPECT_EQ(clicks.count(), 1u) << "other buttons emit nothing";
}

}  // namespace
}  // namespace vx::mockuptest
