/*
 * Keeps the cargo records and shows them through a grid of cells built in code. The cells report
 * drags and right clicks as signals; the handlers here change the records or pass on a sale
 * request, and refresh_slots then rewrites the cells and the title from the records. Cell i stands
 * for record i throughout. A right click alone changes no record: whoever receives sell_requested
 * has to do that.
 */
#include "extension/ui/mockup/cargo_panel.hpp"

#include <limits>

#include <fmt/format.h>

#include <utility>

#include "engine/gui/box_container.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/object/object.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/mockup/inventory_slot.hpp"
#include "extension/ui/mockup/mock_item_def.hpp"
#include "extension/ui/mockup/trade_look.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// These paths repeat the node names given in _ready. If only one side is renamed, the lookup finds
// no node and refresh_slots leaves that part of the panel as it was.
constexpr const char* kTitlePath = "RootVBox/TitleMargin/Title";
// The cell index is appended, so record 7 is shown by the node
// RootVBox/Scroll/GridMargin/Grid/Slot7.
constexpr const char* kCellPathPrefix = "RootVBox/Scroll/GridMargin/Grid/Slot";
constexpr engine::Color kTitleColor{0.0f, 0.667f, 1.0f, 1.0f};
constexpr engine::Color kHintColor{0.5f, 0.5f, 0.5f, 0.7f};

void set_margins(engine::MarginContainer& margin, int left, int top, int right, int bottom) {
    // A negative value leaves that side to the theme.
    const std::pair<const char*, int> sides[] = {
        {"margin_left", left}, {"margin_top", top}, {"margin_right", right}, {"margin_bottom", bottom}};
    // With 8, 6, 8, -1 three overrides are written and margin_bottom is left alone. Zero is
    // written as a real margin of 0.
    for (const auto& [side, value] : sides) {
        if (value >= 0) margin.set(fmt::format("theme_override_constants/{}", side), value);
    }
}

}  // namespace

void VxCargoPanel::_ready() {
    set_custom_minimum_size({320.0f, 400.0f});
    apply_trade_panel_frame(*this);

    auto* root = engine::make_object<engine::VBoxContainer>();
    root->set_name("RootVBox");
    root->set_anchors_preset(PRESET_FULL_RECT);

    auto* title_margin = engine::make_object<engine::MarginContainer>();
    title_margin->set_name("TitleMargin");
    set_margins(*title_margin, 8, 6, 8, -1);
    auto* title = engine::make_object<engine::Label>();
    title->set_name("Title");
    // The 20 is written out here and has to agree with kSlotCount, from which refresh_slots takes
    // the number later.
    title->set_text("SHIP CARGO  0 / 20");
    style_trade_label(*title, 12, kTitleColor, true);
    title_margin->add_child(title);
    root->add_child(title_margin);

    auto* separator = engine::make_object<engine::HSeparator>();
    separator->set_modulate({0.3f, 0.4f, 0.5f, 0.6f});
    root->add_child(separator);

    auto* scroll = engine::make_object<engine::ScrollContainer>();
    scroll->set_name("Scroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::SCROLL_MODE_DISABLED);
    auto* grid_margin = engine::make_object<engine::MarginContainer>();
    grid_margin->set_name("GridMargin");
    set_margins(*grid_margin, 8, 6, 8, -1);
    auto* grid = engine::make_object<engine::GridContainer>();
    grid->set_name("Grid");
    // Five cells of at least 56 with four gaps of 4 need 296, and the side margins of 8 bring that
    // to 312, within the panel's minimum width of 320 before its own frame is counted.
    grid->set_columns(5);
    grid->set("theme_override_constants/h_separation", 4);
    grid->set("theme_override_constants/v_separation", 4);
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        auto* cell = engine::make_object<VxInventorySlot>();
        // The cell sends this number with its signals and the handlers use it as a record index,
        // so it has to match the number in the node name.
        cell->set_slot_index(i);
        cell->set_name(fmt::format("Slot{}", i));
        // The handlers are named as text, so each name has to be bound in _bind_methods for the
        // connection to reach it.
        cell->connect("slot_right_clicked", engine::Callable(this, "_on_slot_right_clicked"));
        cell->connect("slot_drop_received", engine::Callable(this, "_on_slot_drop"));
        cell->connect("vendor_drop_received", engine::Callable(this, "_on_vendor_drop"));
        grid->add_child(cell);
    }
    grid_margin->add_child(grid);
    scroll->add_child(grid_margin);
    root->add_child(scroll);

    auto* hint_margin = engine::make_object<engine::MarginContainer>();
    set_margins(*hint_margin, 8, -1, -1, 4);
    auto* hint = engine::make_object<engine::Label>();
    hint->set_name("Hint");
    hint->set_text("Right-click to sell  |  Drag to rearrange");
    style_trade_label(*hint, 8, kHintColor, false);
    hint_margin->add_child(hint);
    root->add_child(hint_margin);

    // The whole tree enters at once; each cell's own ready step runs here.
    // The records are not pushed: the cells start empty and the title keeps
    // its first text until an operation refreshes.
    add_child(root);
}

// Looks through all records for the item's stack before it looks for a free one, so a unit joins
// the stack in record 5 even when record 0 is free.
bool VxCargoPanel::add_item(const engine::String& item_id) {
    if (item_id.empty()) return false;
    for (CargoSlot& record : slots_) {
        if (!record.is_free() && record.item_id == item_id) {
            // A full stack takes no more rather than wrap round; the
            // caller pays the purchase back.
            if (record.quantity == std::numeric_limits<std::int32_t>::max()) return false;
            // A stack of 3 becomes 4 in place; the return here keeps the second loop from storing
            // the same unit again.
            ++record.quantity;
            refresh_slots();
            return true;
        }
    }
    for (CargoSlot& record : slots_) {
        if (record.is_free()) {
            record.item_id = item_id;
            record.quantity = 1;
            refresh_slots();
            return true;
        }
    }
    return false;
}

