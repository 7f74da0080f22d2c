/*
 * Runs the docked hangar screen: a slot view that steps through the hangar slots, and a purchase
 * view that offers ships for the viewed slot, a page at a time. Each update takes the world's
 * pending result, lets one of the two passes read its buttons, and then refreshes the slot view if
 * it is dirty. Purchases, sales and swaps go to the world as requests, and their outcome comes
 * back through take_result. purchase_open chooses the pass; while it is set, the slot panel is
 * hidden, not freed. Node handles are set when a panel is built and reset when it is released, so
 * each use checks them first.
 */
#include "extension/ui/ui_controller/hangar_scene.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/text/horizontal_alignment.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_controller/hangar_cards.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/ui/ui_lookup.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

constexpr std::uint64_t kSlotCount = VxWorld::kHangarSlots;
// The slots before this index are the fighter slots, shown as 1 to 3.
constexpr std::uint64_t kCapitalSlot = 3;
// Must agree with the 3 in card_page_count, which sets how far the purchase pages can go.
constexpr std::uint64_t kCardsPerPage = 3;
const engine::Color kActiveColour(0.0f, 1.0f, 0.0f, 1.0f);

engine::Label* make_label(std::string_view name, bool centred) {
    auto* label = make_named<engine::Label>(name);
    if (centred) label->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_CENTER);
    return label;
}

template <class Box>
Box* make_centred_box(std::string_view name) {
    auto* box = make_named<Box>(name);
    box->set_alignment(engine::BoxContainer::ALIGNMENT_CENTER);
    return box;
}

template <class T>
std::optional<engine::Handle<T>> handle_of(T* node) {
    return engine::Handle<T>(node);
}

// Buy, Sell and Use act only while shown: the slot view hides the ones that
// make no sense for the slot, and a hidden one must not act on a stale press.
bool take_visible_click(const std::optional<engine::Handle<engine::Button>>& handle) {
    const engine::Button* button = live(handle);
    // The visibility test comes first, so take_click is not even called for a hidden button.
    return button && button->is_visible() && take_click(handle);
}

// Does nothing when the node is gone, which lets refresh_slot_view run after the panel has been
// closed.
template <class T>
void set_shown(const std::optional<engine::Handle<T>>& handle, bool shown) {
    if (T* node = live(handle)) node->set_visible(shown);
}

void set_text(const std::optional<engine::Handle<engine::Label>>& handle, const std::string& text) {
    if (engine::Label* label = live(handle)) label->set_text(text);
}

// The value of a hangar slot's loadout; 0 without one. The loadout comes
// from the server, so a part the registry lacks values the slot at 0 with a
// warning instead of abandoning the whole frame's screen update.
std::int64_t slot_value(const VxWorld& world, std::uint64_t slot) {
    const std::optional<ShipLoadout> loadout = world.hangar_loadout(static_cast<std::int64_t>(slot));
    if (!loadout) return 0;
    try {
        // Pricing needs the registry's definitions and throws CoreAbort when one is lacking; only
        // that exception is caught here.
        return loadout->price(world.registry);
    } catch (const CoreAbort& abort) {
        engine::push_warning(fmt::format("[Hangar] slot {} cannot be valued: {}", slot, abort.message()));
        return 0;
    }
}

}  // namespace

