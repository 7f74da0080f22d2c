/*
 * Builds the drag payload of a cargo cell and reads payloads back with type checks. text and int32
 * each check a single value, and source_of first checks that the payload is a Dictionary at all.
 */
#include "extension/ui/mockup/inventory_drag_data.hpp"

#include <limits>

namespace vx {

engine::Dictionary InventoryDragData::from_cargo(std::int32_t slot_index,
                                                 const engine::String& item_id,
                                                 std::int32_t quantity) {
    engine::Dictionary data;
    data.set(kSource, kFromCargo);
    data.set(kSlotIndex, slot_index);
    data.set(kItemId, item_id);
    data.set(kQuantity, quantity);
    return data;
}

engine::String InventoryDragData::text(const engine::Dictionary& data, std::string_view key) {
    // A missing key gives an empty Variant, which holds no String, so it ends in the same empty
    // text as a wrong type.
    const engine::Variant value = data.get(key, engine::Variant());
    if (const auto* text = value.get_if<engine::String>()) return *text;
    return {};
}

std::int32_t InventoryDragData::int32(const engine::Dictionary& data, std::string_view key,
                                      std::int32_t fallback) {
    const engine::Variant value = data.get(key, engine::Variant());
    const auto* number = value.get_if<std::int64_t>();
    if (!number) return fallback;
    // The range is checked before the cast: 4294967296 would otherwise narrow to 0 and pass for
    // the first slot.
    if (*number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return static_cast<std::int32_t>(*number);
}

engine::String InventoryDragData::source_of(const engine::Variant& data) {
    const auto* dictionary = data.get_if<engine::Dictionary>();
    if (!dictionary) return {};
    return text(*dictionary, kSource);
}

}  // namespace vx
