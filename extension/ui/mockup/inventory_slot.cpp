/*
 * Shows one item stack as a grid cell and turns mouse input into signals. Setters and hover
 * handlers change the fields and then call refresh, which derives the whole look from them. In a
 * drag, the source cell packs its stack into a payload, the target cell accepts it by its source
 * text, and the drop becomes a signal with the target's index. The stack shown stays the same
 * until the owner calls set_item or clear_item.
 */
#include "extension/ui/mockup/inventory_slot.hpp"

#include <fmt/format.h>

#include "engine/gui/label.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/object/object.hpp"
#include "engine/text/font.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/mockup/inventory_drag_data.hpp"
#include "extension/ui/mockup/trade_look.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// Both paths repeat node names given in _ready; refresh finds the icon and the badge through them
// and skips one it cannot find.
constexpr const char* kIconPath = "Margin/Icon";
constexpr const char* kBadgePath = "Qty";

}  // namespace

// The sizes are fixed here and only the colours vary, so a switch between the three styles does
// not shift the cell's content.
engine::Ref<engine::StyleBoxFlat> VxInventorySlot::make_slot_style(engine::Color background,
                                                                   engine::Color border) {
    return make_trade_flat_style(background, border, 1, 3, 2.0f);
}

void VxInventorySlot::_ready() {
    // The three styles are made before the refresh that ends this method, since refresh sets no
    // style while the chosen one is null.
    style_empty_ = make_slot_style({0.08f, 0.10f, 0.14f, 0.85f}, {0.25f, 0.30f, 0.38f, 0.60f});
    style_filled_ = make_slot_style({0.10f, 0.13f, 0.18f, 0.90f}, {0.35f, 0.45f, 0.55f, 0.80f});
    style_hovered_ = make_slot_style({0.12f, 0.18f, 0.25f, 0.95f}, {0.0f, 0.55f, 0.85f, 0.90f});

    set_custom_minimum_size({56.0f, 56.0f});
    // The cell itself takes the mouse, while the margin, icon and badge inside ignore it. A child
    // that took it would receive the clicks and drags meant for the cell and could end its hover.
    set_mouse_filter(MOUSE_FILTER_STOP);

    auto* margin = engine::make_object<engine::MarginContainer>();
    margin->set_name("Margin");
    margin->set_anchors_preset(PRESET_FULL_RECT);
    margin->set_mouse_filter(MOUSE_FILTER_IGNORE);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        margin->set(fmt::format("theme_override_constants/{}", side), 4);
    }

    auto* icon = engine::make_object<engine::TextureRect>();
    icon->set_name("Icon");
    // The texture's own size does not count towards the minimum size, so a large icon is scaled
    // into the cell and cannot stretch the grid.
    icon->set_expand_mode(engine::TextureRect::EXPAND_IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::STRETCH_KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(MOUSE_FILTER_IGNORE);
    icon->set_h_size_flags(SIZE_EXPAND_FILL);
    icon->set_v_size_flags(SIZE_EXPAND_FILL);
    margin->add_child(icon);
    add_child(margin);

    auto* badge = engine::make_object<engine::Label>();
    badge->set_name("Qty");
    badge->set_anchors_preset(PRESET_FULL_RECT);
    badge->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_RIGHT);
    badge->set_vertical_alignment(engine::Label::VERTICAL_ALIGNMENT_BOTTOM);
    badge->set_mouse_filter(MOUSE_FILTER_IGNORE);
    badge->set("theme_override_font_sizes/font_size", 9);
    badge->set("theme_override_colors/font_color", engine::Color{0.9f, 0.85f, 0.6f, 1.0f});
    badge->set("theme_override_colors/font_shadow_color", engine::Color{0.0f, 0.0f, 0.0f, 0.8f});
    // Without the font the badge falls back to the one from the theme.
    if (const auto font = load_trade_asset(kTradeBoldFont).cast<engine::Font>()) {
        badge->set("theme_override_fonts/font", font);
    }
    // Hidden until refresh finds a quantity above 1.
    badge->set_visible(false);
    // Added after the margin, so the badge draws over the icon.
    add_child(badge);

    connect("mouse_entered", engine::Callable(this, "_on_mouse_entered"));
    connect("mouse_exited", engine::Callable(this, "_on_mouse_exited"));
    // An item set before the cell entered the tree was only stored in the fields; this call puts
    // it on screen.
    refresh();
}

void VxInventorySlot::refresh() {
    if (!is_inside_tree()) return;
    // Hover comes first, so an empty cell under the pointer also gets the hovered style. Otherwise
    // the item key alone decides between empty and filled.
    const engine::Ref<engine::StyleBoxFlat>& style =
        hovered_ ? style_hovered_ : (item_id_.empty() ? style_empty_ : style_filled_);
    if (style) set("theme_override_styles/panel", style);

    if (auto* icon = find_ui_node<engine::TextureRect>(*this, kIconPath)) {
        // Without a texture the icon is only hidden; it keeps the old one.
        if (texture_) icon->set_texture(texture_);
        icon->set_visible(static_cast<bool>(texture_));
    }
    if (auto* badge = find_ui_node<engine::Label>(*this, kBadgePath)) {
        // A single unit shows no badge: 1 hides it and 2 shows "x2".
        if (quantity_ > 1) {
            badge->set_text(fmt::format("x{}", quantity_));
            badge->set_visible(true);
        } else {
            badge->set_visible(false);
        }
    }
}

// The values are stored unchecked. With an empty key the cell counts as empty for its style,
// clicks and drags, even if a quantity is given.
void VxInventorySlot::set_item(const engine::String& item_id, std::int32_t quantity,
                               const engine::Ref<engine::Texture2D>& texture) {
    item_id_ = item_id;
    quantity_ = quantity;
    texture_ = texture;
    refresh();
}

