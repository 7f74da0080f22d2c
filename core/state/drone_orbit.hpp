#pragma once

namespace vx {

// Clearance between an owner's hull and its drones' hulls on the orbit
// circle. Drones are launched onto this circle and the drone controller
// keeps them on it, so both use the one radius.
inline constexpr float kDroneOrbitGap = 14.0f;

// Radius of the circle a ship's drones hold around it.
inline float drone_orbit_radius(float owner_collider_radius, float drone_collider_radius) {
    return owner_collider_radius + kDroneOrbitGap + drone_collider_radius;
}

}  // namespace vx
