#pragma once

#include <cstdint>
#include <vector>

namespace vx {

class SpatialGrid;
struct Projectile;
struct Station;
struct StationDef;
struct TickEvent;
struct WorldState;

// How close, in squared world units, a ship must stay to remain on a
// station's kill-on-sight list: 800 units.
inline constexpr float kKillOnSightRangeSq = 640000.0f;
// A streak of hits on a station lasts this many seconds of station clock
// from its first hit; a hit after that starts a new streak.
inline constexpr float kAttackStreakWindow = 5.0f;
// Hits within one streak that put the attacker on the kill-on-sight list.
inline constexpr std::uint32_t kKillOnSightHits = 3;

// Applies the hits of the projectiles that `projectile_grid` lists around
// the station (`def` is its definition): gun shots and missiles of anyone
// but the station itself and its friends, still in flight, that touch it.
// Each hit damages the station, marks the projectile dead, reports the hit
// and, for a ship's projectile, counts towards that ship's attack streak.
// The hit that brings the hull to 0 destroys the station and ends the walk.
// `nearby` is scratch space for the grid query. Returns whether a ship's
// projectile hit the station.
bool apply_station_hits(WorldState& world, Station& station, const StationDef& def,
                        const SpatialGrid& projectile_grid, std::vector<std::uint32_t>& nearby,
                        std::vector<TickEvent>& events);

// Counts a hit by ship `ship_id` in its attack streak against the station;
// the third hit of a streak puts the ship on the kill-on-sight list (once).
void record_attack(Station& station, std::uint64_t ship_id);

// Destroys the station by `killing_shot`: it loses its team, shield, hull,
// kill-on-sight list and streaks, and the destruction is reported with the
// killer (a drone's owner for a drone's shot) and the station's old team.
void destroy_station(const WorldState& world, Station& station, const StationDef& def,
                     const Projectile& killing_shot, std::vector<TickEvent>& events);

// Drops from the kill-on-sight list (and from the streaks) every ship id for
// which no live ship of that id is within 800 units of the station. Returns
// whether anything was dropped.
bool prune_kill_on_sight(const WorldState& world, Station& station);

}  // namespace vx
