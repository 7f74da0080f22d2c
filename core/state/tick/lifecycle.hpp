#pragma once

#include <vector>

namespace vx {

class DefRegistry;
struct SimConfig;
struct TickEvent;
struct WorldState;

// The lifecycle step of the tick, after the projectile steps: ships whose
// structure has reached 0 die (rewards, wrecks, respawn timers, station
// kill-on-sight lists, missile targets), drones of dead owners go with
// them, drones-out flags are cleared, dead AI ships are removed, and wrecks
// expire.
//
// It receives the zone state after the mine and pulse steps, the settings
// (respawn delay) and the tick's event list. The projectiles that hit in
// this tick are still in the list, carrying the dead marker.
void step_lifecycle(WorldState& world, const DefRegistry& registry, const SimConfig& config,
                    std::vector<TickEvent>& events);

}  // namespace vx
