#pragma once

#include <cstdint>
#include <vector>

#include "core/state/ship.hpp"
#include "core/state/tick/ships/sense_snapshot.hpp"
#include "core/state/tick/ships/ship_sense.hpp"

namespace vx {

class DefRegistry;
class SpatialGrid;
class WorkerPool;
struct Projectile;
struct SimConfig;
struct TickEvent;
struct WorldState;

// The ship step's working memory. It holds nothing from one tick to the
// next that matters; it is kept only so that its lists keep their capacity.
struct ShipStepScratch {
    SenseSnapshot snapshot;
    std::vector<ShipSense> senses;
    std::vector<Ship> new_ships;
};

// The ship step of the tick: senses every ship in parallel on `pool` (the
// zone as it stands before any ship changes), then updates the sensed ships
// one after another in list order, and finally appends the ships created
// during the step (launched drones), which are neither sensed nor updated
// until the next tick. Projectiles that hit a ship are marked dead; new
// shots go to `new_projectiles`, events to `events`.
void step_ships(WorldState& world, const DefRegistry& registry, const SimConfig& config,
                std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles,
                const SpatialGrid& projectile_grid, float dt, ShipStepScratch& scratch, WorkerPool& pool);

}  // namespace vx
