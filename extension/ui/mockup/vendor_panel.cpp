/*
 * Builds the store's rows in code and keeps the credit balance that trades change. _ready creates
 * the node tree and binds each Buy button to its catalogue index; afterwards the credits label is
 * found again by path whenever the balance changes. A purchase takes the price before it emits
 * item_purchased, and a drop adds the sell price before it emits item_sold. That order matters,
 * because a connected handler may correct the balance through add_credits during the emit and must
 * find the payment already booked.
 */
#include "extension/ui/mockup/vendor_panel.hpp"

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/object/object.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/mockup/inventory_drag_data.hpp"
#include "extension/ui/mockup/mock_item_def.hpp"
#include "extension/ui/mockup/trade_look.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// Spells out the node names that _ready gives on the way to the credits label. Renaming or
// re-nesting one of them there makes the lookup in refresh_credits miss, and the label then keeps
// its old text.
constexpr const char* kCreditsPath = "RootVBox/TitleMargin/TitleHBox/Credits";
constexpr engine::Color kTitleColor{0.0f, 0.667f, 1.0f, 1.0f};
constexpr engine::Color kCreditsColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kNameColor{0.85f, 0.82f, 0.72f, 1.0f};
constexpr engine::Color kPriceColor{0.0f, 0.8f, 0.0f, 0.9f};
constexpr engine::Color kBuyTextColor{0.7f, 1.0f, 0.7f, 1.0f};

// Two's-complement wrapping, computed unsigned: a signed overflow would be
// undefined behaviour.
std::int64_t wrapping_add(std::int64_t a, std::int64_t b) {
    // Adding 1 to the largest 64-bit value gives the smallest one. Subtraction goes through here
    // too, as the addition of a negated price: 10000 and -100 give 9900.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Returns the button unconnected, because the row index it must carry is known only to the caller.
// The three states share border width, corner radius and content margin and differ in colour
// alone.
engine::Button* make_buy_button() {
    auto* buy = engine::make_object<engine::Button>();
    buy->set_name("Buy");
    buy->set_text("Buy");
    buy->set_custom_minimum_size({48.0f, 28.0f});
    buy->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    buy->set("theme_override_styles/normal",
             make_trade_flat_style({0.0f, 0.35f, 0.12f, 0.9f}, {0.0f, 0.6f, 0.2f, 0.8f}, 1, 3, 2.0f));
    buy->set("theme_override_styles/hover",
             make_trade_flat_style({0.0f, 0.45f, 0.15f, 1.0f}, {0.0f, 0.8f, 0.3f, 1.0f}, 1, 3, 2.0f));
    buy->set("theme_override_styles/pressed",
             make_trade_flat_style({0.0f, 0.55f, 0.2f, 1.0f}, {0.2f, 1.0f, 0.4f, 1.0f}, 1, 3, 2.0f));
    buy->set("theme_override_font_sizes/font_size", 9);
    buy->set("theme_override_colors/font_color", kBuyTextColor);
    return buy;
}

}  // namespace

