/*
 * Searches the ship list once for the ship a station's weapons aim at and keeps the answer, even
 * when there is none, until reset. Range queries share that search and only test its winner, so
 * weapons of different ranges cost one comparison each. The cache does not record which station it
 * was filled for, so reset has to come before the object serves another station or tick.
 */
#include "core/state/tick/stations/station_targets.hpp"

#include <algorithm>
#include <cmath>

#include "core/state/station.hpp"
#include "core/state/world_state.hpp"

namespace vx {

bool StationTargets::is_candidate(const Station& station, const Ship& ship) {
    // These exclusions come before the list, so even a listed ship is no candidate while it is
    // cloaked.
    if (!ship.is_alive() || ship.cloak_active || ship.stealth_active) return false;
    if (std::find(station.kos_ids.begin(), station.kos_ids.end(), ship.id) !=
        station.kos_ids.end()) {
        return true;
    }
    return station.team != 0 && ship.team != 0 && ship.team != station.team;
}

const StationTarget* StationTargets::nearest(const WorldState& world, const Station& station) {
    if (!searched_) {
        searched_ = true;
        nearest_.reset();
        for (const Ship& ship : world.ships) {
            const float dx = ship.x - station.x;
            const float dy = ship.y - station.y;
            const float distance_sq = dx * dx + dy * dy;
            // Strictly nearer only: among equals the first in the list wins.
            // A NaN distance is never nearer, nor taken as the first.
            if (std::isnan(distance_sq)) continue;
            // Cheaper than is_candidate, which may search the kill-on-sight list, so it goes
            // first.
            if (nearest_.has_value() && !(distance_sq < nearest_->distance_sq)) continue;
            if (!is_candidate(station, ship)) continue;
            nearest_ = StationTarget{ship.combat_id(),
                                     ship.id,
                                     ship.x,
                                     ship.y,
                                     ship.speed * std::cos(ship.angle),
                                     ship.speed * std::sin(ship.angle),
                                     distance_sq};
        }
    }
    return nearest_.has_value() ? &*nearest_ : nullptr;
}

const StationTarget* StationTargets::nearest_within(const WorldState& world, const Station& station,
                                                    float range) {
    const StationTarget* target = nearest(world, station);
    // The limit is inclusive: range 800 accepts a distance_sq of 640000. The negated form makes a
    // NaN range give null.
    if (target == nullptr || !(target->distance_sq <= range * range)) return nullptr;
    return target;
}

}  // namespace vx
