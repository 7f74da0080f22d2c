/*
 * Finds a catalogue row by comparing keys one by one in vendor order.
 */
#include "extension/ui/mockup/mock_item_def.hpp"

namespace vx {

const MockItemDef* mock_item_def(std::string_view key) {
    for (const MockItemDef& row : MOCK_ITEMS) {
        if (row.id == key) return &row;
    }
    return nullptr;
}

}  // namespace vx
