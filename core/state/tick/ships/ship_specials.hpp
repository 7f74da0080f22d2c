#pragma once

#include <cstddef>
#include <vector>

namespace vx {

class DefRegistry;
struct Projectile;
struct Ship;
struct TickEvent;
struct WorldState;

// The last part of a ship's update: the use of the special that the ship's
// input names, the upkeep of the running specials (cloak or stealth,
// detector, rapid missiles), firing breaking cloak and stealth, the hard
// shield counting down, and the drones a drone special launches.
//
// It receives the zone state with the ship at `index` (every other ship as
// it stands after the updates before it), whether the ship's weapons fired
// anything in this update, the frame time, and the tick's lists: events,
// new projectiles (flares, pulses, mines) and the ship step's new ships
// (drones, appended to the zone after every ship has been updated; their
// ids must differ from those of `world.ships` and of `new_ships`). It runs
// for every updated ship, stunned or disabled ones included.
//
// A use takes the ship's next shot identity whenever it is reported. The
// upkeep runs in the order cloak or stealth, detector, rapid missiles,
// firing reveals, hard shield; the cloak and stealth checks draw from the
// thread's generator. A detector or rapid-missile slot index that names no
// slot counts as not running: the upkeep switches that toggle off.
void update_ship_specials(WorldState& world, const DefRegistry& registry, std::size_t index, bool fired, float dt,
                          std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles,
                          std::vector<Ship>& new_ships);

}  // namespace vx
