#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/string.hpp"

namespace vx {

class VxCargoPanel;
class VxVendorPanel;

// Joins the trade mock-up's two panels, found by the unique names
// "%VendorPanel" and "%CargoPanel" at each use: a purchase goes into the
// cargo (and is refunded when the cargo cannot store it), a right-click sale
// pays one unit and takes it out of its record, and a drop-sale takes the
// unit the vendor has paid for out of its record (and is reversed when that
// record does not hold the item). It keeps no state; its handlers run inside
// the emitting panel's operation and work on the panels through direct
// calls, holding no reference into the cargo records across a call.
class VxTradeCoordinator : public engine::Control {
    VX_CLASS(VxTradeCoordinator, engine::Control)

  public:
    void _on_item_purchased(const engine::String& item_id);
    void _on_sell_requested(const engine::String& item_id, std::int32_t slot_index);
    void _on_item_sold(const engine::String& item_id, std::int32_t from_slot);

    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxTradeCoordinator>& c);

  private:
    VxVendorPanel* vendor_panel() const;
    VxCargoPanel* cargo_panel() const;
    // Whether cargo record `slot_index` exists and holds `item_id`.
    static bool record_holds(const VxCargoPanel* cargo, std::int32_t slot_index,
                             const engine::String& item_id);
};

}  // namespace vx
