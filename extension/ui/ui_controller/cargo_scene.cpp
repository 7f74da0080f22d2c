/*
 * The world's funds, cargo and prices are polled every frame and turned into a table, and button
 * presses are turned into trade requests. enter loads the goods and makes an empty panel; update
 * then renews the prices on a timer, compares the world with the shown_ fields, handles at most
 * one press and rebuilds the rows if dirty. A request changes nothing in the table by itself: the
 * rows follow only once the world's own figures differ. The button handles are valid for one build
 * of the table and are replaced together with the rows.
 */
#include "extension/ui/ui_controller/cargo_scene.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "engine/gui/h_box_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_controller/decimal_parse.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/ui/ui_lookup.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

// Counted down by the frame delta in update; a docked screen asks for prices again each time it
// runs out.
constexpr float kPriceInterval = 5.0f;
// Used for the button texts and the requests. The enabling tests in rebuild are written for a
// single unit, so a larger quantity needs those changed with it.
constexpr std::int64_t kTradeQuantity = 1;
// The table's column widths, shared by the heads and the rows.
constexpr float kGoodWidth = 140.0f;
constexpr float kPriceWidth = 100.0f;
constexpr float kOwnedWidth = 80.0f;

// The list is taken by value, so sorting leaves the caller's order alone. {"b:2", "a:1"} gives
// "a:1|b:2", and an empty list gives an empty key.
std::string sorted_join(std::vector<std::string> parts) {
    std::sort(parts.begin(), parts.end());
    std::string key;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) key += '|';
        key += parts[i];
    }
    return key;
}

// Releases the first pressed button of `entries`; its good id, or none.
std::optional<std::string> take_first_press(const std::vector<CargoScene::ButtonEntry>& entries) {
    for (const auto& [good_id, handle] : entries) {
        if (take_click(handle)) return good_id;
    }
    return std::nullopt;
}

}  // namespace

void CargoScene::load_goods(const VxWorld& world) { goods = parse_goods(world.trade_good_defs_dump()); }

std::vector<TradeGood> CargoScene::parse_goods(const std::vector<std::string>& lines) {
    std::vector<TradeGood> list;
    for (const std::string& line : lines) {
        const auto fields = split_tabs(line);
        if (fields.size() != 3) continue;
        std::int64_t cost = 0;
        const auto parsed = parse_decimal_i64(fields[2]);
        // The result holds either the number or the error text, so when this test fails the
        // std::get of the string below cannot throw.
        if (const auto* value = std::get_if<std::int64_t>(&parsed)) {
            cost = *value;
        } else {
            engine::push_warning(
                fmt::format("Cargo: failed to parse cost '{}': {}", fields[2], std::get<std::string>(parsed)));
        }
        list.push_back({std::string(fields[0]), std::string(fields[1]), cost});
    }
    return list;
}

std::string CargoScene::cargo_key(const VxWorld& world, std::int64_t slot) {
    return sorted_join(world.hangar_cargo_dump(slot));
}

// Only goods in the loaded list enter the key, one "id:price" part each, so load_goods has to run
// first; with no goods the key is empty and price changes go unnoticed.
std::string CargoScene::price_key(const VxWorld& world, std::int64_t station) const {
    std::vector<std::string> parts;
    parts.reserve(goods.size());
    for (const TradeGood& good : goods) {
        parts.push_back(fmt::format("{}:{}", good.id, world.trade_price(station, good.id)));
    }
    return sorted_join(std::move(parts));
}

void CargoScene::enter(engine::Node* host, VxWorld* world) {
    engine::print("[UI] Entered cargo sub-scene");
    if (world) load_goods(*world);
    auto* panel = make_named<engine::PanelContainer>("CargoPanel");
    panel->set_position({160.0f, 40.0f});
    panel->set_custom_minimum_size({600.0f, 510.0f});
    if (host) host->add_child(panel);
    panel->add_child(make_named<engine::VBoxContainer>("VBox"));
    cargo_panel = engine::Handle<engine::PanelContainer>(panel);
    // The new box has no rows yet, so the first update must build them even if no figure has
    // changed.
    dirty = true;
    if (world && world->docked_at() >= 0) {
        world->request_trade_prices(world->docked_at());
        shown_station = world->docked_at();
    }
}

// The button handles point at children of the panel, so they are dropped before the panel itself
// is released.
void CargoScene::exit(engine::Node* /*host*/) {
    buy_buttons.clear();
    sell_buttons.clear();
    refresh_button.reset();
    release_node(cargo_panel);
    engine::print("[UI] Leaving cargo sub-scene");
}

