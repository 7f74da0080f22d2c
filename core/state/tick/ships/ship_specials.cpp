#include "core/state/tick/ships/ship_specials.hpp"

namespace vx {

// Specials are not simulated yet: their use, upkeep, the hard-shield
// countdown and drone launches come with the specials step.
void update_ship_specials(WorldState& /*world*/, const DefRegistry& /*registry*/, std::size_t /*index*/,
                          bool /*fired*/, float /*dt*/, std::vector<TickEvent>& /*events*/,
                          std::vector<Projectile>& /*new_projectiles*/, std::vector<Ship>& /*new_ships*/) {}

}  // namespace vx