// Each field drives its own part of the look: the key the style, the quantity the badge, the
// texture the icon. One left unreset would keep showing the old stack.
void VxInventorySlot::clear_item() {
    item_id_.clear();
    quantity_ = 0;
    texture_ = {};
    refresh();
}

void VxInventorySlot::_on_mouse_entered() {
    hovered_ = true;
    refresh();
}

void VxInventorySlot::_on_mouse_exited() {
    hovered_ = false;
    refresh();
}

void VxInventorySlot::_gui_input(const engine::Ref<engine::InputEvent>& event) {
    // The cast gives null for other kinds of event, such as mouse motion, which are dropped here.
    const auto button = event.cast<engine::InputEventMouseButton>();
    if (!button || button->get_button_index() != engine::MOUSE_BUTTON_RIGHT) return;
    // Only the press counts; the release arrives as a second event and would otherwise report the
    // same click again.
    if (!button->is_pressed() || item_id_.empty()) return;
    emit_signal("slot_right_clicked", slot_index_);
}

engine::Variant VxInventorySlot::_get_drag_data(engine::Vector2 /*at_position*/) {
    // An empty Variant tells the engine that no drag starts.
    if (item_id_.empty()) return {};
    auto* preview = engine::make_object<engine::TextureRect>();
    // A stack without a texture can still be dragged, with an empty preview.
    if (texture_) preview->set_texture(texture_);
    preview->set_custom_minimum_size({48.0f, 48.0f});
    preview->set_expand_mode(engine::TextureRect::EXPAND_IGNORE_SIZE);
    preview->set_stretch_mode(engine::TextureRect::STRETCH_KEEP_ASPECT_CENTERED);
    preview->set_modulate({1.0f, 1.0f, 1.0f, 0.75f});
    // The engine takes over the preview and frees it when the drag ends, so no pointer to it is
    // kept.
    set_drag_preview(preview);
    // The payload is a snapshot of the stack. The cell keeps its item during the drag, so a
    // cancelled drag needs no undo.
    return InventoryDragData::from_cargo(slot_index_, item_id_, quantity_);
}

// Looks at the source text only, so the cell also accepts its own stack, which _drop_data then
// ignores. Data that is not a Dictionary reads as an empty source and is refused.
bool VxInventorySlot::_can_drop_data(engine::Vector2 /*at_position*/,
                                     const engine::Variant& data) const {
    const engine::String source = InventoryDragData::source_of(data);
    return source == InventoryDragData::kFromCargo || source == InventoryDragData::kFromVendor;
}

void VxInventorySlot::_drop_data(engine::Vector2 /*at_position*/, const engine::Variant& data) {
    const auto* dictionary = data.get_if<engine::Dictionary>();
    if (!dictionary) return;
    const engine::String source = InventoryDragData::text(*dictionary, InventoryDragData::kSource);
    if (source == InventoryDragData::kFromCargo) {
        // A missing or unusable index reads as -1 and is passed on in the signal; the cargo
        // panel's range check then rejects it.
        const std::int32_t from =
            InventoryDragData::int32(*dictionary, InventoryDragData::kSlotIndex, -1);
        // Dropped back onto its own cell: nothing moves.
        if (from == slot_index_) return;
        // The source goes first and the target second, the order in which _on_slot_drop takes
        // them: a stack from cell 2 dropped here on cell 9 emits 2, 9.
        emit_signal("slot_drop_received", from, slot_index_);
    } else if (source == InventoryDragData::kFromVendor) {
        const engine::String item_id =
            InventoryDragData::text(*dictionary, InventoryDragData::kItemId);
        emit_signal("vendor_drop_received", item_id, slot_index_);
    }
}

// Signals and handlers are reached by the names registered here, so the texts in emit_signal and
// engine::Callable, and the cargo panel's connect calls, have to match them.
void VxInventorySlot::_bind_methods(engine::ClassBuilder<VxInventorySlot>& c) {
    c.doc("A single inventory grid cell. Shows an item icon and optional quantity badge. Supports "
          "Godot&#39;s built-in drag-and-drop as both source and target.");
    c.method("set_item", &VxInventorySlot::set_item, {"item_id", "quantity", "texture"});
    c.method("clear_item", &VxInventorySlot::clear_item);
    c.method("get_item_id", &VxInventorySlot::get_item_id);
    c.method("get_quantity", &VxInventorySlot::get_quantity);
    c.method("_on_mouse_entered", &VxInventorySlot::_on_mouse_entered);
    c.method("_on_mouse_exited", &VxInventorySlot::_on_mouse_exited);
    c.method("get_slot_index", &VxInventorySlot::get_slot_index);
    c.method("set_slot_index", &VxInventorySlot::set_slot_index, {"value"});
    c.property("slot_index", "get_slot_index", "set_slot_index");
    c.signal<std::int64_t>("slot_right_clicked", {"slot_index"});
    c.signal<std::int64_t, std::int64_t>("slot_drop_received", {"source_slot", "target_slot"});
    c.signal<engine::String, std::int64_t>("vendor_drop_received", {"item_id", "target_slot"});
    c.virtual_method("_ready", &VxInventorySlot::_ready);
    c.virtual_method("_gui_input", &VxInventorySlot::_gui_input, {"event"});
    c.virtual_method("_get_drag_data", &VxInventorySlot::_get_drag_data, {"at_position"});
    c.virtual_method("_can_drop_data", &VxInventorySlot::_can_drop_data, {"at_position", "data"});
    c.virtual_method("_drop_data", &VxInventorySlot::_drop_data, {"at_position", "data"});
}

}  // namespace vx
