/*
 * Finds ships, stations, projectiles and players by id, takes ships and player entries out, and
 * decides what belongs to the local player and how ships appear to them. Lists are scanned from
 * the front, while players come from a hash map. Ownership and visibility rest on the ship lookup:
 * a drone is traced to its owner through the controller of its ship.
 */
#include "core/state/world_state.hpp"

#include <algorithm>
#include <utility>

namespace vx {

namespace {

constexpr float kOpaque = 1.0f;
// Used for a cloaked ship that the local player can still make out.
constexpr float kFaint = 0.4f;

// A template so that one body serves const and mutable lists as well as spans: auto* takes on the
// constness of the elements, so a const list yields a const Ship pointer.
template <class Ships>
auto* first_ship(Ships& ships, std::uint64_t id) {
    const auto found =
        std::find_if(ships.begin(), ships.end(), [id](const Ship& s) { return s.id == id; });
    return found == ships.end() ? nullptr : &*found;
}

template <class Stations>
auto* first_station(Stations& stations, std::uint32_t seq) {
    const auto found = std::find_if(stations.begin(), stations.end(),
                                    [seq](const Station& s) { return s.id.seq == seq; });
    return found == stations.end() ? nullptr : &*found;
}

template <class Players>
auto* entry_in(Players& players, std::uint64_t player_id) {
    const auto found = players.find(player_id);
    return found == players.end() ? nullptr : &found->second;
}

}  // namespace

Ship* WorldState::ship_by_id(std::uint64_t id) {
    return first_ship(ships, id);
}
const Ship* WorldState::ship_by_id(std::uint64_t id) const {
    return first_ship(ships, id);
}

std::optional<Ship> WorldState::take_ship(std::uint64_t id) {
    const auto found =
        std::find_if(ships.begin(), ships.end(), [id](const Ship& s) { return s.id == id; });
    if (found == ships.end()) return std::nullopt;
    // Moved out before the gap is filled, since the next step overwrites this place. Only the list
    // changes: the ship's entry in position_buffers stays.
    std::optional<Ship> taken(std::move(*found));
    // Taking 7 from ids 7, 8, 9 leaves 9, 8. The test keeps the last ship from being moved onto
    // itself; taking 9 just shortens the list.
    if (found != ships.end() - 1) *found = std::move(ships.back());
    ships.pop_back();
    return taken;
}

Station* WorldState::station_by_id(std::uint32_t seq) {
    return first_station(stations, seq);
}
const Station* WorldState::station_by_id(std::uint32_t seq) const {
    return first_station(stations, seq);
}

PlayerEntry* WorldState::player_entry(std::uint64_t player_id) {
    return entry_in(players, player_id);
}
const PlayerEntry* WorldState::player_entry(std::uint64_t player_id) const {
    return entry_in(players, player_id);
}

std::optional<PlayerEntry> WorldState::take_player_entry(std::uint64_t player_id) {
    const auto found = players.find(player_id);
    if (found == players.end()) return std::nullopt;
    // Moved out first, because erase destroys the map's own entry.
    std::optional<PlayerEntry> taken(std::move(found->second));
    players.erase(found);
    return taken;
}

bool WorldState::is_locally_owned(std::span<const Ship> ships,
                                  std::optional<std::uint64_t> local_id, const CombatId& who) {
    if (!local_id) return false;
    if (const auto* player = std::get_if<CombatId::Player>(&who.value))
        return player->id == *local_id;
    if (const auto* ai = std::get_if<CombatId::Ai>(&who.value)) {
        // A match on the id itself needs no ship in the list. A drone does: once its ship is gone,
        // its owner cannot be found and the answer is false.
        if (ai->id == *local_id) return true;
        const Ship* ship = first_ship(ships, ai->id);
        return ship != nullptr && ship->controller.drone_owner() == local_id;
    }
    return false;
}

bool WorldState::is_local_projectile(std::optional<std::uint64_t> local_id,
                                     const FireId& projectile_id) const {
    // FireId's equality is the projectile match: same owner variant, the
    // owner's id unless it is None (which has none), and the same seq.
    const auto found = std::find_if(projectiles.begin(), projectiles.end(),
                                    [&](const Projectile& p) { return p.id == projectile_id; });
    // A projectile that has left the list gives false, even if the local player fired it.
    if (found == projectiles.end() || !local_id) return false;
    return is_locally_owned(ships, local_id, found->owner);
}

ShipVisibility WorldState::ship_visibility(const Ship& ship, std::optional<std::uint64_t> local_id,
                                           std::span<const Ship> ships) {
    // Comes before the cloak test, so the local player's own ship is fully drawn even while
    // cloaked.
    if (local_id && ship.id == *local_id) return {true, kOpaque};
    // local_id is tested first because two empty optionals compare equal; without the test, ships
    // with no owner would pass as own drones when no local player is known.
    const bool own_drone = local_id && ship.controller.drone_owner() == local_id;
    const bool cloaked = ship.cloak_active && !own_drone;
    if (!cloaked) return {true, kOpaque};
    if (!local_id) return {false, 0.0f};
    const Ship* local_ship = first_ship(ships, *local_id);
    // Teammates see through each other's cloak; team 0 has no teammates,
    // while two ships of team 255 do count as teammates here.
    if (local_ship != nullptr && local_ship->team != 0 && local_ship->team == ship.team)
        return {true, kFaint};
    // No distance is checked: an active detector shows cloaked ships anywhere in the zone. With
    // the local ship on team 2 and a cloaked ship on team 3, the result is faint with the detector
    // on and hidden with it off.
    if (local_ship != nullptr && local_ship->detector_active) return {true, kFaint};
    return {false, 0.0f};
}

}  // namespace vx