// Builds the whole slot panel, attaches it to the host and then keeps handles to the nodes that
// later code reads or changes.
void HangarScene::enter(engine::Node* host, VxWorld* world) {
    engine::print("[UI] Entered hangar sub-scene");
    // Without a host the panel would belong to nothing and never be freed.
    if (!host) return;

    auto* root = make_named<engine::PanelContainer>("HangarPanel");
    root->set_custom_minimum_size({400.0f, 500.0f});
    root->set_position({190.0f, 40.0f});
    auto* box = make_named<engine::VBoxContainer>("VBox");
    root->add_child(box);

    auto* funds = make_label("FundsLabel", true);
    box->add_child(funds);
    auto* nav = make_centred_box<engine::HBoxContainer>("Nav");
    box->add_child(nav);
    auto* prev = make_named_button("<", "PrevBtn");
    nav->add_child(prev);
    auto* slot = make_label("SlotLabel", true);
    slot->set_custom_minimum_size({120.0f, 0.0f});
    nav->add_child(slot);
    auto* next = make_named_button(">", "NextBtn");
    nav->add_child(next);
    auto* ship_name = make_label("ShipName", true);
    box->add_child(ship_name);
    auto* active = make_label("ActiveLabel", true);
    active->add_theme_color_override("font_color", kActiveColour);
    box->add_child(active);
    auto* stats = make_label("ShipStats", false);
    box->add_child(stats);
    auto* actions = make_centred_box<engine::HBoxContainer>("Actions");
    box->add_child(actions);
    auto* buy = make_named_button("Buy Ship", "BuyBtn");
    actions->add_child(buy);
    auto* sell = make_named_button("Sell Ship", "SellBtn");
    actions->add_child(sell);
    auto* use = make_named_button("Use Ship", "SelectBtn");
    actions->add_child(use);
    auto* close = make_named_button("Close", "CloseBtn");
    box->add_child(close);
    host->add_child(root);

    panel = handle_of(root);
    slot_label = handle_of(slot);
    ship_name_label = handle_of(ship_name);
    ship_stats_label = handle_of(stats);
    funds_label = handle_of(funds);
    active_label = handle_of(active);
    buy_button = handle_of(buy);
    sell_button = handle_of(sell);
    use_button = handle_of(use);
    prev_button = handle_of(prev);
    next_button = handle_of(next);
    close_button = handle_of(close);

    // update refreshes the view only when it is dirty, so the labels are filled here for their
    // first showing.
    if (world) refresh_slot_view(*world);
}

// The other handles refer to nodes inside this panel, so they are dropped together with it. The
// Close button also ends here: the panel goes, yet update still returns Stay.
void HangarScene::close_main_panel() {
    release_node(panel);
    slot_label.reset();
    ship_name_label.reset();
    ship_stats_label.reset();
    funds_label.reset();
    active_label.reset();
    buy_button.reset();
    sell_button.reset();
    use_button.reset();
    prev_button.reset();
    next_button.reset();
    close_button.reset();
}

void HangarScene::show_main_panel() { set_shown(panel, true); }

// Releases the nodes only. Whether the purchase view counts as open is left to the callers,
// because open_purchase_panel also uses this to clear away an older panel.
void HangarScene::reset_purchase_panel() {
    release_node(purchase_panel);
    cards_box.reset();
    purchase_back_button.reset();
    purchase_prev_button.reset();
    purchase_next_button.reset();
}

// Both panels are released separately, since the purchase panel is a sibling of the slot panel and
// would not go with it.
void HangarScene::exit(engine::Node* /*host*/) {
    close_main_panel();
    reset_purchase_panel();
    engine::print("[UI] Leaving hangar sub-scene");
}