void VxCargoPanel::remove_item_at(std::int32_t slot_index) {
    if (!is_slot_index(slot_index)) return;
    CargoSlot& record = slots_[static_cast<std::size_t>(slot_index)];
    // The last unit resets the whole record, because a free record is known by its empty key: 3
    // becomes 2, but 1 becomes an empty key with quantity 0. A record that is already free stays
    // so.
    if (record.quantity < 2) {
        record = CargoSlot{};
    } else {
        --record.quantity;
    }
    refresh_slots();
}

void VxCargoPanel::clear_slot(std::int32_t slot_index) {
    if (!is_slot_index(slot_index)) return;
    // Key and quantity are reset together, so no count is left behind under an empty key.
    slots_[static_cast<std::size_t>(slot_index)] = CargoSlot{};
    refresh_slots();
}

// The indices are checked before use because the source comes from a drag payload, where an
// unreadable index arrives as -1.
void VxCargoPanel::_on_slot_drop(std::int32_t source_slot, std::int32_t target_slot) {
    if (!is_slot_index(source_slot) || !is_slot_index(target_slot) || source_slot == target_slot) {
        return;
    }
    // Whole records change places, so one step covers both cases: dropping record 2 on a free
    // record 9 moves the stack and frees 2, and dropping it on a filled one exchanges them. Stacks
    // are not merged.
    std::swap(slots_[static_cast<std::size_t>(source_slot)],
              slots_[static_cast<std::size_t>(target_slot)]);
    refresh_slots();
}

// Only asks for a sale and leaves the record as it is. The signal carries the index as well as the
// key, so the receiver can name the exact record to remove_item_at or clear_slot.
void VxCargoPanel::_on_slot_right_clicked(std::int32_t slot_index) {
    if (!is_slot_index(slot_index)) return;
    // A copy: the coordinator rewrites the record while the signal runs.
    const engine::String item_id = slots_[static_cast<std::size_t>(slot_index)].item_id;
    // A free record has an empty key, so there is nothing to sell.
    if (item_id.empty()) return;
    emit_signal("sell_requested", item_id, slot_index);
}

void VxCargoPanel::_on_vendor_drop(const engine::String& /*item_id*/,
                                   std::int32_t /*target_slot*/) {
    // A store item dropped on a cell changes nothing and emits nothing:
    // buying goes through the vendor's Buy buttons, which check and take the
    // price before anything is stored, and sell_requested carries a record
    // index, which a store item does not have.
}

// Works in one direction, from records to cells. A change made outside the tree stays in the
// records and shows at the next refresh inside it.
void VxCargoPanel::refresh_slots() {
    if (!is_inside_tree()) return;
    int shown_filled = 0;
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        auto* cell =
            find_ui_node<VxInventorySlot>(*this, fmt::format("{}{}", kCellPathPrefix, i));
        // A missing cell is passed over and its record is not counted in the title, but the other
        // cells are still updated.
        if (!cell) continue;
        const CargoSlot& record = slots_[static_cast<std::size_t>(i)];
        if (record.is_free()) {
            cell->clear_item();
            continue;
        }
        // Stays null for an item the catalogue does not know. The cell still gets the key and
        // quantity, so it can be dragged and sold, only without an icon.
        engine::Ref<engine::Texture2D> icon;
        if (const MockItemDef* def = mock_item_def(record.item_id)) {
            icon = load_trade_texture(engine::String(def->icon_path));
        }
        cell->set_item(record.item_id, record.quantity, icon);
        ++shown_filled;
    }
    if (auto* title = find_ui_node<engine::Label>(*this, kTitlePath)) {
        // Twelve filled cells give "SHIP CARGO  12 / 20". Units do not matter: a stack of 50
        // counts as one.
        title->set_text(fmt::format("SHIP CARGO  {} / {}", shown_filled, kSlotCount));
    }
}

// The handler names bound here are the texts that _ready passes to engine::Callable, so both
// places have to change together.
void VxCargoPanel::_bind_methods(engine::ClassBuilder<VxCargoPanel>& c) {
    c.doc("Cargo grid panel. Shows a grid of inventory slots representing the ship's cargo hold. "
          "Supports drag-and-drop rearranging and receiving items from the vendor panel.");
    c.method("add_item", &VxCargoPanel::add_item, {"item_id"})
        .doc("Called by the parent mockup scene when the vendor emits item_purchased.");
    c.method("remove_item_at", &VxCargoPanel::remove_item_at, {"slot_index"})
        .doc("Remove an item from a specific slot (sell or drag-out).");
    c.method("clear_slot", &VxCargoPanel::clear_slot, {"slot_index"}).doc("Clear a slot entirely.");
    c.method("_on_slot_right_clicked", &VxCargoPanel::_on_slot_right_clicked, {"slot_index"});
    c.method("_on_slot_drop", &VxCargoPanel::_on_slot_drop, {"source_slot", "target_slot"});
    c.method("_on_vendor_drop", &VxCargoPanel::_on_vendor_drop, {"item_id", "target_slot"});
    // Variants hold integers in 64 bits, so the index is declared that wide although the panel
    // emits a 32-bit value.
    c.signal<engine::String, std::int64_t>("sell_requested", {"item_id", "slot_index"});
    c.virtual_method("_ready", &VxCargoPanel::_ready);
}

}  // namespace vx
