#pragma once

#include <string>
#include <vector>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// A squad's allied and enemy squads by name, and whether its base treats
// everyone else as hostile.
struct SquadTreaties {
    std::vector<std::string> allies;
    std::vector<std::string> enemies;
    bool base_hostile = false;
    VX_WIRE_RECORD(SquadTreaties, allies, enemies, base_hostile)
};

}  // namespace vx
