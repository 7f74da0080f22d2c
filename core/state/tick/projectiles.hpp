#pragma once

#include <vector>

namespace vx {

class DefRegistry;
class SpatialGrid;
struct Projectile;
struct TickEvent;
struct WorldState;

// The projectile steps of the tick, called in this order after the station
// step. None of them sees the shots fired in this tick: those are appended
// to the zone only after `retain_live_projectiles`.

// Homing, straight flight, mine deployment, flare countdowns, pulse growth
// and ageing of every projectile that does not carry the dead marker. A
// missile loses a target that is hidden or no live ship unless its owner's
// detector is on; a turn rate that is negative or not a number turns it
// not at all (it keeps its target and flies straight).
void move_projectiles(WorldState& world, float dt);

// Flares luring missiles off their targets, and flares running out.
void resolve_flares(WorldState& world, std::vector<TickEvent>& events);

// Deployed mines detonating on hostile ships. `ship_grid` lists the ship
// indices by position after the projectiles have moved.
void apply_mine_hits(WorldState& world, const DefRegistry& registry, std::vector<TickEvent>& events,
                     const SpatialGrid& ship_grid);

// Pulse rings stunning the hostile ships they reach, each ship once.
void apply_pulses(WorldState& world, const DefRegistry& registry, std::vector<TickEvent>& events,
                  const SpatialGrid& ship_grid);

// Removes every projectile that carries the dead marker or whose age has
// reached its lifetime; the others keep their order. A NaN age is kept.
void retain_live_projectiles(std::vector<Projectile>& projectiles);

}  // namespace vx
