// VxWorld: stations and docking. The station messages of the zone server
// change the zone copy's station records and pass the event on to the
// station spawner, which keeps the visuals; the dock key, docking and
// undocking move the local player between its ship in space and a station;
// the respawn wait docks the player again after its ship was destroyed.
//
// Three station matchings are in use, each where the game needs it: the
// queries compare the whole packed id, the message appliers look the station
// up by its sequence (bits 20 and up), and the definition id of a packed id
// (for docking and respawning) matches the sequence and the owner.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/input/input.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/world/loadout_fault.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Distance from the station visual at which an undocking ship appears; it applies only when the
// visual is found.
constexpr float kUndockRadius = 200.0f;
constexpr float kFallbackSpawn = 7000.0f;
constexpr float kUndockProtection = 5.0f;
constexpr float kRespawnWait = 3.0f;
// Docking range as a multiple of the station definition's radius: a radius of 100 allows docking
// from closer than 250.
constexpr float kDockRangeFactor = 2.5f;
constexpr float kDefaultDockRange = 200.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr const char* kFallbackShip = "human_hornet";

// The sequence a message's packed station id names.
std::uint32_t station_seq(std::int64_t packed) {
    // The cast to unsigned makes the shift fill with zeros, and the narrowing keeps the 32 bits
    // from bit 20 up. The owner bits below are dropped, so two ids that differ only in owner give
    // the same sequence.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 20);
}

}  // namespace

// ---- station records and their messages ----

std::string VxWorld::station_def_id_of(std::int64_t packed) const {
    // The value -1 means not docked and names no station, so it yields an empty definition id.
    // request_respawn relies on this when the zone has no stations.
    if (packed < 0) return {};
    const auto bits = static_cast<std::uint64_t>(packed);
    const auto seq = static_cast<std::uint32_t>(bits >> 20);
    // Bits 0 and 1 hold the owner's kind, bits 2 to 19 its id and the bits above the sequence. The
    // packed id 0x50000D splits into kind 1, owner 3 and sequence 5.
    const auto kind = static_cast<std::uint8_t>(bits & 0x3);
    const std::uint64_t owner_id = (bits >> 2) & 0x3FFFF;
    for (const Station& station : world.stations) {
        if (station.id.seq != seq || station.id.owner.tag() != kind) continue;
        // Kind 0 matches without comparing the owner's id. For other kinds both sides are cut to
        // 18 bits, because the packed form holds no more; a full owner id would otherwise fail to
        // match its own packed value.
        if (kind != 0 && (station.id.owner.id() & 0x3FFFF) != owner_id) continue;
        return station.def_id;
    }
    return {};
}

// The result points into the zone copy, so it must not be kept across clear or apply_snapshot,
// which replace the whole world state. It is null when no id is equal in every bit.
const Station* VxWorld::station_by_packed(std::int64_t packed) const {
    for (const Station& station : world.stations) {
        if (static_cast<std::int64_t>(station.id.to_packed()) == packed) return &station;
    }
    return nullptr;
}

void VxWorld::on_station_captured(std::int64_t packed, std::uint8_t team) {
    if (Station* station = world.station_by_id(station_seq(packed))) {
        // The aborting lookup comes first, so an unknown definition leaves
        // the station as it was.
        const float max_structure = registry.station(station->def_id).max_structure;
        station->team = team;
        // A captured station starts with a full hull but no shield, and without the enemies it had
        // under its former team.
        station->hull = max_structure;
        station->shield = 0.0f;
        station->kos_ids.clear();
        station->aggro.clear();
    }
    // Runs even when the zone copy has no such record, so the visual follows the message either
    // way.
    station_spawner.on_captured(packed, team);
}

void VxWorld::on_station_destroyed(std::int64_t packed) {
    if (Station* station = world.station_by_id(station_seq(packed))) {
        // The record stays in the list with its hull value untouched, so station_count and the
        // indexes used by station_id_at do not shift.
        station->team = 255;
        station->shield = 0.0f;
        station->kos_ids.clear();
        station->aggro.clear();
    }
    station_spawner.on_destroyed(packed);
}

