#include "core/state/tick/stations.hpp"

namespace vx {

// Stations are not simulated yet: regeneration, hits, kill-on-sight lists
// and station fire come with the station step.
void step_stations(WorldState& /*world*/, const DefRegistry& /*registry*/, const SpatialGrid& /*projectile_grid*/,
                   float /*dt*/, std::vector<TickEvent>& /*events*/, std::vector<Projectile>& /*new_projectiles*/) {}

}  // namespace vx
