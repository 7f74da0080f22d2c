#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A trade good carried in cargo holds, with its base price per unit.
struct TradeGoodDef {
    std::string id;
    std::string name;
    std::int64_t base_cost = 0;

    bool operator==(const TradeGoodDef&) const = default;
};

}  // namespace vx
