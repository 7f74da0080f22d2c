#pragma once

#include <cstdint>
#include <string>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// One player of the zone's player list.
struct PlayerListEntry {
    std::uint64_t player_id = 0;
    std::string name;
    std::uint8_t team = 0;
    std::int32_t score = 0;
    std::string aux_text;  // not used by the client
    std::int32_t bounty = 0;
    VX_WIRE_RECORD(PlayerListEntry, player_id, name, team, score, aux_text, bounty)
};

}  // namespace vx