// Joins the children to their parents first and attaches the finished root to the panel at the
// end. A second run would add a second tree, so this expects to be called once.
void VxVendorPanel::_ready() {
    set_custom_minimum_size({280.0f, 400.0f});
    // The panel itself has to receive the mouse, or a drop would not reach _can_drop_data.
    set_mouse_filter(MOUSE_FILTER_STOP);
    apply_trade_panel_frame(*this);

    auto* root = engine::make_object<engine::VBoxContainer>();
    root->set_name("RootVBox");
    root->set_anchors_preset(PRESET_FULL_RECT);
    auto* title_margin = engine::make_object<engine::MarginContainer>();
    title_margin->set_name("TitleMargin");
    title_margin->set("theme_override_constants/margin_left", 8);
    title_margin->set("theme_override_constants/margin_top", 6);
    title_margin->set("theme_override_constants/margin_right", 8);
    auto* title_box = engine::make_object<engine::HBoxContainer>();
    title_box->set_name("TitleHBox");
    auto* title = engine::make_object<engine::Label>();
    title->set_name("Title");
    title->set_text("STATION STORE");
    title->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_LEFT);
    style_trade_label(*title, 12, kTitleColor, true);
    // The title takes the free width, which pushes the credits to the right edge.
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    title_box->add_child(title);
    auto* credits = engine::make_object<engine::Label>();
    credits->set_name("Credits");
    style_trade_label(*credits, 11, kCreditsColor, false);
    credits->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_RIGHT);
    title_box->add_child(credits);
    title_margin->add_child(title_box);
    root->add_child(title_margin);
    auto* separator = engine::make_object<engine::HSeparator>();
    separator->set_name("Sep");
    separator->set_modulate({0.3f, 0.4f, 0.5f, 0.6f});
    root->add_child(separator);

    auto* scroll = engine::make_object<engine::ScrollContainer>();
    scroll->set_name("Scroll");
    // The scroll area takes the height left under the title and scrolls vertically only.
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::SCROLL_MODE_DISABLED);
    auto* item_list = engine::make_object<engine::VBoxContainer>();
    item_list->set_name("ItemList");
    item_list->set_h_size_flags(SIZE_EXPAND_FILL);
    item_list->set("theme_override_constants/separation", 2);

    // The position n becomes both the row's name and its button's argument, so it must stay the
    // index into MOCK_ITEMS. The repair toolkit, for example, is at index 3: its row is named Row3
    // and its button calls _on_buy_pressed with 3.
    for (std::size_t n = 0; n < MOCK_ITEMS.size(); ++n) {
        const MockItemDef& item = MOCK_ITEMS[n];
        auto* row = engine::make_object<engine::PanelContainer>();
        row->set_name(fmt::format("Row{}", n));
        // A panel container stops the mouse; passing it on lets a cargo
        // stack dropped over a row reach the store's own drop handling.
        row->set_mouse_filter(MOUSE_FILTER_PASS);
        row->set("theme_override_styles/panel",
                 make_trade_flat_style({0.06f, 0.08f, 0.12f, 0.7f}, {0.2f, 0.25f, 0.35f, 0.4f}, 1,
                                       2, 4.0f));
        auto* row_box = engine::make_object<engine::HBoxContainer>();
        row_box->set_name("HBox");
        row_box->set("theme_override_constants/separation", 6);

        auto* icon = engine::make_object<engine::TextureRect>();
        icon->set_name("Icon");
        icon->set_custom_minimum_size({32.0f, 32.0f});
        // Ignoring the texture's own size keeps a large image from stretching the row beyond the
        // 32 by 32 minimum.
        icon->set_expand_mode(engine::TextureRect::EXPAND_IGNORE_SIZE);
        icon->set_stretch_mode(engine::TextureRect::STRETCH_KEEP_ASPECT_CENTERED);
        icon->set_mouse_filter(MOUSE_FILTER_IGNORE);
        // A missing icon leaves the rect empty but still 32 pixels wide, so the names stay aligned
        // across the rows.
        if (const auto texture = load_trade_texture(engine::String(item.icon_path))) {
            icon->set_texture(texture);
        }
        row_box->add_child(icon);

        auto* info = engine::make_object<engine::VBoxContainer>();
        info->set_name("Info");
        info->set_h_size_flags(SIZE_EXPAND_FILL);
        info->set("theme_override_constants/separation", 0);
        auto* name = engine::make_object<engine::Label>();
        name->set_name("Name");
        name->set_text(engine::String(item.display_name));
        style_trade_label(*name, 10, kNameColor, true);
        info->add_child(name);
        auto* price = engine::make_object<engine::Label>();
        price->set_name("Price");
        // The row price is plain decimal; only the credits are grouped.
        price->set_text(fmt::format("{} cr", item.buy_price));
        style_trade_label(*price, 9, kPriceColor, false);
        info->add_child(price);
        row_box->add_child(info);

        engine::Button* buy = make_buy_button();
        // The pressed signal has no arguments of its own, so the bound value arrives as the
        // handler's index.
        buy->connect("pressed",
                     engine::Callable(this, "_on_buy_pressed").bind(static_cast<std::int64_t>(n)));
        row_box->add_child(buy);
        row->add_child(row_box);
        item_list->add_child(row);
    }
    scroll->add_child(item_list);
    root->add_child(scroll);
    add_child(root);
    // Has to follow add_child(root), because the label is looked up by path from this panel. It
    // also gives the label its first text.
    refresh_credits();
}

// Replaces the balance with any value, negative ones included.
void VxVendorPanel::set_credits(std::int64_t value) {
    credits_ = value;
    refresh_credits();
}

