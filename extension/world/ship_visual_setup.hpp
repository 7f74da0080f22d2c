#pragma once

#include <cstdint>
#include <string>

namespace vx {

// What a ship visual is created or refreshed from: the ship's identity,
// where it is, how long its spawn or undock protection lasts and the limits
// of its hull.
struct ShipVisualSetup {
    std::int64_t id = 0;
    std::string name;
    std::string ship_def_id;
    std::int64_t team = 0;
    float x = 0.0f;
    float y = 0.0f;
    float protection_time = 0.0f;
    float max_velocity = 0.0f;
    float max_structure = 0.0f;
    float collider_radius = 0.0f;
    std::int32_t turret_slots = 0;
    bool is_local = false;
};

}  // namespace vx
