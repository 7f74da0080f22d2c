#pragma once

#include <cstdint>
#include <string>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// One line of a leaderboard: a player's name and the value ranked.
struct LeaderboardEntry {
    std::string name;
    std::int64_t value = 0;
    VX_WIRE_RECORD(LeaderboardEntry, name, value)
};

}  // namespace vx
