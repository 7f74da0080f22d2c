// VxWorld: the questions the rest of the client asks about the ships of the
// zone and the local ship. Apart from set_pending_target nothing here
// changes anything, and every query has a fixed answer for an id, a slot or
// a local ship that does not exist, so a caller never has to check first.
// Slots are compared as unsigned numbers: a negative one is out of range.

#include <cmath>
#include <cstdint>
#include <string>

#include "core/def/loadout.hpp"
#include "engine/object/class_builder.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Element `index` of `list` through `pick`, or `fallback` when out of range.
template <class List, class Pick>
auto at_or(const List& list, std::int64_t index, Pick pick, decltype(pick(list.front())) fallback) {
    // The cast turns -1 into 18,446,744,073,709,551,615, so the single comparison below rejects
    // indices at both ends.
    const auto i = static_cast<std::uint64_t>(index);
    // pick runs only for a valid index. With an empty list every index falls back; the front() in
    // the signature merely names a type and is not evaluated.
    return i < list.size() ? pick(list[static_cast<std::size_t>(i)]) : fallback;
}

}  // namespace

// Null has two causes: no local player id yet, or an id whose ship is not in the zone. The local
// queries below rest on this one look-up, so they treat both cases alike.
const Ship* VxWorld::local_ship() const {
    return local_player.local_id ? world.ship_by_id(*local_player.local_id) : nullptr;
}

// Script ids are signed and the zone's are unsigned. The cast keeps the bits, so a negative id
// becomes a very large one and is looked up like the others.
const Ship* VxWorld::ship_of(std::int64_t id) const { return world.ship_by_id(static_cast<std::uint64_t>(id)); }

// The visuals are a table of their own, keyed by the signed id. A ship in the zone may therefore
// lack a visual and the reverse, and callers test the two separately.
engine::Node2D* VxWorld::local_ship_visual() const {
    if (!local_player.local_id) return nullptr;
    return ship_nodes.find(static_cast<std::int64_t>(*local_player.local_id));
}

// 0 is the answer both for an empty capacitor and for no local ship.
float VxWorld::local_ship_energy() const {
    const Ship* ship = local_ship();
    return ship ? ship->energy : 0.0f;
}

bool VxWorld::ship_exists(std::int64_t id) const { return ship_of(id) != nullptr; }

std::int64_t VxWorld::ship_node_count() const { return static_cast<std::int64_t>(ship_nodes.nodes.size()); }

// Counts the visuals, not the projectiles of the zone. The figure can exceed projectile_count
// until sweep_projectile_visuals has removed the leftovers.
std::int64_t VxWorld::projectile_node_count() const {
    return static_cast<std::int64_t>(projectile_nodes.nodes.size());
}

// The pointer is passed as an object so that the Variant holds the node itself. Without a visual a
// default Variant is returned, which scripts see as null.
engine::Variant VxWorld::get_local_ship_node() const {
    engine::Node2D* visual = local_ship_visual();
    return visual ? engine::Variant(static_cast<const engine::Object*>(visual)) : engine::Variant();
}

// Only stores the request; a second call before it is picked up replaces the first.
void VxWorld::set_pending_target(std::int64_t target_id) { local_control.pending_target = target_id; }

// Ships are tried first, and a ship with this id settles the answer, so stations are consulted
// only when there is none. Without a local ship, or with an unknown target, nothing is hostile.
bool VxWorld::is_hostile_target(std::int64_t target_id) const {
    const Ship* local = local_ship();
    if (!local) return false;
    if (const Ship* target = ship_of(target_id)) {
        // Team 0 has no allies, not even within itself. Team 2 against 2 is not hostile; 2 against
        // 3, 2 against 0 and 0 against 0 are.
        return local->team != target->team || local->team == 0 || target->team == 0;
    }
    // Stations are looked up by the id's low 32 bits here.
    if (const Station* station = world.station_by_id(static_cast<std::uint32_t>(target_id))) {
        // A station's team plays no part here: it is hostile only if its own list names the local
        // player.
        for (std::uint64_t hostile : station->kos_ids) {
            // The id is certain to be set at this point, since local_ship() returned a ship only
            // by means of it.
            if (hostile == *local_player.local_id) return true;
        }
    }
    return false;
}

// Straight-line distance, so offsets of 3 and 4 give 5. Without a local ship the answer is 0, the
// same as standing on the point, so a caller testing for nearness may need to tell the two apart.
float VxWorld::distance_to_target(float target_x, float target_y) const {
    const Ship* local = local_ship();
    if (!local) return 0.0f;
    const float dx = target_x - local->x;
    const float dy = target_y - local->y;
    return std::sqrt(dx * dx + dy * dy);
}

engine::String VxWorld::local_ship_def_id() const {
    const Ship* ship = local_ship();
    return ship ? ship->ship_def_id : engine::String();
}