// Sets the labels and the action buttons from the world's current state. An empty slot offers Buy,
// an occupied one offers Sell and Use, and the active one offers none of the three.
void HangarScene::refresh_slot_view(const VxWorld& world) {
    const std::int64_t active = world.account_selected_slot();
    set_text(funds_label, fmt::format("Funds: ${}", format_thousands(world.account_funds())));
    // view_slot counts from 0, so slot 0 reads "Fighter Slot 1/3".
    set_text(slot_label, view_slot == kCapitalSlot ? std::string("Capital Ship")
                                                   : fmt::format("Fighter Slot {}/3", view_slot + 1));

    const std::optional<std::string>* def_id =
        view_slot < world.hangar_ship_defs.size() ? &world.hangar_ship_defs[view_slot] : nullptr;
    // An index past the array, an unset entry and an empty id are all shown as an empty slot.
    if (!def_id || !*def_id || (*def_id)->empty()) {
        set_text(ship_name_label, "[ Empty ]");
        set_text(ship_stats_label, "");
        set_shown(active_label, false);
        set_shown(buy_button, true);
        set_shown(sell_button, false);
        set_shown(use_button, false);
        return;
    }

    // A ship the registry lacks shows its bare id and no figures.
    std::string name = **def_id;
    std::string stats;
    if (const ShipDef* ship = world.registry.find_ship(**def_id)) {
        const ShipCard card = world.ship_card(**def_id, *ship);
        name = card.name;
        stats = hangar_slot_value_text(slot_value(world, view_slot), card);
    }
    set_text(ship_name_label, name);
    set_text(ship_stats_label, stats);

    // The comparison is signed, so a negative selected slot matches no viewed slot and nothing is
    // marked active.
    const bool is_active = static_cast<std::int64_t>(view_slot) == active;
    if (is_active) set_text(active_label, "* ACTIVE *");
    set_shown(active_label, is_active);
    set_shown(buy_button, false);
    // Hiding the buttons also disarms them, because main_pass reads Sell and Use through
    // take_visible_click.
    set_shown(sell_button, !is_active);
    set_shown(use_button, !is_active);
}

// Only one pass runs per frame, so after a switch between the views the other one reads its
// buttons from the next frame on.
UiPhase HangarScene::update(VxWorld* world, float /*delta*/) {
    if (!world) return UiPhase::Stay;
    take_result(*world);
    if (purchase_open) {
        purchase_pass(*world);
    } else {
        main_pass(*world);
    }
    // Comes after the pass, so a slot change or a return from the purchase view is drawn in the
    // same frame.
    if (dirty) {
        refresh_slot_view(*world);
        dirty = false;
    }
    return UiPhase::Stay;
}

// Taking the result removes it from the world, so each kind must be used up here or put back. The
// three slot outcomes need only a refresh, as the view reads the new state from the world itself.
void HangarScene::take_result(VxWorld& world) {
    HangarResult result = world.take_pending_hangar_result();
    if (result.get_if<HangarResult::SlotSet>() || result.get_if<HangarResult::SlotCleared>() ||
        result.get_if<HangarResult::SlotSelected>()) {
        dirty = true;
    } else if (const auto* error = result.get_if<HangarResult::ServerError>()) {
        // Consumed once printed; put back, it would be printed again every
        // frame for as long as the hangar is shown. The docked banner reads
        // the world's own last-error text, not this outcome.
        engine::print(fmt::format("[Hangar] server rejected request: {}", error->text));
    } else if (!result.is_empty()) {
        // Some other outcome is put back, so that taking it here does not lose it for another
        // reader.
        world.set_pending_hangar_result(std::move(result));
    }
}

void HangarScene::main_pass(VxWorld& world) {
    // Several buttons may act in one frame, in this order.
    if (take_click(prev_button)) {
        // Adding the count before subtracting keeps the unsigned value from wrapping below zero:
        // with four slots, slot 0 goes to (0 + 4 - 1) % 4 = 3.
        view_slot = (view_slot + kSlotCount - 1) % kSlotCount;
        dirty = true;
    }
    if (take_click(next_button)) {
        view_slot = (view_slot + 1) % kSlotCount;
        dirty = true;
    }
    if (take_visible_click(buy_button)) open_purchase_panel(world);
    // The commands carry the slot as one byte. The modulo above keeps view_slot under kSlotCount,
    // so the cast loses nothing as long as that count fits in a byte.
    const auto slot_byte = static_cast<std::uint8_t>(view_slot);
    if (take_visible_click(sell_button)) world.queue_command({WorldCommand::SellShip{slot_byte}});
    if (take_visible_click(use_button)) world.queue_command({WorldCommand::SwapSlot{slot_byte}});
    // Close comes last because it resets the handles that the checks above read.
    if (take_click(close_button)) close_main_panel();
}

