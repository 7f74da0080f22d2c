/*
 * Applies projectile hits to one station and keeps the list of ships it holds hostile. Indices
 * from the grid pass through may_hit and touches; a hit then changes shield and hull, is recorded
 * against the attacking ship, kills the projectile and is reported. Repeated hits tracked in the
 * aggro map move a ship into kos_ids, and prune_kill_on_sight takes it out again. The caller
 * advances the station's clock before the hits, since attack streaks are timed by it.
 */
#include "core/state/tick/stations/station_hits.hpp"

#include <algorithm>
#include <limits>
#include <variant>

#include "core/def/station_def.hpp"
#include "core/spatial/spatial_grid.hpp"
#include "core/state/damage.hpp"
#include "core/state/projectile.hpp"
#include "core/state/station.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick/hit_credit.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"

namespace vx {

namespace {

// Extra reach of the grid query around the station's radius.
constexpr float kQueryMargin = 5.0f;

bool is_missile(const Projectile& projectile) {
    return std::holds_alternative<ProjectileBehavior::Homing>(projectile.behavior.value);
}

// Whether the projectile can hit the station at all, distance aside: gun
// shots and missiles only (mines, flares and pulses never do here), not the
// station's own, not of no team, not of the station's own non-zero team,
// and not once the station has been destroyed.
bool may_hit(const Projectile& projectile, const Station& station, const CombatId& station_id) {
    // The grid may still list projectiles that were used up earlier in the tick, so the dead
    // marker has to be checked here.
    if (projectile.is_dead()) return false;
    const auto& behavior = projectile.behavior.value;
    if (!std::holds_alternative<ProjectileBehavior::Bullet>(behavior) &&
        !std::holds_alternative<ProjectileBehavior::Homing>(behavior)) {
        return false;
    }
    if (projectile.owner == station_id) return false;
    // Destruction sets the station's team to kNoTeam, so this line is also what stops hits on a
    // destroyed station.
    if (projectile.team == kNoTeam || station.team == kNoTeam) return false;
    // Team 0 does not protect its own: two sides of team 0 can hit each other, as can teams 2 and
    // 3, while 2 against 2 is spared.
    return !(projectile.team == station.team && projectile.team != 0);
}

// Compares squares to avoid a root, and edges that just meet count: radii of 2 and 30 touch at a
// distance of exactly 32.
bool touches(const Projectile& projectile, const Station& station, const StationDef& def) {
    const float reach = projectile.radius + def.radius;
    const float dx = projectile.x - station.x;
    const float dy = projectile.y - station.y;
    // Written as "not within reach" fails on NaN: a projectile whose
    // position is not a number hits nothing.
    return reach * reach >= dx * dx + dy * dy;
}

// The ship id behind a projectile owner, for ships (Player or Ai) only.
const std::uint64_t* attacking_ship(const CombatId& owner) {
    // The pointer refers into the owner passed in, so it is valid only as long as that owner is.
    if (const auto* player = std::get_if<CombatId::Player>(&owner.value)) return &player->id;
    if (const auto* ai = std::get_if<CombatId::Ai>(&owner.value)) return &ai->id;
    return nullptr;
}

}  // namespace

bool apply_station_hits(WorldState& world, Station& station, const StationDef& def,
                        const SpatialGrid& projectile_grid, std::vector<std::uint32_t>& nearby,
                        std::vector<TickEvent>& events) {
    const CombatId station_id{CombatId::Station{station.id}};
    bool ship_hit = false;
    projectile_grid.query(station.x, station.y, def.radius + kQueryMargin, nearby);
    for (const std::uint32_t index : nearby) {
        // Guards against an index beyond the current projectile list, as the grid was built
        // earlier in the tick.
        if (index >= world.projectiles.size()) continue;
        Projectile& projectile = world.projectiles[index];
        if (!may_hit(projectile, station, station_id) || !touches(projectile, station, def))
            continue;

        const DamageOutcome outcome = apply_damage(station.shield, station.hull, projectile.damage);
        // Written back before the events are made, so they report the shield and hull left after
        // this hit.
        station.shield = outcome.shield;
        station.hull = outcome.hull;
        if (const std::uint64_t* ship_id = attacking_ship(projectile.owner)) {
            record_attack(station, *ship_id);
            ship_hit = true;
        }
        // Uses the projectile up, so that a station later in the same step cannot be hit by it
        // too.
        projectile.mark_dead();
        if (is_missile(projectile)) {
            events.push_back(
                TickEvent{TickEvent::MissileHit{projectile.id, station_id, projectile.owner,
                                                station.shield, station.hull, outcome.hit_shield}});
        } else {
            events.push_back(
                TickEvent{TickEvent::GunHit{projectile.id, station_id, projectile.owner,
                                            station.shield, station.hull, outcome.hit_shield}});
        }
        if (station.hull <= 0.0f) {
            destroy_station(world, station, def, projectile, events);
            // The remaining projectiles stay alive and fly on. The return value still reports a
            // ship's hit, so the caller then announces the list that destruction has emptied.
            break;
        }
    }
    return ship_hit;
}

void record_attack(Station& station, std::uint64_t ship_id) {
    const auto found = station.aggro.find(ship_id);
    if (found == station.aggro.end()) {
        station.aggro.emplace(ship_id, AggroEntry{1, station.clock});
        return;
    }
    AggroEntry& streak = found->second;
    // The window runs from the first hit of the streak, not from the latest one. A hit at exactly
    // the window's length still counts; a later one starts a new streak at 1.
    if (station.clock - streak.since > kAttackStreakWindow) {
        streak.since = station.clock;
        streak.hits = 1;
        return;
    }
    // Stops at the maximum, because wrapping to 0 would drop the ship below the threshold.
    if (streak.hits < std::numeric_limits<std::uint32_t>::max()) streak.hits += 1;
    // The count can stay at or above the threshold for many hits, so the search keeps each ship in
    // the list once.
    if (streak.hits >= kKillOnSightHits && std::find(station.kos_ids.begin(), station.kos_ids.end(),
                                                     ship_id) == station.kos_ids.end()) {
        station.kos_ids.push_back(ship_id);
    }
}

void destroy_station(const WorldState& world, Station& station, const StationDef& def,
                     const Projectile& killing_shot, std::vector<TickEvent>& events) {
    const CombatId killer = hit_credit(world, killing_shot.owner);
    // Saved before the team is overwritten, because the event reports which team lost the station.
    const std::uint8_t old_team = station.team;
    station.team = kNoTeam;
    station.shield = 0.0f;
    station.hull = 0.0f;
    station.kos_ids.clear();
    station.aggro.clear();
    events.push_back(
        TickEvent{TickEvent::StationDestroyed{station.id, killer, station.def_id, station.x,
                                              station.y, def.reward, killing_shot.team, old_team}});
}

bool prune_kill_on_sight(const WorldState& world, Station& station) {
    // A listed ship stays only while it exists, is alive and is within range, with the limit
    // itself included. A distance that is not a number fails the comparison and removes the ship.
    const auto stays = [&](std::uint64_t ship_id) {
        return std::any_of(world.ships.begin(), world.ships.end(), [&](const Ship& ship) {
            if (ship.id != ship_id || !ship.is_alive()) return false;
            const float dx = ship.x - station.x;
            const float dy = ship.y - station.y;
            return dx * dx + dy * dy <= kKillOnSightRangeSq;
        });
    };
    bool pruned = false;
    for (std::size_t i = 0; i < station.kos_ids.size();) {
        // A copy is needed, as the erase below moves other entries into this slot.
        const std::uint64_t ship_id = station.kos_ids[i];
        if (stays(ship_id)) {
            ++i;
            continue;
        }
        // The index is not advanced after a removal: taking 7 out of [7, 9] at index 0 puts 9 at
        // index 0, which is looked at next.
        std::erase(station.kos_ids, ship_id);
        // Forgets the streak as well; otherwise one more hit within the window could put a
        // returning ship straight back on the list.
        station.aggro.erase(ship_id);
        pruned = true;
    }
    return pruned;
}

}  // namespace vx
