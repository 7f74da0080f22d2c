#pragma once

#include <cstdint>
#include <string_view>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// The error condition the zone server reports (a refused request, a kick,
// a shutdown). Tags follow the order below; each enumerator's name is also
// the error text the client shows.
VX_WIRE_ENUM(ErrorCode, TooManyUsers, Kicked, Shutdown, NameInUse, Banned, InsufficientFunds,
             InvalidSlot, SlotOccupied, CannotSellLastShip, HangarFull, CargoFull, NotEnoughCargo);

// "TooManyUsers", "InsufficientFunds", ...
inline std::string_view error_code_text(ErrorCode code) {
    return wire_enum_name(code);
}

}  // namespace vx
