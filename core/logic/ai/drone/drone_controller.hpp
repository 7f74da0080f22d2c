#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/logic/ai/drone/owned_drone.hpp"

namespace vx {

class DefRegistry;
struct Ship;
struct WorldState;

// Orbit angle a drone's slot advances by, in radians per second.
inline constexpr float kDroneOrbitRate = 1.8f;

// The live drones among ships [begin, end) of `ships`, in list order; with
// an owner filter only that owner's.
std::vector<OwnedDrone> collect_owned_drones(std::span<const Ship> ships, std::size_t begin, std::size_t end,
                                             std::optional<std::uint64_t> owner);

// The drone controller: decides, once per frame and before the tick, what
// each live drone (of `owner` only, when given) does, and writes that into
// its input, mode and orbit phase.
//
// A drone follows its slot on a circle around where its owner will be in
// 0.05 s, attacks the live ship its owner has locked (steering for a point
// 100 units behind it, firing when facing it within 0.2 rad and closer than
// 300), returns to its slot when the target is gone or more than 1200 from
// the owner, and comes home when a stun ends. A drone stunned more than
// 1000 from its owner is destroyed (the lifecycle step removes it). Drones
// whose owner is not in the ship list are left untouched.
//
// Aborts when the owner's or a drone's hull is unknown.
void update_drones(WorldState& world, const DefRegistry& registry, std::optional<std::uint64_t> owner, float dt);

}  // namespace vx