// The coordinator's refunds and right-click payments come through here, and its reversals of a
// drop-sale arrive as a negative amount.
void VxVendorPanel::add_credits(std::int64_t amount) {
    credits_ = wrapping_add(credits_, amount);
    refresh_credits();
}

void VxVendorPanel::_on_buy_pressed(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= MOCK_ITEMS.size()) {
        core_abort(fmt::format("Buy row index {} is outside the catalogue (0 to {}).", index,
                               MOCK_ITEMS.size() - 1),
                   __FILE__, __LINE__);
    }
    const MockItemDef& item = MOCK_ITEMS[static_cast<std::size_t>(index)];
    // The price may use up the balance exactly: 100 credits buy fuel and leave 0, while 99 change
    // nothing and emit nothing. As every catalogue price is positive, a negative balance buys
    // nothing.
    if (credits_ < item.buy_price) return;
    // The price is taken before the signal, since the coordinator may answer with a refund. Fuel
    // takes 10000 to 9900, and a full cargo brings it back to 10000.
    credits_ = wrapping_add(credits_, -item.buy_price);
    refresh_credits();
    emit_signal("item_purchased", engine::String(item.id));
}

void VxVendorPanel::refresh_credits() {
    // Credits may change before the panel is in the tree; the value is kept, and _ready shows it
    // later.
    if (!is_inside_tree()) return;
    auto* label = find_ui_node<engine::Label>(*this, kCreditsPath);
    if (!label) return;
    label->set_text(format_thousands(credits_) + " cr");
}

// Looks at the payload's source alone. An item key outside the catalogue is accepted here, and
// _drop_data then ignores it without changing the credits.
bool VxVendorPanel::_can_drop_data(engine::Vector2 /*at_position*/,
                                   const engine::Variant& data) const {
    return InventoryDragData::source_of(data) == InventoryDragData::kFromCargo;
}

void VxVendorPanel::_drop_data(engine::Vector2 /*at_position*/, const engine::Variant& data) {
    if (InventoryDragData::source_of(data) != InventoryDragData::kFromCargo) return;
    // The result of get_if is used without a test, so this relies on source_of matching kFromCargo
    // for dictionary payloads only.
    const auto& dictionary = *data.get_if<engine::Dictionary>();
    const engine::String item_id = InventoryDragData::text(dictionary, InventoryDragData::kItemId);
    const std::int32_t from_slot =
        InventoryDragData::int32(dictionary, InventoryDragData::kSlotIndex, -1);
    // The price comes from the catalogue row, so the payload decides which item is sold but not
    // what it pays.
    const MockItemDef* item = mock_item_def(item_id);
    if (!item) return;
    // A drop sells one unit, as a right click does: item_sold carries no
    // quantity, and the coordinator takes one unit out of the source slot.
    // The payload's "quantity" therefore never sets the price.
    credits_ = wrapping_add(credits_, item->sell_price);
    refresh_credits();
    // The balance is already raised here: a fuel drop takes 10000 to 10050. If the cargo record
    // does not hold fuel, the coordinator's handler brings it back to 10000 before the emit
    // returns.
    emit_signal("item_sold", item_id, from_slot);
}

void VxVendorPanel::_bind_methods(engine::ClassBuilder<VxVendorPanel>& c) {
    c.doc("Vendor panel listing items for sale with buy buttons. Items can also be dragged from "
          "rows into cargo slots. Dropping a cargo item here triggers a sell.");
    c.method("get_credits", &VxVendorPanel::get_credits);
    c.method("set_credits", &VxVendorPanel::set_credits, {"value"});
    c.method("add_credits", &VxVendorPanel::add_credits, {"amount"});
    // Bound so that the callable made in _ready can reach the handler by name.
    c.method("_on_buy_pressed", &VxVendorPanel::_on_buy_pressed, {"index"});
    c.signal<engine::String>("item_purchased", {"item_id"});
    c.signal<engine::String, std::int64_t>("item_sold", {"item_id", "from_slot"});
    c.virtual_method("_ready", &VxVendorPanel::_ready);
    c.virtual_method("_can_drop_data", &VxVendorPanel::_can_drop_data, {"at_position", "data"});
    c.virtual_method("_drop_data", &VxVendorPanel::_drop_data, {"at_position", "data"});
}

}  // namespace vx
