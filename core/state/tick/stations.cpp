#include "core/state/tick/stations.hpp"

#include <cstdint>

#include "core/def/registry.hpp"
#include "core/state/station.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick/stations/station_fire.hpp"
#include "core/state/tick/stations/station_hits.hpp"
#include "core/state/tick/stations/station_targets.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"

namespace vx {

namespace {

// Regenerates the shield towards its cap (the shield definition's capacity
// scaled by the station's factor). A station whose shield id names no
// shield (the squad bases name one that does not exist) has no capacity
// and does not regenerate. A shield above the cap is left as it is.
void regenerate_shield(Station& station, const StationDef& def, const ShieldDef* shield, float dt) {
    if (shield == nullptr) return;
    const float regen = shield->regen_rate * def.shield_regen_factor;
    if (!(regen > 0.0f)) return;
    const float cap = shield->capacity * def.shield_factor;
    if (station.shield < cap) station.shield = min_num(cap, station.shield + regen * dt);
}

}  // namespace

void step_stations(WorldState& world, const DefRegistry& registry,
                   const SpatialGrid& projectile_grid, float dt, std::vector<TickEvent>& events,
                   std::vector<Projectile>& new_projectiles) {
    std::vector<std::uint32_t> nearby;
    StationTargets targets;
    for (Station& station : world.stations) {
        // The definition is required even for a station that is then
        // skipped; the shield is optional (see regenerate_shield).
        const StationDef& def = registry.station(station.def_id);
        const ShieldDef* shield = registry.find_shield(station.shield_id);
        if (station.team == kNoTeam) continue;

        regenerate_shield(station, def, shield, dt);
        station.clock = station.clock + dt;

        const bool ship_hit =
            apply_station_hits(world, station, def, projectile_grid, nearby, events);
        const bool pruned = prune_kill_on_sight(world, station);
        if (ship_hit || pruned) {
            events.push_back(
                TickEvent{TickEvent::StationHostilesChanged{station.id, station.kos_ids}});
        }

        // Destroyed now, or brought to 0 earlier (by a mine): no fire, and
        // the racks do not reload.
        if (station.hull <= 0.0f) continue;

        targets.reset();
        fire_station_turrets(world, station, registry, dt, targets, events, new_projectiles);
        launch_station_missile(world, station, registry, dt, targets, events, new_projectiles);
    }
}

}  // namespace vx
