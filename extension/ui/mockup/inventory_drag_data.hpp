#pragma once

#include <cstdint>
#include <string_view>

#include "engine/variant/dictionary.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"

namespace vx {

// The drag-and-drop payload of the trade mock-up: an engine Dictionary with
// the text keys "source" ("cargo" or "vendor"), "slot_index", "item_id" and
// "quantity". The payload is an engine-visible contract (scenes and scripts
// may build one), so receivers read it defensively: a value of the wrong
// type reads as the fallback, never as a converted value.
struct InventoryDragData {
    static constexpr std::string_view kSource = "source";
    static constexpr std::string_view kSlotIndex = "slot_index";
    static constexpr std::string_view kItemId = "item_id";
    static constexpr std::string_view kQuantity = "quantity";
    static constexpr std::string_view kFromCargo = "cargo";
    static constexpr std::string_view kFromVendor = "vendor";

    // A cargo slot's payload, its four keys in the order above.
    static engine::Dictionary from_cargo(std::int32_t slot_index, const engine::String& item_id,
                                         std::int32_t quantity);

    // The value at `key` when it is a String; the empty text otherwise
    // (missing, or of another type: a number is not stringified).
    static engine::String text(const engine::Dictionary& data, std::string_view key);
    // The value at `key` when it is an integer within the signed 32-bit
    // range; `fallback` otherwise (missing, a float, a text, out of range).
    static std::int32_t int32(const engine::Dictionary& data, std::string_view key,
                              std::int32_t fallback);
    // "source" of `data` read as text; the empty text when `data` is not a
    // Dictionary.
    static engine::String source_of(const engine::Variant& data);
};

}  // namespace vx
