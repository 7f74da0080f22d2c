#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/state/hash_map.hpp"

namespace vx {

// One player known in the zone. The entry outlives the player's ship, so
// docked and dead players keep their name, team and counts. The client reads
// only `bounty`; the fields after `deaths` are filled by a world snapshot
// and carried unread. The fields are in the order the snapshot carries them.
struct PlayerEntry {
    std::uint64_t player_id = 0;
    std::string name;
    std::uint8_t team = 0;
    std::int32_t score = 0;
    std::int32_t bounty = 0;  // paid into the kill reward
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::int64_t funds = 0;
    std::vector<std::optional<ShipLoadout>> ships;
    std::uint8_t selected_ship = 0;
    HashMap<std::string, std::vector<std::string>> string_lists;
    std::optional<std::string> text_1;
    std::optional<std::string> text_2;
    std::optional<std::string> text_3;
    std::optional<std::string> text_4;
    std::optional<std::string> text_5;
    std::uint64_t extra_id = 0;

    PlayerEntry() = default;
    // A fresh entry for a player: that id, an empty name, team 0 and
    // everything else zero or empty.
    explicit PlayerEntry(std::uint64_t id) : player_id(id) {}

    bool operator==(const PlayerEntry&) const = default;
};

}  // namespace vx
