/*
 * Advances the zone by one frame, changing the world in place. Ships and stations act on a
 * projectile grid built beforehand, and their new shots wait in a separate list that joins the
 * zone's only after movement, hits and cleanup. The grids are snapshots of positions, so each is
 * rebuilt before its first use in a tick and holds good only until the items it covers move.
 */
#include "core/state/tick/tick_driver.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/def/registry.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick/lifecycle.hpp"
#include "core/state/tick/projectiles.hpp"
#include "core/state/tick/stations.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"
#include "core/util/math.hpp"
#include "core/util/worker_pool.hpp"

namespace vx {

namespace {

// Replaces the grid only when the cell count differs, which ends references to the old one. A
// reused grid still holds the previous contents until rebuild_grid runs.
SpatialGrid& grid_for(std::optional<SpatialGrid>& grid, std::uint64_t cells_per_side) {
    if (!grid.has_value() || grid->cells_per_side() != cells_per_side) grid.emplace(cells_per_side, kTickGridCellSize);
    return *grid;
}

template <class Items>
void rebuild_grid(SpatialGrid& grid, const Items& items, std::vector<std::pair<float, float>>& positions) {
    // The grid receives bare coordinates in list order, so it can tell items apart only by their
    // place in the list; reordering the list would make its answers point at the wrong items.
    positions.clear();
    for (const auto& item : items) positions.emplace_back(item.x, item.y);
    grid.rebuild(positions);
}

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
    // Unsigned addition wraps, and a wrapped sum is below both operands: the maximum plus 1 gives
    // 0, so the maximum is returned instead.
    const std::uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

float tick_world_size(float world_size) {
    return std::isfinite(world_size) && world_size >= 0.0f ? world_size : 0.0f;
}

std::uint64_t tick_grid_cells_per_side(float world_size) {
    // A size of 5000 needs 25 cells and gets 26; 5100 needs 25.5, rounded up to 26, and gets 27.
    const auto needed = saturating_cast<std::uint64_t>(std::ceil(tick_world_size(world_size) / kTickGridCellSize));
    // The cap is tested before adding one, so a saturated count cannot wrap to 0.
    return needed >= kMaxTickGridCellsPerSide ? kMaxTickGridCellsPerSide : needed + 1;
}

void record_positions(WorldState& world) {
    for (const Ship& ship : world.ships) {
        if (!ship.is_alive()) continue;
        // In run_tick this comes before the clamp and the clock update, so a sample carries the
        // unclamped position and the time at which the tick started.
        const PositionSample sample{ship.x, ship.y, ship.angle, ship.speed, world.time_ms};
        world.position_buffers[ship.id].push(sample);
    }
}

void clamp_ships(WorldState& world, float world_size) {
    for (Ship& ship : world.ships) {
        ship.x = clamp_num(ship.x, 0.0f, world_size);
        ship.y = clamp_num(ship.y, 0.0f, world_size);
    }
}

std::vector<TickEvent> run_tick(WorldState& world, const DefRegistry& registry, const SimConfig& config, float dt,
                                TickScratch& scratch, WorkerPool& pool) {
    std::vector<TickEvent> events;
    events.reserve(scratch.last_event_count);
    std::vector<Projectile>& new_projectiles = scratch.new_projectiles;
    // Drops shots left over if an earlier tick was ended by an exception before its own clear.
    new_projectiles.clear();

    // The sensing pass follows the grid build: let the pool's workers wake
    // up meanwhile.
    pool.prepare(world.ships.size(), kParallelSensingMinShips, kSensingShipsPerThread);

    const float world_size = tick_world_size(config.world_size);
    const std::uint64_t cells_per_side = tick_grid_cells_per_side(world_size);

    SpatialGrid& projectile_grid = grid_for(scratch.projectile_grid, cells_per_side);
    rebuild_grid(projectile_grid, world.projectiles, scratch.positions);

    step_ships(world, registry, config, events, new_projectiles, projectile_grid, dt, scratch.ships, pool);
    step_stations(world, registry, projectile_grid, dt, events, new_projectiles);

    // From here on the projectile grid is out of date; the steps below use only the ship grid.
    move_projectiles(world, dt);
    resolve_flares(world, events);

    // Built this late because the ship step moves ships and can append drones, which mines and
    // pulses must find where they now are.
    SpatialGrid& ship_grid = grid_for(scratch.ship_grid, cells_per_side);
    rebuild_grid(ship_grid, world.ships, scratch.positions);
    apply_mine_hits(world, registry, events, ship_grid);
    apply_pulses(world, registry, events, ship_grid);

    step_lifecycle(world, registry, config, events);

    retain_live_projectiles(world.projectiles);
    world.projectiles.insert(world.projectiles.end(), std::make_move_iterator(new_projectiles.begin()),
                             std::make_move_iterator(new_projectiles.end()));
    new_projectiles.clear();

    record_positions(world);
    if (!world.ships.empty()) clamp_ships(world, world_size);

    world.tick_count += 1;
    // A dt of 0.0166 adds 16 ms; the fraction is not carried to the next tick.
    world.time_ms = add_saturating(world.time_ms, saturating_cast<std::uint64_t>(dt * 1000.0f));
    scratch.last_event_count = events.size();
    return events;
}

std::vector<TickEvent> WorldState::tick(const DefRegistry& registry, const SimConfig& config, float dt) {
    // Per-thread working memory: the world node ticks on one thread, so its
    // grids and lists are reused from frame to frame.
    thread_local TickScratch scratch;
    return run_tick(*this, registry, config, dt, scratch, WorkerPool::shared());
}

}  // namespace vx