// 0 is also a valid coordinate. A caller for whom the difference matters has to ask whether the
// ship exists; the same goes for the other position queries.
float VxWorld::local_ship_x() const {
    const Ship* ship = local_ship();
    return ship ? ship->x : 0.0f;
}

float VxWorld::local_ship_y() const {
    const Ship* ship = local_ship();
    return ship ? ship->y : 0.0f;
}

// The ship's own team wins while it is in the zone. Otherwise the remembered local_team answers,
// which set_local_ship_team keeps in step.
std::int64_t VxWorld::local_ship_team() const {
    const Ship* ship = local_ship();
    return ship ? static_cast<std::int64_t>(ship->team) : local_team;
}

// Asks the ship first and the player's entry second, so a ship's current team takes precedence
// over what the entry says.
std::int64_t VxWorld::ship_team_id(std::int64_t id) const {
    if (const Ship* ship = ship_of(id)) return ship->team;
    // A docked or dead player's team stays known through his entry.
    if (const PlayerEntry* entry = world.player_entry(static_cast<std::uint64_t>(id))) return entry->team;
    // Not 0, because 0 is a team that ships can really have.
    return -1;
}

std::int64_t VxWorld::ship_count() const { return static_cast<std::int64_t>(world.ships.size()); }

// An empty string means either no such ship or no such rack. The fallback is a std::string, as is
// what the lambda picks; the result becomes an engine::String on return.
engine::String VxWorld::ship_missile_def_at(std::int64_t player_id, std::int64_t bank_slot) const {
    const Ship* ship = ship_of(player_id);
    if (!ship) return {};
    return at_or(ship->racks, bank_slot, [](const MissileRack& r) { return r.missile_id; }, std::string());
}

std::int64_t VxWorld::ship_special_count(std::int64_t player_id) const {
    const Ship* ship = ship_of(player_id);
    return ship ? static_cast<std::int64_t>(ship->specials.size()) : 0;
}

// An unknown ship or slot reports 0, the same as a slot that is ready, so a caller that must know
// the difference checks ship_special_count first.
float VxWorld::ship_special_cooldown_remaining(std::int64_t player_id, std::int64_t slot) const {
    const Ship* ship = ship_of(player_id);
    if (!ship) return 0.0f;
    // The timer counts up towards the interval: with an interval of 10 and a timer at 4, 6 seconds
    // remain.
    const float remaining = at_or(
        ship->specials, slot, [](const SpecialSlot& s) { return s.interval - s.timer; }, 0.0f);
    // A timer that has run past its interval gives a negative rest, which is reported as 0.
    return remaining > 0.0f ? remaining : 0.0f;
}

float VxWorld::ship_x(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->x : 0.0f;
}

float VxWorld::ship_y(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->y : 0.0f;
}

engine::String VxWorld::ship_name(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->name : engine::String();
}

// The current value, as last written by the tick or by apply_hit; ship_max_shield gives the full
// value to measure it against.
float VxWorld::ship_shield_hp(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->shield : 0.0f;
}

float VxWorld::ship_structure_hp(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->structure : 0.0f;
}

// Works like ship_missile_def_at, on the gun mounts: an empty string for a missing ship or a slot
// out of range. Valid slots run from 0 to ship_gun_count less 1.
engine::String VxWorld::ship_gun_def_at(std::int64_t id, std::int64_t gun_slot) const {
    const Ship* ship = ship_of(id);
    if (!ship) return {};
    return at_or(ship->guns, gun_slot, [](const GunMount& g) { return g.gun_id; }, std::string());
}

std::int64_t VxWorld::ship_gun_count(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? static_cast<std::int64_t>(ship->guns.size()) : 0;
}

engine::String VxWorld::ship_shield_id(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->shield_id : engine::String();
}

engine::String VxWorld::ship_capacitor_id(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->capacitor_id : engine::String();
}

engine::String VxWorld::ship_generator_id(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? ship->generator_id : engine::String();
}

// The limit is not kept on the ship. It is read from the definition of the capacitor fitted now,
// so it follows a change of module at the next call.
float VxWorld::ship_max_energy(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? registry.fitted_capacitor(ship->capacitor_id).capacity : 0.0f;
}

// Taken from the fitted shield's definition in the same way, independent of how much shield is
// left.
float VxWorld::ship_max_shield(std::int64_t id) const {
    const Ship* ship = ship_of(id);
    return ship ? registry.fitted_shield(ship->shield_id).capacity : 0.0f;
}

std::int64_t VxWorld::projectile_count() const { return static_cast<std::int64_t>(world.projectiles.size()); }

// Works on a definition, so no ship of that type has to be in the zone. An unknown id gives an
// empty optional, which keeps it apart from a ship that has no mounts.
std::optional<ShipMountPoints> VxWorld::ship_def_mount_points(std::string_view ship_def_id) const {
    const ShipDef* ship = registry.find_ship(ship_def_id);
    if (!ship) return std::nullopt;
    return ShipMountPoints{ship->gun_mounts, ship->turret_mounts};
}

