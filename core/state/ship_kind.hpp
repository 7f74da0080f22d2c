#pragma once

#include <cstdint>

namespace vx {

// Whose ship a ship record is. The byte values travel in the world snapshot.
enum class ShipKind : std::uint8_t {
    Local = 0,   // the local player's ship
    Remote = 1,  // another player's ship
    Ai = 2,      // an AI ship or a drone
};

}  // namespace vx
