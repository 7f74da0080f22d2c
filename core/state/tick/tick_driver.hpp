#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/spatial/spatial_grid.hpp"
#include "core/state/projectile.hpp"
#include "core/state/tick/ships.hpp"

namespace vx {

class DefRegistry;
class WorkerPool;
struct SimConfig;
struct TickEvent;
struct WorldState;

// Side of one cell of the tick's two spatial grids, in world units.
inline constexpr float kTickGridCellSize = 200.0f;
// The most cells per side a tick grid gets, whatever the world size: a
// 512 x 512 grid covers zones up to 102,200 units across (the default is
// 5000) in about two megabytes, so no world size can make the per-tick
// allocation fail or the per-tick rebuild crawl.
inline constexpr std::uint64_t kMaxTickGridCellsPerSide = 512;

// The world size the tick works with: a negative, NaN or infinite size
// (which can only come from a damaged server message) counts as 0.
float tick_world_size(float world_size);

// Cells per side of the tick's grids for a world size: one more than the
// zone needs, so that positions on the far edge stay inside, capped at
// kMaxTickGridCellsPerSide. A world size of 0 gives a 1 x 1 grid.
std::uint64_t tick_grid_cells_per_side(float world_size);

// The tick's working memory: the two grids, the position list they are
// built from, the ship step's lists and the new projectiles. Nothing in it
// carries over from one tick to the next except allocated capacity; it is
// kept so that ticks do not allocate their grids every time.
struct TickScratch {
    std::optional<SpatialGrid> projectile_grid;
    std::optional<SpatialGrid> ship_grid;
    std::vector<std::pair<float, float>> positions;
    std::vector<Projectile> new_projectiles;
    ShipStepScratch ships;
    // Events of the previous tick: the next tick's list starts with room
    // for as many, so that a busy zone does not grow it step by step.
    std::size_t last_event_count = 0;
};

// One tick of the zone, in this fixed order (what `WorldState::tick` runs):
//  1. the projectile grid, over every projectile's position (dead ones
//     included) as the tick starts;
//  2. the ship step (ships.hpp): the parallel sensing pass on `pool`, then
//     each ship's update (motion, energy, shield, timers, lock, hits,
//     weapons, specials) in list order; receives the registry, the
//     settings, the events, the new-projectile list, the projectile grid
//     and dt; launched drones are appended at its end;
//  3. the station step (stations.hpp): registry, the same projectile grid,
//     dt, events, new projectiles;
//  4. move_projectiles (projectiles.hpp): dt; the shots of this tick are not
//     in the zone's list yet, so they do not move;
//  5. resolve_flares: events;
//  6. the ship grid, over every ship's position after the projectiles moved;
//  7. apply_mine_hits and 8. apply_pulses: registry, events, the ship grid;
//  9. the lifecycle step (lifecycle.hpp): registry, settings, events;
// 10. retain_live_projectiles on the zone's list;
// 11. the new projectiles appended, ships' shots then stations', in the
//     order they were fired;
// 12. record_positions: a history sample of every live ship;
// 13. clamp_ships to [0, world size], when there are ships;
// 14. tick_count + 1, time_ms + dt x 1000 (truncated, saturating).
// Returns the events in the order the steps produced them.
std::vector<TickEvent> run_tick(WorldState& world, const DefRegistry& registry, const SimConfig& config, float dt,
                                TickScratch& scratch, WorkerPool& pool);

// Pushes a sample of the zone's current time and each live ship's position,
// heading and speed into that ship's history, creating the history when the
// ship has none. Ships that are destroyed or have no structure get none.
void record_positions(WorldState& world);

// Clamps every ship's position to [0, world_size] on both axes (a NaN
// coordinate stays NaN). `world_size` must be a number not below 0.
void clamp_ships(WorldState& world, float world_size);

}  // namespace vx