UiPhase CargoScene::update(VxWorld* world, float delta) {
    if (!world) return UiPhase::Stay;
    const std::int64_t station = world->docked_at();
    price_timer -= delta;
    // The timer starts at 0, so the first update asks at once. It is reset to the full interval
    // rather than topped up, so one long frame causes one request and not a burst. It also runs
    // while undocked, without asking.
    if (price_timer <= 0.0f) {
        price_timer = kPriceInterval;
        if (station >= 0) world->request_trade_prices(station);
    }

    const std::int64_t slot = world->account_selected_slot();
    const std::int64_t funds = world->account_funds();
    std::string cargo = cargo_key(*world, slot);
    std::string prices = price_key(*world, station);
    // The world's state is compared by value, with cargo and prices as joined strings. If funds go
    // from 500 to 450 and cargo changes in the same frame, both are taken over here and cause a
    // single rebuild.
    if (slot != shown_slot || funds != shown_funds || cargo != shown_cargo_key || prices != shown_price_key ||
        station != shown_station) {
        shown_slot = slot;
        shown_funds = funds;
        shown_cargo_key = std::move(cargo);
        shown_price_key = std::move(prices);
        shown_station = station;
        dirty = true;
    }

    // Presses are read before the rebuild, which forgets the current buttons and queues them for
    // freeing; in the other order a press made in the same frame as a change would be lost.
    handle_press(*world, station);

    if (dirty) {
        rebuild(*world);
        dirty = false;
    }
    return UiPhase::Stay;
}

void CargoScene::handle_press(VxWorld& world, std::int64_t station) {
    // One press a frame: a second pressed button stays on and is handled
    // the next frame (unless a rebuild frees it first).
    if (const auto good = take_first_press(buy_buttons)) {
        // The press has already been released, so without a station it is used up and does not
        // turn into a trade after a later docking.
        if (station >= 0) world.request_trade_buy(station, *good, kTradeQuantity);
        return;
    }
    if (const auto good = take_first_press(sell_buttons)) {
        if (station >= 0) world.request_trade_sell(station, *good, kTradeQuantity);
        return;
    }
    // The button is a toggle that stays on until it is read here, so a click shorter than a frame
    // is not missed. Switching it off again makes it ready for the next one.
    if (engine::Button* refresh = live(refresh_button); refresh && refresh->is_pressed()) {
        refresh->set_pressed(false);
        if (station >= 0) world.request_trade_prices(station);
    }
}

void CargoScene::rebuild(const VxWorld& world) {
    // Cleared before the early returns below, so no path leaves handles to buttons of the previous
    // table.
    buy_buttons.clear();
    sell_buttons.clear();
    refresh_button.reset();
    engine::PanelContainer* panel = live(cargo_panel);
    if (!panel) return;
    auto* box = find_ui_node<engine::VBoxContainer>(*panel, "VBox");
    if (!box) return;
    // queue_free only marks a child, so the old rows are still in the box while the new ones are
    // appended, and the indices do not shift during the loop.
    for (std::int64_t i = box->get_child_count() - 1; i >= 0; --i) {
        if (engine::Node* child = box->get_child(i)) child->queue_free();
    }

    const std::int64_t slot = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    const std::string ship_name = world.hangar_ship_name_at(slot);
    // An empty ship name stands for an empty slot, which counts as having no room.
    const std::int64_t capacity = world.hangar_ship_name_at(slot).empty() ? 0 : world.hangar_ship_cargo_slots(slot);
    const std::int64_t fill = world.hangar_cargo_total(slot);
    const std::int64_t station = world.docked_at();

    add_label(*box, fmt::format("Cargo \u2014 {}  (Funds: ${}, Cargo: {}/{})", ship_name, format_thousands(funds),
                                fill, capacity));
    // Without a ship only the title and this message appear. The button lists stay empty, so
    // handle_press has nothing to act on.
    if (ship_name.empty()) {
        add_label(*box, "No ship in the active hangar slot.");
        return;
    }
    refresh_button = engine::Handle<engine::Button>(add_toggle(*box, "Refresh Prices"));
    // The column heads are a row of their own with the rows' widths, so
    // each stands over its column whatever the font's letter widths.
    auto* heads = engine::make_object<engine::HBoxContainer>();
    box->add_child(heads);
    add_label(*heads, "Good", kGoodWidth);
    add_label(*heads, "Price", kPriceWidth);
    add_label(*heads, "Owned", kOwnedWidth);
    add_label(*heads, "Actions");

    for (const TradeGood& good : goods) {
        const std::int64_t price = world.trade_price(station, good.id);
        const std::int64_t owned = world.hangar_cargo_qty(slot, good.id);
        auto* row = engine::make_object<engine::HBoxContainer>();
        box->add_child(row);
        add_label(*row, good.name, kGoodWidth);
        // A price below 1 means there is none to show: the row gets a dash, and Buy is disabled by
        // the same limit.
        add_label(*row, price >= 1 ? fmt::format("${}", format_thousands(price)) : std::string("\u2014"), kPriceWidth);
        add_label(*row, fmt::format("{}", owned), kOwnedWidth);
        engine::Button* buy = add_toggle(*row, fmt::format("Buy {}", kTradeQuantity));
        // Buying needs a price, the funds for one unit and one free place. With capacity 10, a
        // fill of 9 passes (10 < 10 is false) and a fill of 10 disables the button (10 < 11).
        buy->set_disabled(price < 1 || funds < price || capacity < fill + 1);
        // The good id is stored with the handle, so a press is matched to its good without relying
        // on row positions.
        buy_buttons.emplace_back(good.id, engine::Handle<engine::Button>(buy));
        engine::Button* sell = add_toggle(*row, fmt::format("Sell {}", kTradeQuantity));
        // Selling depends only on owning a unit; the price is not consulted.
        sell->set_disabled(owned < 1);
        sell_buttons.emplace_back(good.id, engine::Handle<engine::Button>(sell));
    }
}

}  // namespace vx
