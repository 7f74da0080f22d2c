/*
 * Copies the position and flags of the ships and stations that count as targets into one hash map,
 * then answers each question with a single lookup in that copy. Moves and deaths after
 * construction do not show here, and an identity without an entry gives null or false.
 */
#include "core/state/tick/projectiles/homing_targets.hpp"

#include "core/state/world_state.hpp"

namespace vx {

HomingTargets::HomingTargets(const WorldState& world) {
    entries_.reserve(world.ships.size() + world.stations.size());
    for (const Ship& ship : world.ships) {
        if (!ship.is_alive()) continue;
        entries_.insert_or_assign(
            ship.combat_id(), Entry{ship.x, ship.y, true, ship.cloak_active || ship.stealth_active,
                                    ship.detector_active});
    }
    for (const Station& station : world.stations) {
        // The negated comparison also leaves out a station whose hull is NaN.
        if (!(station.hull > 0.0f)) continue;
        entries_.insert_or_assign(CombatId{CombatId::Station{station.id}},
                                  Entry{station.x, station.y, false, false, false});
    }
}

const HomingTargets::Entry* HomingTargets::find(const CombatId& who) const {
    const auto found = entries_.find(who);
    return found == entries_.end() ? nullptr : &found->second;
}

std::optional<std::pair<float, float>> HomingTargets::position(const CombatId& who) const {
    const Entry* entry = find(who);
    if (entry == nullptr) return std::nullopt;
    return std::pair{entry->x, entry->y};
}

bool HomingTargets::visible_ship(const CombatId& who) const {
    const Entry* entry = find(who);
    // Stations are stored with `hidden` false, so the `is_ship` test is what keeps them from
    // counting as visible ships.
    return entry != nullptr && entry->is_ship && !entry->hidden;
}

bool HomingTargets::detector_on(const CombatId& who) const {
    const Entry* entry = find(who);
    return entry != nullptr && entry->is_ship && entry->detector;
}

}  // namespace vx