// Hides the slot panel and puts the purchase panel next to it under the same parent, starting on
// the first page of ships for the viewed slot's class.
void HangarScene::open_purchase_panel(VxWorld& world) {
    engine::PanelContainer* main = live(panel);
    engine::Node* parent = main ? main->get_parent() : nullptr;
    // Leaving before any change keeps purchase_open as it was, so the slot view does not give way
    // to a panel that cannot be attached.
    if (!parent) return;
    purchase_open = true;
    main->hide();
    reset_purchase_panel();
    // The list is fetched once per opening. scan_cards turns a button's position into an index in
    // it, so it must not be reordered while the panel is up.
    cards = purchase_cards_for_class(world.purchasable_ship_cards(), view_slot == kCapitalSlot);
    page = 0;

    auto* purchase = make_named<engine::PanelContainer>("PurchasePanel");
    // Where the other docked screens' panels stand: clear of the tab column
    // on the left, the banner line above and the chat panel below.
    purchase->set_position({160.0f, 40.0f});
    purchase->set_custom_minimum_size({750.0f, 500.0f});
    auto* outer = make_named<engine::VBoxContainer>("OuterVBox");
    purchase->add_child(outer);
    auto* header = engine::make_object<engine::HBoxContainer>();
    header->set_alignment(engine::BoxContainer::ALIGNMENT_CENTER);
    outer->add_child(header);
    auto* prev = make_named_button("< Prev", "PurchasePrev");
    header->add_child(prev);
    auto* title = engine::make_object<engine::Label>();
    title->set_text(view_slot == kCapitalSlot ? "Purchase Capital Ship" : "Purchase Fighter");
    title->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_CENTER);
    title->set_custom_minimum_size({200.0f, 0.0f});
    header->add_child(title);
    auto* next = make_named_button("Next >", "PurchaseNext");
    header->add_child(next);
    auto* box = make_named<engine::VBoxContainer>("Cards");
    outer->add_child(box);
    auto* back = make_named_button("Back", "PurchaseBack");
    outer->add_child(back);
    parent->add_child(purchase);

    purchase_panel = handle_of(purchase);
    cards_box = handle_of(box);
    purchase_back_button = handle_of(back);
    purchase_prev_button = handle_of(prev);
    purchase_next_button = handle_of(next);
    build_ship_cards(world);
}

// Replaces the row of cards with those of the current page. scan_cards depends on this layout: a
// row named "ShipCards", one child per card in list order, and the purchase button as each card's
// last child.
void HangarScene::build_ship_cards(const VxWorld& world) {
    engine::VBoxContainer* box = live(cards_box);
    if (!box) return;
    // Taken out of the box before they are queued, so the scan of this same
    // frame sees only the new row and the new row keeps its plain name.
    while (box->get_child_count() > 0) {
        engine::Node* child = box->get_child(box->get_child_count() - 1);
        box->remove_child(child);
        child->queue_free();
    }

    const std::int64_t funds = world.account_funds();
    const std::uint64_t first = page * kCardsPerPage;
    // Cuts a short last page: with 7 cards, page 2 runs from 6 up to 7 and shows one card.
    const std::uint64_t end = std::min<std::uint64_t>(cards.size(), first + kCardsPerPage);
    auto* row = make_centred_box<engine::HBoxContainer>("ShipCards");
    for (std::uint64_t index = first; index < end; ++index) {
        const ShipCard& card = cards[index];
        auto* card_box = engine::make_object<engine::VBoxContainer>();
        card_box->set_custom_minimum_size({230.0f, 0.0f});
        auto* title = engine::make_object<engine::Label>();
        title->set_horizontal_alignment(engine::HORIZONTAL_ALIGNMENT_CENTER);
        title->set_text(fmt::format("{}\nCost: {}", card.name, format_thousands(card.price)));
        card_box->add_child(title);
        auto* figures = engine::make_object<engine::Label>();
        figures->set_text(ship_card_figures(card));
        card_box->add_child(figures);
        // The number in the name counts through the whole list, so it differs from page to page.
        // scan_cards goes by position and does not read it.
        auto* buy = make_named_button("Purchase Ship", fmt::format("Buy_{}", index));
        buy->set_disabled(funds < card.price);
        // Added after the title and figures, because the last child is the one scan_cards tests
        // for a press.
        card_box->add_child(buy);
        row->add_child(card_box);
    }
    box->add_child(row);
}

