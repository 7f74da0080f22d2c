/*
 * Lists the built-in trade goods with their base costs, as one shared constant table built on
 * first use.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// Rows are in alphabetical order of id, not of price: liquor, the dearest at 2000, stands third.
// The returned reference is to a static vector, so callers need no copy.
const std::vector<TradeGoodDef>& builtin_trade_goods() {
    // clang-format off
    static const std::vector<TradeGoodDef> rows{
        {.id = "food",        .name = "Food",        .base_cost = 100},
        {.id = "iron",        .name = "Iron",        .base_cost = 300},
        {.id = "liquor",      .name = "Liquor",      .base_cost = 2000},
        {.id = "machinery",   .name = "Machinery",   .base_cost = 400},
        {.id = "spare_parts", .name = "Spare Parts", .base_cost = 1000},
        {.id = "tools",       .name = "Tools",       .base_cost = 500},
        {.id = "wood",        .name = "Wood",        .base_cost = 200},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
