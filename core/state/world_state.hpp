#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/def/identities.hpp"
#include "core/state/debris_record.hpp"
#include "core/state/hash_map.hpp"
#include "core/state/player_entry.hpp"
#include "core/state/position_buffer.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/ship_visibility.hpp"
#include "core/state/station.hpp"
#include "core/state/unknown_definition_id.hpp"

namespace vx {

class DefRegistry;
struct SimConfig;
struct TickEvent;

// The client's copy of the zone the player is in: every ship, projectile,
// station and wreck, the players known in the zone, every ship's position
// history, and the zone's counters and clock. The world node owns one,
// changes it from server messages, advances it with the tick and replaces it
// whole when a snapshot arrives; the fields are in the snapshot's order.
//
// Order is behaviour: the lists keep their order, the steps walk them in
// list order, and lookups by id return the first match. Removal keeps the
// order of the rest everywhere except `take_ship`, which moves the last ship
// into the gap. The maps' iteration order is arbitrary (each map has its own
// hash keys) and nothing may depend on it.
//
// Lookups hand out pointers that stay valid until the list or map they
// point into next changes.
struct WorldState {
    HashMap<std::uint64_t, PlayerEntry> players;  // by player id
    std::vector<Ship> ships;
    std::vector<Projectile> projectiles;
    std::vector<Station> stations;
    HashMap<std::uint64_t, PositionBuffer> position_buffers;  // by ship id
    std::vector<DebrisRecord> debris;                         // oldest first
    std::uint64_t next_debris_id = 0;
    std::uint64_t tick_count = 0;
    std::uint64_t time_ms = 0;
    HashMap<std::uint32_t, std::uint64_t> keyed_values;  // carried in snapshots, read by nobody

    // The first ship with this id, or null.
    Ship* ship_by_id(std::uint64_t id);
    const Ship* ship_by_id(std::uint64_t id) const;

    // Removes and returns the first ship with this id, moving the last ship
    // into its place; none when there is no such ship.
    std::optional<Ship> take_ship(std::uint64_t id);

    // The first station whose id has this seq, whatever its owner, or null.
    Station* station_by_id(std::uint32_t seq);
    const Station* station_by_id(std::uint32_t seq) const;

    PlayerEntry* player_entry(std::uint64_t player_id);
    const PlayerEntry* player_entry(std::uint64_t player_id) const;
    std::optional<PlayerEntry> take_player_entry(std::uint64_t player_id);

    // Whether the combatant is the local player's ship or one of its drones.
    // False whenever no local player is known.
    static bool is_locally_owned(std::span<const Ship> ships, std::optional<std::uint64_t> local_id,
                                 const CombatId& who);

    // Whether the first projectile with this id was fired by the local
    // player or one of its drones.
    bool is_local_projectile(std::optional<std::uint64_t> local_id,
                             const FireId& projectile_id) const;

    // How the local player sees `ship`. Cloaked ships are hidden unless they
    // are the local player's own drones (fully drawn), teammates or seen
    // through the local ship's detector (both faint). Stealth plays no part.
    static ShipVisibility ship_visibility(const Ship& ship, std::optional<std::uint64_t> local_id,
                                          std::span<const Ship> ships);

    // Advances the zone by one frame of `dt` seconds and returns the events
    // of the frame in production order (defined with the tick driver, in
    // core/state/tick/tick_driver.cpp).
    std::vector<TickEvent> tick(const DefRegistry& registry, const SimConfig& config, float dt);

    // Flies the local player's drones for this frame by writing their
    // inputs (run before the tick); does nothing while no local player is
    // known (defined with the drone controller, in
    // core/logic/ai/drone/drone_controller.cpp).
    void run_drone_ai(const DefRegistry& registry, std::optional<std::uint64_t> local_player, float dt);

    // Every definition id of the ships, their mounts, racks, specials and
    // running special, of the stations and their mounts, and of the
    // projectiles that `registry` lacks, each (kind, id) once, in the order
    // first met. A state with none never aborts a tick on a missing
    // definition; the world node refuses a snapshot that has any (defined
    // in core/state/unknown_definition_id.cpp).
    std::vector<UnknownDefinitionId> unknown_definition_ids(const DefRegistry& registry) const;

    bool operator==(const WorldState&) const = default;
};

}  // namespace vx
