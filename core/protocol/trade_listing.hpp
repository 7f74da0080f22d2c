#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// One trade good of a station's price list. A listing without a price
// leaves the cached price alone.
struct TradeListing {
    std::string good;
    std::optional<std::int64_t> price;
    std::optional<std::int64_t> aux_amount;  // not used by the client
    VX_WIRE_RECORD(TradeListing, good, price, aux_amount)
};

}  // namespace vx
