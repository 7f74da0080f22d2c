#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vx {

class DefRegistry;
struct PendingDroneLaunch;
struct Ship;

// Hull every launched drone flies.
inline constexpr const char* kDroneHullId = "drone";
// Drone ids are taken from 50000 up; 100000 is never used.
inline constexpr std::uint64_t kFirstDroneId = 50'000;
inline constexpr std::uint64_t kReservedDroneId = 100'000;

// Creates the drones of a launch and appends them to `new_ships`: each one
// the best default "drone" loadout, placed at equal angles on the orbit
// circle around the owner (the first straight ahead), flying the owner's
// heading and speed, steered by the drone controller on the owner's behalf
// and crediting its hits to the owner. Each drone takes the lowest free
// drone id, free meaning used by no ship of `ships` nor of `new_ships`.
// Aborts when the owner's hull or the drone hull is unknown.
void launch_drones(const PendingDroneLaunch& launch, const DefRegistry& registry, std::span<const Ship> ships,
                   std::vector<Ship>& new_ships);

}  // namespace vx