// The list replaces the former one instead of being merged into it, so an empty array clears it.
void VxWorld::update_station_aggro(std::int64_t station_packed_id, const engine::PackedInt64Array& kos_ids) {
    std::vector<std::uint64_t> ids;
    ids.reserve(static_cast<std::size_t>(kos_ids.size()));
    for (std::int64_t id : kos_ids) ids.push_back(static_cast<std::uint64_t>(id));
    // The list is assigned by copy because the spawner needs the same ids on the next line,
    // whether or not a record was found.
    if (Station* station = world.station_by_id(station_seq(station_packed_id))) station->kos_ids = ids;
    station_spawner.update_kill_on_sight(station_packed_id, ids);
}

// ---- docking ----

void VxWorld::handle_dock_key() {
    // A press while a control has the focus, such as typing in a text field, must not dock or
    // undock the ship.
    if (control_has_focus()) return;
    if (!engine::Input::get_singleton()->is_action_just_pressed("dock")) return;
    if (!local_player.local_id) return;
    // Tested before the ship lookup: dock_at takes the ship out of the zone copy, so a docked
    // player would fail the ship check below and could never leave with this key.
    if (docked_station_id >= 0) {
        request_undock();
        return;
    }
    const Ship* ship = local_ship();
    if (!ship || world.stations.empty()) return;
    float best = std::numeric_limits<float>::max();
    std::optional<std::int64_t> nearest;
    for (const Station& station : world.stations) {
        const StationDef* def = registry.find_station(station.def_id);
        // The non-aborting lookup lets a station with an unknown definition still be docked at,
        // within the default range.
        const float range = def ? def->radius * kDockRangeFactor : kDefaultDockRange;
        const float dx = station.x - ship->x;
        const float dy = station.y - ship->y;
        const float d2 = dx * dx + dy * dy;
        // Squared distances are compared, which saves the root. Each station is held to its own
        // range before the nearest is chosen: at distance 120 a station of radius 40 reaches only
        // 100 and drops out, while one of radius 100 at distance 200 reaches 250 and wins. On
        // equal distances the earlier one in the list stays.
        if (range * range > d2 && d2 < best) {
            best = d2;
            nearest = static_cast<std::int64_t>(station.id.to_packed());
        }
    }
    if (nearest) dock_at(*nearest);
}

void VxWorld::dock_at(std::int64_t station_id) {
    // A negative id names no station and would leave the player without a
    // ship and without a way back through the dock key.
    if (station_id < 0) {
        engine::push_warning(fmt::format("dock_at: refused station id {}; still undocked", station_id));
        return;
    }
    docked_station_id = station_id;
    // Forgetting the last refusal lets the next failed undock warn again, even for the same
    // reason.
    undock_refusal.clear();
    const std::uint64_t player = local_player.local_id.value_or(0);
    (void)world.take_ship(player);
    dock_ship_visual(static_cast<std::int64_t>(player));
    // The command carries the definition id, not the packed id; it is empty when no station
    // matches the sequence and owner.
    queue_command({WorldCommand::Docked{station_def_id_of(station_id), player}});
}

std::optional<std::string> VxWorld::undock_fault(const std::string& ship_def,
                                                 const std::optional<ShipLoadout>& loadout) const {
    // With a loadout its own check decides alone and ship_def is not looked up. An empty result
    // means the ship can be built.
    if (loadout) return loadout_fault(registry, *loadout);
    // Without a hangar loadout the ship gets the hull's default parts.
    if (!registry.find_ship(ship_def)) return fmt::format("unknown ship '{}'", ship_def);
    return std::nullopt;
}

