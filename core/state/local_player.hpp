#pragma once

#include <cstdint>
#include <optional>

#include "core/state/hash_set.hpp"

namespace vx {

// Who the local player is, with the world node's bookkeeping of its shots
// and position reports.
struct LocalPlayer {
    std::optional<std::uint64_t> local_id;  // set together with SimConfig::local_player
    HashSet<std::uint64_t> own_shots;       // packed ids of the local player's projectiles
    std::int64_t mark = -1;                 // reset to -1 whenever the zone is cleared
    float send_timer = 0.0f;                // seconds since the last position report

    bool operator==(const LocalPlayer&) const = default;
};

}  // namespace vx
