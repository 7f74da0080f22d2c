#pragma once

#include "core/protocol/wire_fields.hpp"

namespace vx {

// Where one drone of a ship is, as carried in position reports: always four
// floats, 16 bytes on the wire.
struct DroneState {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;   // radians
    float velocity = 0.0f;  // units per second
    VX_WIRE_RECORD(DroneState, x, y, heading, velocity)
};

}  // namespace vx