void VxWorld::request_undock() {
    if (docked_station_id < 0) {
        engine::push_warning(fmt::format("request_undock: not docked (station_id={})", docked_station_id));
        return;
    }
    const std::uint64_t player = local_player.local_id.value_or(0);

    // Everything that can fail is settled before anything changes: a ship
    // that cannot be built leaves the player docked with the reason kept for
    // the docked screen, warned once however often the request repeats.
    const Ship* previous = world.ship_by_id(player);
    // The definition id is copied because spawn_ship may change the list that the pointer leads
    // into, and the comparison after the spawn still needs it. It is empty when dock_at has
    // already taken the ship.
    const std::string previous_def = previous ? previous->ship_def_id : std::string();
    std::string ship_def = previous_def;
    // The ship in the selected hangar slot goes before the previous ship; after those come the
    // server loadout's ship and finally the built-in fallback.
    if (const auto slot = hangar_index(selected_slot); slot && hangar_ship_defs[*slot]) {
        ship_def = *hangar_ship_defs[*slot];
    }
    // Remembered before ship_def is filled in, since afterwards the warning below could not tell a
    // fallback from a chosen ship.
    const bool falls_back = ship_def.empty();
    if (falls_back) ship_def = server_loadout ? server_loadout->ship_def_id : kFallbackShip;
    std::optional<ShipLoadout> loadout = hangar_loadout(selected_slot);
    if (const auto fault = undock_fault(ship_def, loadout)) {
        std::string reason = fmt::format("the ship of hangar slot {} cannot be built: {}", selected_slot, *fault);
        // The slot number is part of the text, so choosing another faulty slot warns again, while
        // repeating the request for the same slot and fault stays silent.
        if (reason != undock_refusal) {
            engine::push_warning(fmt::format("undock: {}; still docked", reason));
            undock_refusal = std::move(reason);
        }
        return;
    }
    undock_refusal.clear();

    engine::print(
        fmt::format("[undock] request_undock: station_id={} account_team={}", docked_station_id, local_team));
    if (falls_back) {
        engine::push_warning(
            fmt::format("undock: no ship in hangar slot {}, falling back to '{}'", selected_slot, ship_def));
    }

    float x = kFallbackSpawn;
    float y = kFallbackSpawn;
    if (const engine::Node2D* visual = station_spawner.find(docked_station_id)) {
        // A random angle puts the ship on a circle around the station. With the station at (1000,
        // 500) and an angle of 0 the ship appears at (1200, 500).
        const float theta = static_cast<float>(engine::randf()) * kTwoPi;
        const engine::Vector2 at = visual->get_position();
        x = at.x + kUndockRadius * std::cos(theta);
        y = at.y + kUndockRadius * std::sin(theta);
    } else {
        engine::push_warning(fmt::format("undock: station {} not found, using fallback position (7000, 7000)",
                                         docked_station_id));
    }

    const PlayerEntry* entry = world.player_entry(player);
    std::string name = entry ? entry->name : std::string();
    // The kind rule gives 0 exactly when P is the local player id.
    const ShipKind kind = ship_kind_for_id(static_cast<std::int64_t>(player));
    // The loadout is moved into the spawn and must not be read afterwards. The ship has to exist
    // before mark_ship_undocked and the queued commands refer to it.
    spawn_ship(static_cast<std::int64_t>(player), std::move(name), local_team, ship_def, kind, x, y, kUndockProtection,
               std::nullopt, std::move(loadout));
    mark_ship_undocked(static_cast<std::int64_t>(player), x, y, 0.0f, 0.0f);
    // A ship change is reported only when a ship record was still present at the start and its
    // definition differs from the new one.
    if (!previous_def.empty() && previous_def != ship_def) {
        queue_command({WorldCommand::ShipChange{ship_def, player}});
    }
    queue_command({WorldCommand::Undocked{player, x, y, 0.0f, 0.0f}});
    // Cleared last, because the visual lookup and the messages above still need the id. From here
    // on the dock key docks again instead of undocking.
    docked_station_id = -1;
}

void VxWorld::undock() { request_undock(); }

// ---- respawn ----

void VxWorld::request_respawn() {
    if (!local_player.local_id) return;
    const std::uint64_t player = *local_player.local_id;
    remove_ship(static_cast<std::int64_t>(player));
    // A player who is already docked keeps that station; otherwise the first station in the list
    // is taken, whatever its distance. Without stations the id stays -1 and the Docked command
    // carries an empty definition id.
    if (docked_station_id < 0 && !world.stations.empty()) {
        docked_station_id = static_cast<std::int64_t>(world.stations.front().id.to_packed());
    }
    queue_command({WorldCommand::Docked{station_def_id_of(docked_station_id), player}});
}

