#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One row of the cargo screen's good list, as the definition dump gives it.
// The base cost is kept for reference; the screen shows station prices.
struct TradeGood {
    std::string id;
    std::string name;
    std::int64_t base_cost = 0;
};

}  // namespace vx
