#pragma once

#include <cstdint>
#include <string_view>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// The rank of a squad member, lowest first; tags follow this order.
VX_WIRE_ENUM(SquadRole, Member, SecondInCommand, ThirdInCommand, Leader);

}  // namespace vx
