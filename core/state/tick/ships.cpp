/*
 * Runs the ship step in three phases that share the scratch lists: sensing fills one record per
 * ship, the updates consume the records by index, and newly made ships join the world last.
 */
#include "core/state/tick/ships.hpp"

#include <iterator>

#include "core/state/sim_config.hpp"
#include "core/state/tick/ships/ship_update.hpp"
#include "core/state/world_state.hpp"

namespace vx {

void step_ships(WorldState& world, const DefRegistry& registry, const SimConfig& config,
                std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles,
                const SpatialGrid& projectile_grid, float dt, ShipStepScratch& scratch, WorkerPool& pool) {
    sense_ships(world, registry, projectile_grid, config, scratch.snapshot, scratch.senses, pool);

    scratch.new_ships.clear();
    const std::size_t count = world.ships.size();
    // Record i belongs to ship i, so the ship list must not gain, lose or reorder entries during
    // this loop.
    for (std::size_t i = 0; i < count; ++i) {
        const ShipSense& sense = scratch.senses[i];
        if (!sense.sensed) continue;
        update_ship(world, registry, config.local_player, i, sense, dt, events, new_projectiles, scratch.new_ships);
    }

    world.ships.insert(world.ships.end(), std::make_move_iterator(scratch.new_ships.begin()),
                       std::make_move_iterator(scratch.new_ships.end()));
    // Drops the moved-from ships but keeps the list's capacity.
    scratch.new_ships.clear();
}

}  // namespace vx
