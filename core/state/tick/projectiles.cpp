#include "core/state/tick/projectiles.hpp"

#include "core/state/projectile.hpp"

namespace vx {

// Projectile motion, flares, mines and pulses come with the projectile
// steps; until then projectiles stand still and do not age.
void move_projectiles(WorldState& /*world*/, float /*dt*/) {}

void resolve_flares(WorldState& /*world*/, std::vector<TickEvent>& /*events*/) {}

void apply_mine_hits(WorldState& /*world*/, const DefRegistry& /*registry*/, std::vector<TickEvent>& /*events*/,
                     const SpatialGrid& /*ship_grid*/) {}

void apply_pulses(WorldState& /*world*/, const DefRegistry& /*registry*/, std::vector<TickEvent>& /*events*/,
                  const SpatialGrid& /*ship_grid*/) {}

void retain_live_projectiles(std::vector<Projectile>& projectiles) {
    std::erase_if(projectiles,
                  [](const Projectile& projectile) { return projectile.is_dead() || projectile.age >= projectile.lifetime; });
}

}  // namespace vx
