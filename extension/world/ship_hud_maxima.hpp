#pragma once

namespace vx {

// The full bars of a ship definition fitted with its best default parts,
// which the heads-up display pairs with the local ship's current values.
struct ShipHudMaxima {
    float max_shield = 0.0f;
    float max_structure = 0.0f;
    float max_energy = 0.0f;
    float max_velocity = 0.0f;

    bool operator==(const ShipHudMaxima&) const = default;
};

}  // namespace vx
