#pragma once

#include <cstdint>
#include <string>

#include "core/def/identities.hpp"

namespace vx {

// A drone special used in this update, waiting for the end of the update to
// create its drones. It holds the owner as it stood at the moment of use,
// so the drones start from that pose whatever the rest of the update does.
struct PendingDroneLaunch {
    CombatId owner;  // credited with the drones' hits
    std::string owner_name;
    std::string owner_ship_def_id;
    std::uint64_t owner_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    std::uint8_t team = 0;
    bool drone_computer = false;  // the owner carries a drone computer
    std::uint8_t drone_count = 1;  // the special's count, at least 1
};

}  // namespace vx
