#pragma once

#include <cstdint>
#include <optional>

namespace vx {

// The settings every tick reads, kept by the world node.
struct SimConfig {
    // The local player's id, once the server has named it; used for lag
    // compensation of the local player's shots.
    std::optional<std::uint64_t> local_player;
    // How far in the past remote ships are drawn, and how far back the
    // local player's shots are tested.
    std::uint64_t interp_delay_ms = 200;
    // Side of the square zone; ship positions are clamped to [0, world_size].
    float world_size = 5000.0f;
    // Seconds written into a dying ship's respawn timer.
    float respawn_delay = 5.0f;

    bool operator==(const SimConfig&) const = default;
};

}  // namespace vx
