#pragma once

#include <vector>

namespace vx {

class DefRegistry;
class StationTargets;
struct Projectile;
struct Station;
struct TickEvent;
struct WorldState;

// Seconds a station waits after a missile launch before the next one.
inline constexpr float kStationMissileCooldown = 0.5f;

// The turrets of an active station (one with a team and hull left), in list
// order: a reloading turret counts its timer up; a ready one fires at the
// nearest target within its gun's range (lifetime x speed), leading it,
// from its mount point (the offset is not rotated: stations do not turn).
// A ready turret without a target stays ready. Every shot takes the
// station's next shot number.
void fire_station_turrets(const WorldState& world, Station& station, const DefRegistry& registry,
                          float dt, StationTargets& targets, std::vector<TickEvent>& events,
                          std::vector<Projectile>& new_projectiles);

// At most one missile per tick: once the station's launch cooldown has run
// out, the first ready rack with ammo (any rack with unlimited missiles)
// launches straight at the nearest target within the range of the first
// rack's missile, homing on it when the missile homes. Then every rack
// that is reloading counts its timer up, the launching one included.
void launch_station_missile(const WorldState& world, Station& station, const DefRegistry& registry,
                            float dt, StationTargets& targets, std::vector<TickEvent>& events,
                            std::vector<Projectile>& new_projectiles);

}  // namespace vx