void HangarScene::purchase_pass(VxWorld& world) {
    if (take_click(purchase_back_button)) {
        purchase_open = false;
        reset_purchase_panel();
        show_main_panel();
        dirty = true;
        // The purchase nodes have just been released, so there is nothing left to page or scan.
        return;
    }
    const std::uint64_t pages = card_page_count(cards.size());
    // The click is read before the page test, so a press on the first page is still taken and
    // simply has no effect.
    if (take_click(purchase_prev_button) && page > 0) {
        --page;
        build_ship_cards(world);
    }
    // Written as page + 1 < pages because pages is 0 without cards, and pages - 1 would then wrap
    // to the largest unsigned value.
    if (take_click(purchase_next_button) && page + 1 < pages) {
        ++page;
        build_ship_cards(world);
    }
    // Runs after paging, so the row it scans is the one built for the current page.
    scan_cards(world);
}

// Looks for a pressed purchase button by its place in the row and requests that ship for the
// viewed slot. A card that does not have the expected shape is logged and passed over, and the
// scan goes on with the next.
void HangarScene::scan_cards(VxWorld& world) {
    engine::VBoxContainer* box = live(cards_box);
    if (!box) return;
    auto* row = find_ui_node<engine::HBoxContainer>(*box, "ShipCards");
    if (!row) {
        engine::print("[Hangar] purchase scan: ShipCards HBox not found in container");
        return;
    }
    for (std::int64_t i = 0; i < row->get_child_count(); ++i) {
        engine::Node* card_box = row->get_child(i);
        const std::int64_t child_count = card_box->get_child_count();
        if (child_count == 0) {
            engine::print(fmt::format("[Hangar] card {}: no children, skipping", i));
            continue;
        }
        engine::Node* last = card_box->get_child(child_count - 1);
        auto* button = dynamic_cast<engine::Button*>(last);
        if (!button) {
            engine::print(
                fmt::format("[Hangar] card {}: last child is not a Button (class='{}')", i, last->get_class().str()));
            continue;
        }
        if (button->is_disabled() || !button->is_pressed()) continue;
        // Released at once, so the same press is not seen again next frame, even when the index
        // test below rejects it.
        button->set_pressed(false);
        // Child 1 on page 2 is card 2 * 3 + 1 = 7 of the whole list.
        const std::uint64_t idx = page * kCardsPerPage + static_cast<std::uint64_t>(i);
        if (idx >= cards.size()) {
            engine::print(
                fmt::format("[Hangar] purchase click out of bounds: idx={} but only {} ships", idx, cards.size()));
            continue;
        }
        const std::string ship_def_id = cards[idx].ship_def_id;
        engine::print(
            fmt::format("[Hangar] purchase clicked: ship_id='{}' slot={} idx={}", ship_def_id, view_slot, idx));
        world.queue_buy_ship(ship_def_id, static_cast<std::int64_t>(view_slot));
        // The view returns to the slot without waiting for the outcome; take_result marks it dirty
        // again once the slot has been set.
        purchase_open = false;
        // The row being walked belongs to this panel, so the loop must not go on after the
        // release.
        reset_purchase_panel();
        show_main_panel();
        dirty = true;
        // At most one purchase a frame.
        break;
    }
}

}  // namespace vx
