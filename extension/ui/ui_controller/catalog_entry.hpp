#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One module the equipment screen offers for a kind, from its definition
// dump. The catalogue keeps each kind's entries ordered by (tier, cost).
struct CatalogEntry {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    std::uint8_t tier = 0;
};

}  // namespace vx