// Upper ends for a ship type, not for one particular ship: shield and energy come from the best
// loadout for the type, structure and velocity from the ship definition itself. ship_max_shield
// and ship_max_energy answer for what a ship really carries.
ShipHudMaxima VxWorld::ship_def_hud_maxima(std::string_view ship_def_id) const {
    const ShipDef& ship = registry.ship(ship_def_id);
    const ShipLoadout best = ShipLoadout::best_for_ship(registry, ship_def_id);
    // The values are matched by position: shield, structure, energy, velocity. Three or more of
    // them being plain numbers, a swapped pair would not be noticed by the compiler.
    return ShipHudMaxima{registry.shield(best.shield_id).capacity, ship.max_structure,
                         registry.capacitor(best.capacitor_id).capacity, ship.max_velocity};
}

// Exposes the queries that return plain values or a node. Those that return a Ship pointer or a
// C++ struct, such as local_ship and ship_def_hud_maxima, are not bound here and serve C++
// callers.
void VxWorld::bind_query_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("local_ship_energy", &VxWorld::local_ship_energy).doc("The local ship's energy.");
    c.method("ship_exists", &VxWorld::ship_exists, {"id"}).doc("Whether a ship with the id is in the zone.");
    c.method("ship_node_count", &VxWorld::ship_node_count).doc("Number of ship visuals.");
    c.method("projectile_node_count", &VxWorld::projectile_node_count).doc("Number of projectile visuals.");
    c.method("get_local_ship_node", &VxWorld::get_local_ship_node)
        .doc("The local ship's visual node, or null.");
    c.method("set_pending_target", &VxWorld::set_pending_target, {"target_id"})
        .doc("Ask for a target lock at the next physics frame; -1 clears the request.");
    c.method("is_hostile_target", &VxWorld::is_hostile_target, {"target_id"})
        .doc("Whether a ship or station is hostile to the local ship.");
    c.method("distance_to_target", &VxWorld::distance_to_target, {"target_x", "target_y"})
        .doc("Distance from the local ship to a point.");
    c.method("local_ship_def_id", &VxWorld::local_ship_def_id).doc("The local ship's definition id.");
    c.method("local_ship_x", &VxWorld::local_ship_x).doc("The local ship's x.");
    c.method("local_ship_y", &VxWorld::local_ship_y).doc("The local ship's y.");
    c.method("local_ship_team", &VxWorld::local_ship_team).doc("The local player's team.");
    c.method("ship_team_id", &VxWorld::ship_team_id, {"id"}).doc("A ship's or player's team; -1 if unknown.");
    c.method("ship_count", &VxWorld::ship_count).doc("Number of ships in the zone.");
    c.method("ship_missile_def_at", &VxWorld::ship_missile_def_at, {"player_id", "bank_slot"})
        .doc("Missile definition id of a ship's missile bank.");
    c.method("ship_special_count", &VxWorld::ship_special_count, {"player_id"})
        .doc("Number of a ship's special slots.");
    c.method("ship_special_cooldown_remaining", &VxWorld::ship_special_cooldown_remaining,
             {"player_id", "slot"})
        .doc("Seconds until a ship's special slot is ready; 0 when ready.");
    c.method("ship_x", &VxWorld::ship_x, {"id"}).doc("A ship's x.");
    c.method("ship_y", &VxWorld::ship_y, {"id"}).doc("A ship's y.");
    c.method("ship_name", &VxWorld::ship_name, {"id"}).doc("A ship's pilot name.");
    c.method("ship_shield_hp", &VxWorld::ship_shield_hp, {"id"}).doc("A ship's current shield.");
    c.method("ship_structure_hp", &VxWorld::ship_structure_hp, {"id"}).doc("A ship's current structure.");
    c.method("ship_gun_def_at", &VxWorld::ship_gun_def_at, {"id", "gun_slot"})
        .doc("Gun definition id of a ship's gun slot.");
    c.method("ship_gun_count", &VxWorld::ship_gun_count, {"id"}).doc("Number of a ship's gun slots.");
    c.method("ship_shield_id", &VxWorld::ship_shield_id, {"id"}).doc("A ship's shield definition id.");
    c.method("ship_capacitor_id", &VxWorld::ship_capacitor_id, {"id"})
        .doc("A ship's capacitor definition id.");
    c.method("ship_generator_id", &VxWorld::ship_generator_id, {"id"})
        .doc("A ship's generator definition id.");
    c.method("ship_max_energy", &VxWorld::ship_max_energy, {"id"}).doc("A ship's full energy.");
    c.method("ship_max_shield", &VxWorld::ship_max_shield, {"id"}).doc("A ship's full shield.");
    c.method("projectile_count", &VxWorld::projectile_count).doc("Number of projectiles in the zone.");
}

}  // namespace vx
