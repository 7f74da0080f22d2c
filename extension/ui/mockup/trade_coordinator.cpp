/*
 * Settles trades between the vendor's credits and the cargo's records by handling three panel
 * signals. _ready connects them, and the handlers look the panels up again on each call; a missing
 * cargo is treated as one that cannot store or supply the goods. In a purchase or a drop-sale the
 * vendor has already moved the credits when the signal arrives, so the handler finishes the cargo
 * side or undoes the payment. In a right-click sale the handler does both halves itself.
 */
#include "extension/ui/mockup/trade_coordinator.hpp"

#include "engine/variant/callable.hpp"
#include "extension/ui/mockup/cargo_panel.hpp"
#include "extension/ui/mockup/mock_item_def.hpp"
#include "extension/ui/mockup/vendor_panel.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

constexpr const char* kVendorPanelPath = "%VendorPanel";
constexpr const char* kCargoPanelPath = "%CargoPanel";

}  // namespace

VxVendorPanel* VxTradeCoordinator::vendor_panel() const {
    return find_ui_node<VxVendorPanel>(*this, kVendorPanelPath);
}

VxCargoPanel* VxTradeCoordinator::cargo_panel() const {
    return find_ui_node<VxCargoPanel>(*this, kCargoPanelPath);
}

// A null cargo or an index outside the slots answers false before slots() is indexed. A true
// result therefore also tells the callers that cargo is not null, and they use it without another
// test.
bool VxTradeCoordinator::record_holds(const VxCargoPanel* cargo, std::int32_t slot_index,
                                      const engine::String& item_id) {
    if (!cargo || !VxCargoPanel::is_slot_index(slot_index)) return false;
    const CargoSlot& record = cargo->slots()[static_cast<std::size_t>(slot_index)];
    return !record.is_free() && record.item_id == item_id;
}

// A panel that is absent at this moment gets no connection, and nothing here connects it later.
void VxTradeCoordinator::_ready() {
    if (VxVendorPanel* vendor = vendor_panel()) {
        vendor->connect("item_purchased", engine::Callable(this, "_on_item_purchased"));
    }
    if (VxCargoPanel* cargo = cargo_panel()) {
        cargo->connect("sell_requested", engine::Callable(this, "_on_sell_requested"));
    }
    if (VxVendorPanel* vendor = vendor_panel()) {
        vendor->connect("item_sold", engine::Callable(this, "_on_item_sold"));
    }
}

void VxTradeCoordinator::_on_item_purchased(const engine::String& item_id) {
    VxCargoPanel* cargo = cargo_panel();
    if (cargo && cargo->add_item(item_id)) return;
    // The vendor took the price before announcing the purchase; goods that
    // find no room are paid back rather than lost.
    const MockItemDef* item = mock_item_def(item_id);
    // For fuel this gives back 100, the same buy price that _on_buy_pressed took, so the balance
    // ends where it began.
    VxVendorPanel* vendor = vendor_panel();
    if (item && vendor) vendor->add_credits(item->buy_price);
}

void VxTradeCoordinator::_on_sell_requested(const engine::String& item_id,
                                            std::int32_t slot_index) {
    // An item outside the catalogue has no price, so it is neither paid for nor removed.
    const MockItemDef* item = mock_item_def(item_id);
    if (!item) return;
    VxCargoPanel* cargo = cargo_panel();
    // Pays only for goods that are there to take.
    if (!record_holds(cargo, slot_index, item_id)) return;
    if (VxVendorPanel* vendor = vendor_panel()) vendor->add_credits(item->sell_price);
    cargo->remove_item_at(slot_index);
}

void VxTradeCoordinator::_on_item_sold(const engine::String& item_id, std::int32_t from_slot) {
    VxCargoPanel* cargo = cargo_panel();
    if (record_holds(cargo, from_slot, item_id)) {
        cargo->remove_item_at(from_slot);
        return;
    }
    // The vendor booked a sale of goods the cargo does not hold there:
    // take the payment back.
    const MockItemDef* item = mock_item_def(item_id);
    VxVendorPanel* vendor = vendor_panel();
    // The negative amount cancels what _drop_data added: a fuel drop added 50, and adding -50
    // restores the balance.
    if (item && vendor) vendor->add_credits(-item->sell_price);
}

void VxTradeCoordinator::_bind_methods(engine::ClassBuilder<VxTradeCoordinator>& c) {
    c.doc("Coordinator node that wires vendor and cargo panels together. Place as a parent or "
          "sibling in the scene, with VendorPanel and CargoPanel as unique-named children "
          "accessible via [code]%[/code] paths.");
    // _ready builds its callables from these names, so a renamed handler has to change in both
    // places.
    c.method("_on_item_purchased", &VxTradeCoordinator::_on_item_purchased, {"item_id"});
    c.method("_on_sell_requested", &VxTradeCoordinator::_on_sell_requested,
             {"item_id", "slot_index"});
    c.method("_on_item_sold", &VxTradeCoordinator::_on_item_sold, {"item_id", "from_slot"});
    c.virtual_method("_ready", &VxTradeCoordinator::_ready);
}

}  // namespace vx