void VxWorld::tick_respawn(double dt) {
    if (!local_player.local_id) return;
    // The flag keeps a ship that still lies at zero structure from restarting the wait on every
    // tick.
    if (!respawning) {
        const Ship* ship = local_ship();
        if (ship && ship->structure <= 0.0f) {
            respawning = true;
            respawn_timer = kRespawnWait;
        }
    }
    if (respawn_timer > 0.0f) {
        // The tick that starts the wait already counts. With a dt of 0.5 the timer falls from 3.0
        // to 0 in six ticks, and the sixth one docks the player. The countdown goes on even if the
        // ship record disappears meanwhile.
        respawn_timer -= static_cast<float>(dt);
        if (respawn_timer <= 0.0f) {
            // The flag is reset before the request, which also removes the destroyed ship; if that
            // ship stayed, the next tick would begin another wait.
            respawning = false;
            request_respawn();
        }
    }
}

// ---- queries ----

std::int64_t VxWorld::station_count() const { return static_cast<std::int64_t>(world.stations.size()); }

std::int64_t VxWorld::station_id_at(std::int64_t idx) const {
    // An index outside the list gives -1, the same value that stands for not docked.
    if (idx < 0 || idx >= station_count()) return -1;
    return static_cast<std::int64_t>(world.stations[static_cast<std::size_t>(idx)].id.to_packed());
}

float VxWorld::station_x(std::int64_t station_id) const {
    const Station* station = station_by_packed(station_id);
    // An unknown id gives 0, which is also a possible coordinate, so callers should take their ids
    // from station_id_at.
    return station ? station->x : 0.0f;
}

float VxWorld::station_y(std::int64_t station_id) const {
    const Station* station = station_by_packed(station_id);
    return station ? station->y : 0.0f;
}

std::int64_t VxWorld::station_team(std::int64_t station_id) const {
    const Station* station = station_by_packed(station_id);
    return station ? station->team : 0;
}

engine::PackedInt64Array VxWorld::flying_ship_ids() const {
    engine::PackedInt64Array ids;
    // Lists every ship record in the zone copy, including a destroyed local ship that still waits
    // for its respawn. The ship of a docked player is missing, since docking takes its record.
    for (const Ship& ship : world.ships) ids.push_back(static_cast<std::int64_t>(ship.id));
    return ids;
}

// The names in braces label the arguments by position, so they must keep the order of the C++
// parameters.
void VxWorld::bind_station_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("update_station_aggro", &VxWorld::update_station_aggro, {"station_packed_id", "kos_ids"})
        .doc("Replace a station's kill-on-sight list and pass it to its visual.");
    c.method("request_respawn", &VxWorld::request_respawn)
        .doc("Remove the local ship and dock the local player for a respawn.");
    c.method("tick_respawn", &VxWorld::tick_respawn, {"dt"})
        .doc("Advance the respawn wait of the local player by dt seconds.");
    c.method("is_respawning", &VxWorld::is_respawning).doc("Whether the local player waits for its respawn.");
    c.method("is_docked", &VxWorld::is_docked).doc("Whether the local player is docked at a station.");
    c.method("docked_at", &VxWorld::docked_at).doc("The packed id of the station docked at, or -1.");
    c.method("dock_at", &VxWorld::dock_at, {"station_id"})
        .doc("Dock the local player at the station with this packed id.");
    c.method("undock", &VxWorld::undock).doc("Leave the station: spawn the hangar's ship beside it.");
    c.method("station_count", &VxWorld::station_count).doc("The number of stations in the zone.");
    c.method("station_id_at", &VxWorld::station_id_at, {"idx"})
        .doc("The packed id of the station at this list index, or -1.");
    // Bound to docked_station_value because the exposed name is already taken by the data member
    // in C++.
    c.method("docked_station_id", &VxWorld::docked_station_value)
        .doc("The packed id of the station docked at, or -1.");
    c.method("station_x", &VxWorld::station_x, {"station_id"}).doc("The x of a station, 0 when none.");
    c.method("station_y", &VxWorld::station_y, {"station_id"}).doc("The y of a station, 0 when none.");
    c.method("station_team", &VxWorld::station_team, {"station_id"})
        .doc("The team of a station, 0 when none.");
    c.method("flying_ship_ids", &VxWorld::flying_ship_ids).doc("The ids of every ship in space, in list order.");
}

}  // namespace vx
