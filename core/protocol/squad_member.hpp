#pragma once

#include <string>

#include "core/protocol/squad_role.hpp"
#include "core/protocol/wire_fields.hpp"

namespace vx {

// One member of a squad and their rank.
struct SquadMember {
    std::string name;
    SquadRole role = SquadRole::Member;
    VX_WIRE_RECORD(SquadMember, name, role)
};

}  // namespace vx
