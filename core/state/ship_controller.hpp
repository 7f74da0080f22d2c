#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace vx {

// Who steers a ship: a player through its input, the zone server's AI, or
// the drone controller on behalf of the owning ship. The alternatives are in
// wire order (0 Player, 1 Ai, 2 Drone).
struct ShipController {
    struct Player {
        bool operator==(const Player&) const = default;
    };
    struct Ai {
        bool operator==(const Ai&) const = default;
    };
    struct Drone {
        std::uint64_t owner_id = 0;
        bool operator==(const Drone&) const = default;
    };

    std::variant<Player, Ai, Drone> value;

    // The owning ship's id when this is a drone.
    std::optional<std::uint64_t> drone_owner() const {
        if (const auto* drone = std::get_if<Drone>(&value)) return drone->owner_id;
        return std::nullopt;
    }

    bool operator==(const ShipController&) const = default;
};

}  // namespace vx
