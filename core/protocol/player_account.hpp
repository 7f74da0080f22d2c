#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/protocol/loadout_wire.hpp"
#include "core/protocol/wire_fields.hpp"

namespace vx {

// A player's account as the account server keeps it: money and record,
// squad, and the hangar. An absent entry of `ships` is an empty hangar
// slot; the client uses the first three entries as slots 0 to 2 and shows
// the capital ship as slot 3.
struct PlayerAccount {
    std::int64_t funds = 0;
    std::int32_t score = 0;
    std::int32_t bounty = 0;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::optional<std::string> squad_name;
    std::optional<std::string> squad_leader;
    std::optional<std::string> email;
    std::vector<std::optional<ShipLoadout>> ships;
    std::optional<ShipLoadout> capital_ship;
    std::uint8_t selected_ship = 0;  // any byte value is taken as it is
    std::optional<std::string> last_zone;
    std::optional<std::string> last_station;
    VX_WIRE_RECORD(PlayerAccount, funds, score, bounty, kills, deaths, squad_name, squad_leader,
                   email, ships, capital_ship, selected_ship, last_zone, last_station)
};

}  // namespace vx
