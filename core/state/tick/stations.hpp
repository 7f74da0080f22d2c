#pragma once

#include <vector>

namespace vx {

class DefRegistry;
class SpatialGrid;
struct Projectile;
struct TickEvent;
struct WorldState;

// The station step of the tick, run right after the ship step: for every
// station in list order, shield regeneration, hits by the projectiles that
// `projectile_grid` lists around it, attack streaks and the kill-on-sight
// list, destruction, and its turrets and missile racks.
//
// It receives the zone state after the ship step, the projectile grid built
// at the start of the tick (not rebuilt: the projectiles that hit ships
// carry the dead marker and must be skipped), the frame time, and the
// tick's lists: events and new projectiles (station shots, appended to the
// zone after the ships' shots).
void step_stations(WorldState& world, const DefRegistry& registry, const SpatialGrid& projectile_grid, float dt,
                   std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles);

}  // namespace vx
