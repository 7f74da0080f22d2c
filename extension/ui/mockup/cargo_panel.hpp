#pragma once

#include <array>
#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/string.hpp"
#include "extension/ui/mockup/cargo_slot.hpp"

namespace vx {

// The ship's cargo hold of the trade mock-up: twenty records shown as a
// five-column grid of inventory cells under a title that counts the used
// records. Stacks are rearranged by dragging one cell onto another and
// offered for sale with a right click; purchases arrive as add_item calls.
// The panel knows no prices; it takes only each item's icon from the
// catalogue. It builds its whole tree in code when it first enters the tree.
class VxCargoPanel : public engine::PanelContainer {
    VX_CLASS(VxCargoPanel, engine::PanelContainer)

  public:
    static constexpr std::int32_t kSlotCount = 20;
    using Records = std::array<CargoSlot, kSlotCount>;

    // One more unit into the item's stack, else into the first free record;
    // false, with nothing changed, when all records hold other items, when
    // the id is empty (it would make a record that holds nothing) or when
    // the item's stack is at the largest count a record holds.
    bool add_item(const engine::String& item_id);
    // One unit out of record `slot_index` (the last unit frees it).
    void remove_item_at(std::int32_t slot_index);
    // Frees record `slot_index` whatever it holds.
    void clear_slot(std::int32_t slot_index);

    void _on_slot_right_clicked(std::int32_t slot_index);
    void _on_slot_drop(std::int32_t source_slot, std::int32_t target_slot);
    void _on_vendor_drop(const engine::String& item_id, std::int32_t target_slot);

    // The records, for the coordinator and the tests.
    const Records& slots() const { return slots_; }
    Records& slots() { return slots_; }
    static bool is_slot_index(std::int64_t index) { return index >= 0 && index < kSlotCount; }

    // Pushes every record into its cell and rewrites the title; does
    // nothing outside the tree.
    void refresh_slots();

    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxCargoPanel>& c);

  private:
    Records slots_{};
};

}  // namespace vx
