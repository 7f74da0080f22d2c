#pragma once

#include <cstdint>
#include <string>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// One zone of the account server's zone list. The client shows the list in
// its menu; it connects to the zone host and port of its own settings, not
// to the address given here.
struct ZoneEntry {
    std::uint64_t zone_id = 0;
    std::string name;
    std::string description;
    std::string host;
    std::uint16_t port = 0;
    std::string category;
    std::uint32_t current_players = 0;
    std::uint32_t max_players = 0;
    bool online = false;
    VX_WIRE_RECORD(ZoneEntry, zone_id, name, description, host, port, category, current_players,
                   max_players, online)
};

}  // namespace vx
