// VxWorld: the zone's ships and players as the zone server reports them:
// arrivals, departures, movement, docking, hull and team changes, loadouts,
// destructions and the players' statistics, with the "HOST" lines for the
// chat log. Where a ship's look changes the visual operations take over.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/def/loadout.hpp"
#include "core/util/abort.hpp"
#include "core/util/unicode_text.hpp"
#include "engine/object/class_builder.hpp"
#include "extension/world/loadout_fault.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

constexpr const char* kInvalidDefinition = "Invalid definition ID.";
// Ids of the zone server's AI ships and drones.
constexpr std::int64_t kFirstAiId = 1;
constexpr std::int64_t kLastAiId = 99999;
// A new weapon or special can be used at once.
constexpr float kReadyTimer = 999.0f;
// Charges of a special whose definition gives none: unlimited in practice.
constexpr std::uint32_t kUnlimitedCharges = 999;
// The gun the core fits to a mount that names none.
constexpr const char* kDefaultGun = "laser";

std::int32_t clamp_to_i32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum can overflow only when both numbers have the same sign, so the sign of b alone
        // tells at which end to stop.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        // Neither factor is zero when a product overflows, so different signs mean a result too
        // far below and equal signs one too far above.
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

void count_up(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

// Whether the shield, capacitor and generator ids are empty (nothing
// fitted) or known.
bool system_ids_known(const DefRegistry& registry, std::string_view shield_id, std::string_view capacitor_id,
                      std::string_view generator_id) {
    return (shield_id.empty() || registry.find_shield(shield_id)) &&
           (capacitor_id.empty() || registry.find_capacitor(capacitor_id)) &&
           (generator_id.empty() || registry.find_generator(generator_id));
}

// An id without an entry and an entry without a name both read AI. add_ai_ship makes no player
// entry, so its ships normally appear under this word and not under their own names.
std::string display_name_or_ai(const WorldState& world, std::int64_t id) {
    const PlayerEntry* entry = world.player_entry(static_cast<std::uint64_t>(id));
    return entry && !entry->name.empty() ? entry->name : std::string("AI");
}

}  // namespace

// The local player is tested first, so an id inside the AI range still counts as local. The range
// includes both ends: 1 and 99999 are AI, 0 and 100000 are remote.
ShipKind VxWorld::ship_kind_for_id(std::int64_t id) const {
    if (sim_config.local_player && *sim_config.local_player == static_cast<std::uint64_t>(id)) {
        return ShipKind::Local;
    }
    return id >= kFirstAiId && id <= kLastAiId ? ShipKind::Ai : ShipKind::Remote;
}

void VxWorld::set_local_player(std::int64_t id) {
    const auto local = static_cast<std::uint64_t>(id);
    // The id is kept in two places and both must agree: ship_kind_for_id reads sim_config, the
    // other methods here local_player. Both are set before the loop, which asks ship_kind_for_id.
    sim_config.local_player = local;
    local_player.local_id = local;
    for (Ship& ship : world.ships) {
        // An AI ship changes only if it is the local player's own. Asking ship_kind_for_id for it
        // could make it Remote, because add_ai_ship also takes ids outside the AI range.
        if (ship.kind == ShipKind::Ai) {
            if (ship.id == local) ship.kind = ShipKind::Local;
        } else {
            ship.kind = ship_kind_for_id(static_cast<std::int64_t>(ship.id));
        }
    }
    station_spawner.set_local_player(id);
    PlayerEntry& entry = world.players.try_emplace(local, PlayerEntry(local)).first->second;
    if (!username.empty()) entry.name = username;
}

void VxWorld::on_local_player_assigned(std::uint64_t player_id, std::uint64_t second) {
    set_local_player(static_cast<std::int64_t>(player_id));
    set_pending_hangar_result(HangarResult{HangarResult::ZoneWelcome{player_id, second}});
}

void VxWorld::add_ship(std::int64_t id, const engine::String& name, float x, float y, std::int64_t team,
                       const engine::String& ship_def_id, float invuln_timer) {
    const auto key = static_cast<std::uint64_t>(id);
    const PlayerEntry* known = world.player_entry(key);
    // Read before the entry is made or named below, since afterwards every named arrival would
    // look known. An entry without a name, such as update_ship_team can leave, still counts as
    // new, so the arrival is announced once the name comes.
    const bool named_before = known && !known->name.empty();
    const bool is_local = local_player.local_id && *local_player.local_id == key;
    if (!named_before && !name.empty() && !is_local) push_host_line(fmt::format("{} has entered", name));

    PlayerEntry& entry = world.players.try_emplace(key, PlayerEntry(key)).first->second;
    if (!name.empty()) entry.name = name;
    entry.team = static_cast<std::uint8_t>(team);

    spawn_ship(id, name, team, ship_def_id, ship_kind_for_id(id), x, y, invuln_timer, std::nullopt,
               std::nullopt);
}

// Makes no player entry and no chat line. The kind is Ai whatever the id, unlike in add_ship, and
// an owner id of 0 or less means no owner.
void VxWorld::add_ai_ship(std::int64_t id, const engine::String& name, float x, float y, std::int64_t team,
                          const engine::String& ship_def_id, float invuln_timer, std::int64_t owner_id) {
    std::optional<std::uint64_t> owner;
    if (owner_id > 0) owner = static_cast<std::uint64_t>(owner_id);
    spawn_ship(id, name, team, ship_def_id, ShipKind::Ai, x, y, invuln_timer, owner, std::nullopt);
}

void VxWorld::spawn_ship(std::int64_t id, std::string name, std::int64_t team, std::string ship_def_id,
                         ShipKind kind, float x, float y, float protection_time,
                         std::optional<std::uint64_t> owner_id, std::optional<ShipLoadout> loadout) {
    // Everything that can fail comes before the zone state changes.
    if (loadout) {
        if (loadout_fault(registry, *loadout)) core_abort(kInvalidDefinition, __FILE__, __LINE__);
    } else {
        loadout = kind == ShipKind::Ai ? ShipLoadout::best_for_ship(registry, ship_def_id)
                                       : ShipLoadout::basic_for_ship(registry, ship_def_id);
    }
    const auto key = static_cast<std::uint64_t>(id);
    Ship ship(key, kind, std::move(name), static_cast<std::uint8_t>(team), *loadout, x, y, registry);
    ship.invuln_timer = protection_time;
    if (kind == ShipKind::Ai) {
        if (ship_def_id == "drone") {
            // A drone without an owner is booked under its own id, so it does not pass for one of
            // the local player's drones below.
            ship.controller.value = ShipController::Drone{owner_id.value_or(key)};
        } else {
            ship.controller.value = ShipController::Ai{};
        }
    }
    // Taken while the ship is still here: it is moved into world.ships further down and must not
    // be read after that.
    const ShipVisualSetup spec = ship_visual_setup_of(ship);
    // Only the local player's drones are driven by this client; every other
    // AI ship, the local player's escorts included, moves by the server's
    // positions and keeps its buffer.
    const bool own_drone = local_player.local_id && ship.controller.drone_owner() == *local_player.local_id;

    const auto existing = std::find_if(world.ships.begin(), world.ships.end(),
                                       [&](const Ship& other) { return other.id == key; });
    // A ship with the same id is replaced as a whole, so a repeated arrival or a respawn gives no
    // duplicate, and nothing of the old ship's hull, energy or timers is carried over.
    if (existing != world.ships.end()) {
        *existing = std::move(ship);
    } else {
        world.ships.push_back(std::move(ship));
    }

    // Ships moved by this client need no reported positions. All others start with an empty
    // buffer, so that samples from before the arrival are not mixed with those of the new place.
    if (kind == ShipKind::Local || own_drone) {
        world.position_buffers.erase(key);
    } else {
        world.position_buffers.insert_or_assign(key, PositionBuffer());
    }

    ensure_ship_visual(id, spec);
    if (!(kind == ShipKind::Local && !ship_nodes.find(id))) refresh_local_ship_refs();
}

// The player entry stays, so name and score outlive the ship and add_ship does not announce a
// named player again. player_left also removes the entry.
void VxWorld::remove_ship(std::int64_t id) {
    const auto key = static_cast<std::uint64_t>(id);
    world.take_ship(key);
    world.position_buffers.erase(key);
    if (auto* visual = ship_nodes.take(id)) visual->queue_free();
}

void VxWorld::player_left(std::int64_t id) {
    const auto key = static_cast<std::uint64_t>(id);
    const PlayerEntry* entry = world.player_entry(key);
    const bool is_local = local_player.local_id && *local_player.local_id == key;
    // The line is made before take_player_entry, since the entry and the name in it are gone after
    // that.
    if (entry && !entry->name.empty() && !is_local) push_host_line(fmt::format("{} has left", entry->name));
    world.take_ship(key);
    world.position_buffers.erase(key);
    world.take_player_entry(key);
    if (auto* visual = ship_nodes.take(id)) visual->queue_free();
}

void VxWorld::mark_ship_destroyed(std::int64_t id, std::int64_t killer_id, std::int64_t bounty) {
    const auto key = static_cast<std::uint64_t>(id);
    // Unlike a docked ship, a destroyed one stays in world.ships, with no hull, no speed and the
    // Destroyed mark, until it is removed or replaced.
    if (Ship* ship = world.ship_by_id(key)) {
        ship->structure = 0.0f;
        ship->speed = 0.0f;
        ship->ai.life = LifeState::Destroyed;
    }
    world.position_buffers.erase(key);

    const std::string victim = display_name_or_ai(world, id);
    const std::string killer = killer_id > 0 ? display_name_or_ai(world, killer_id) : std::string("AI");
    // The funds in the line are ten times the bounty, so 250 reads as 250 BTY and 2500 Funds. The
    // number is only for the text; no funds are credited here.
    const std::int64_t reward = saturating_mul(bounty, 10);
    push_host_line(fmt::format("{} ({} BTY, {} Funds) killed by {}", victim, bounty, reward, killer));

    if (PlayerEntry* entry = world.player_entry(key)) count_up(entry->deaths);
    // A ship that destroyed itself counts a death but no kill. A killer id of 0 or less stands for
    // no player: the line says AI and nobody's kill count rises.
    if (killer_id > 0 && killer_id != id) {
        if (PlayerEntry* entry = world.player_entry(static_cast<std::uint64_t>(killer_id))) count_up(entry->kills);
    }
    destroy_ship_visual(id, killer_id, bounty);
}

void VxWorld::mark_ship_docked(std::int64_t id) {
    world.take_ship(static_cast<std::uint64_t>(id));
    dock_ship_visual(id);
}

// Brings back the visual alone; a ship that mark_ship_docked took out of world.ships is not put
// back here, which is spawn_ship's work.
void VxWorld::mark_ship_undocked(std::int64_t id, float x, float y, float heading, float velocity) {
    undock_ship_visual(id, x, y, heading, velocity);
}

void VxWorld::update_ship_def(std::int64_t id, const engine::String& ship_def_id) {
    if (Ship* ship = world.ship_by_id(static_cast<std::uint64_t>(id))) {
        // Only the shield, capacitor and generator of the best fit are taken over. Their ids are
        // in place before respawn, which is given the ship's own position and heading, so the ship
        // stays where it is.
        const ShipLoadout best = ShipLoadout::best_for_ship(registry, ship_def_id);
        ship->ship_def_id = ship_def_id;
        ship->shield_id = best.shield_id;
        ship->capacitor_id = best.capacitor_id;
        ship->generator_id = best.generator_id;
        ship->respawn(registry, ship->x, ship->y, ship->angle);
    }
    // Done even without a ship in the zone, since a docked one still has a visual that must change
    // its hull.
    const ShipDef& hull = registry.ship(ship_def_id);
    apply_ship_def_to_visual(id, ship_def_id, static_cast<std::int32_t>(hull.turret_slots), hull.max_velocity,
                             hull.max_structure, hull.collider_radius);
}

void VxWorld::update_ship_team(std::int64_t id, std::int64_t team) {
    const auto key = static_cast<std::uint64_t>(id);
    const auto byte = static_cast<std::uint8_t>(team);
    if (Ship* ship = world.ship_by_id(key)) ship->team = byte;
    // A missing entry is made here, still without a name, so that ship, entry and visual all carry
    // the same team.
    world.players.try_emplace(key, PlayerEntry(key)).first->second.team = byte;
    set_ship_visual_team(id, byte);
    if (local_player.local_id && *local_player.local_id == key) local_team = team;
}

void VxWorld::update_ship_stats(std::int64_t id, float shield_hp, float /*shield_max*/, float structure_hp) {
    if (Ship* ship = world.ship_by_id(static_cast<std::uint64_t>(id))) {
        ship->shield = shield_hp;
        ship->structure = structure_hp;
    }
}

void VxWorld::update_position(std::int64_t id, float x, float y, float heading, float velocity,
                              std::int64_t cloak_status, std::int64_t timestamp, const engine::String& keys) {
    const auto key = static_cast<std::uint64_t>(id);
    Ship* ship = world.ship_by_id(key);
    // The test for a known local id has to come first: an empty drone_owner would compare equal to
    // an empty local id, and ships flown by others would pass for the client's own.
    const bool own = local_player.local_id &&
                     (key == *local_player.local_id ||
                      (ship && ship->controller.drone_owner() == local_player.local_id));
    if (own) {
        // The client flies its own ship and drones; only the toggles count.
        if (ship) {
            ship->stealth_active = cloak_status == 1;
            ship->cloak_active = cloak_status == 2;
        }
        return;
    }
    // The sample goes into the buffer even when no such ship is in the zone. For a ship that is,
    // the newest report also becomes its position at once, while the buffer keeps the timed
    // history.
    world.position_buffers.try_emplace(key).first->second.push(
        PositionSample{x, y, heading, velocity, static_cast<std::uint64_t>(timestamp)});
    if (!ship) return;
    ship->stealth_active = cloak_status == 1;
    ship->cloak_active = cloak_status == 2;
    ship->x = x;
    ship->y = y;
    ship->angle = heading;
    ship->speed = velocity;
    ship->keys = keys;
}

void VxWorld::equip_ship(std::int64_t id, const engine::String& ship_def_id, const engine::String& shield_id,
                         const engine::String& capacitor_id, const engine::String& generator_id,
                         const engine::String& gun_id, const engine::String& missile_id,
                         const engine::PackedStringArray& specials) {
    Ship* ship = world.ship_by_id(static_cast<std::uint64_t>(id));
    if (!ship) return;

    // Every id the ship will use is checked before anything changes, so an
    // unknown one leaves the ship as it was. An empty gun id fits the
    // default gun, an empty missile id no racks, an empty shield, capacitor
    // or generator id none.
    const ShipDef* hull = registry.find_ship(ship_def_id);
    bool known = hull && system_ids_known(registry, shield_id, capacitor_id, generator_id);
    // An id is looked up only where the hull has a place for it: on a hull without gun or turret
    // mounts an unknown gun id does no harm, because no mount will use it. The missile id is
    // treated alike.
    if (known && !gun_id.empty() && (!hull->gun_mounts.empty() || !hull->turret_mounts.empty())) {
        known = registry.find_gun(gun_id) != nullptr;
    }
    if (known && !missile_id.empty() && hull->missile_banks > 0) known = registry.find_missile(missile_id) != nullptr;
    std::vector<const SpecialDef*> special_defs;
    for (const engine::String& special : specials) {
        if (!known) break;
        const SpecialDef* def = registry.find_special(special);
        known = def != nullptr;
        // Kept in the order of specials, because the slots below pair the two lists by index. The
        // loop may stop early, but then known is false and the lists are never paired.
        special_defs.push_back(def);
    }
    if (!known) core_abort(kInvalidDefinition, __FILE__, __LINE__);

    ship->ship_def_id = ship_def_id;
    ship->shield_id = shield_id;
    ship->capacitor_id = capacitor_id;
    ship->generator_id = generator_id;
    // Respawn comes after the new ids and before weapons, shield and energy are set, so nothing it
    // resets can undo the refit.
    ship->respawn(registry, ship->x, ship->y, ship->angle);

    const std::string gun = gun_id.empty() ? std::string(kDefaultGun) : gun_id;
    auto fit = [&](const std::vector<MountPoint>& points) {
        std::vector<GunMount> mounts;
        mounts.reserve(points.size());
        for (const MountPoint& point : points) mounts.push_back(GunMount{gun, point.x, point.y, kReadyTimer, 0.0f});
        return mounts;
    };
    ship->guns = fit(hull->gun_mounts);
    ship->turrets = fit(hull->turret_mounts);

    ship->racks.clear();
    if (!missile_id.empty() && hull->missile_banks > 0) {
        // The division rounds down: 10 missiles on 4 banks give 2 each. The test above keeps the
        // number of banks from being zero.
        const std::uint32_t per_bank = std::uint32_t{hull->missile_capacity} / hull->missile_banks;
        for (int bank = 0; bank < hull->missile_banks; ++bank) {
            ship->racks.push_back(MissileRack{missile_id, per_bank, kReadyTimer, 0.0f});
        }
    }

    ship->specials.clear();
    for (std::size_t i = 0; i < specials.size(); ++i) {
        const SpecialDef& def = *special_defs[i];
        const std::uint32_t charges = def.count == 0 ? kUnlimitedCharges : std::uint32_t{def.count};
        ship->specials.push_back(SpecialSlot{specials[i], def.kind, charges, charges, kReadyTimer, 0.0f});
    }

    // Set last, so a refitted ship starts with full shield and energy. An empty id gets here too,
    // since nothing fitted is allowed.
    ship->shield = registry.fitted_shield(shield_id).capacity;
    ship->energy = registry.fitted_capacitor(capacitor_id).capacity;
}

// Nothing happens until both the local id and a loadout are there, and a loadout that came first
// waits for a later call. Once used it is taken out, so a second call does not refit and refill
// the ship again.
void VxWorld::apply_server_loadout() {
    if (!local_player.local_id || !server_loadout) return;
    const ShipLoadout loadout = *std::exchange(server_loadout, std::nullopt);
    engine::PackedStringArray specials;
    for (const SlotData& stack : loadout.specials) {
        if (!stack.def_id.empty()) specials.push_back(stack.def_id);  // an empty mount fits nothing
    }
    // equip_ship takes one gun and one missile for the whole ship, so the first of each list is
    // used for all: guns a and b give a on every mount. An empty list becomes an empty id, that is
    // the default gun or no racks.
    equip_ship(static_cast<std::int64_t>(*local_player.local_id), loadout.ship_def_id, loadout.shield_id,
               loadout.capacitor_id, loadout.generator_id, loadout.guns.empty() ? "" : loadout.guns.front(),
               loadout.missiles.empty() ? "" : loadout.missiles.front().def_id, specials);
}

void VxWorld::update_tracker_stats(std::int64_t player_id, std::int64_t score_delta, std::int64_t bounty,
                                   bool killed, bool died) {
    const auto key = static_cast<std::uint64_t>(player_id);
    PlayerEntry& entry = world.players.try_emplace(key, PlayerEntry(key)).first->second;
    // The score is a change, the bounty a new value where 0 means unchanged: a score of 100 with a
    // delta of -30 and a bounty of 0 gives 70 and leaves the bounty. The sum is limited in 64 bits
    // first, then clamped to the field.
    entry.score = clamp_to_i32(saturating_add(entry.score, score_delta));
    if (bounty != 0) entry.bounty = clamp_to_i32(bounty);
    if (killed) count_up(entry.kills);
    if (died) count_up(entry.deaths);
}

void VxWorld::clear_tracker_stats() {
    // Names and teams go along with the scores, so add_ship announces players again afterwards.
    world.players.clear();
    // A cleared tracker also ends a wait for the respawn.
    respawning = false;
    respawn_timer = -1.0f;
}

// Sets absolute values, unlike update_tracker_stats: a bounty of 0 really becomes 0, and an empty
// name replaces a known one. Kills and deaths of an existing entry are left alone.
void VxWorld::upsert_player_entry(std::int64_t player_id, std::string name, std::int64_t team,
                                  std::int64_t score, std::int64_t bounty, std::string_view /*extra*/) {
    const auto key = static_cast<std::uint64_t>(player_id);
    PlayerEntry& entry = world.players.try_emplace(key, PlayerEntry(key)).first->second;
    entry.name = std::move(name);
    entry.team = static_cast<std::uint8_t>(team);
    entry.score = clamp_to_i32(score);
    entry.bounty = clamp_to_i32(bounty);
}

engine::String VxWorld::player_name(std::int64_t player_id) const {
    const PlayerEntry* entry = world.player_entry(static_cast<std::uint64_t>(player_id));
    return entry ? entry->name : engine::String();
}

std::int64_t VxWorld::player_id_by_name(const engine::String& name) const {
    const std::string wanted = unicode_upper(name);
    for (const auto& [id, entry] : world.players) {
        // Both sides are upper-cased, since entries can hold names in any letter case. If several
        // names match, the first in the map's order is returned; an empty text finds an entry that
        // has no name yet.
        if (unicode_upper(entry.name) == wanted) return static_cast<std::int64_t>(id);
    }
    return -1;
}

engine::String VxWorld::ships_dump() const {
    std::string dump;
    for (const Ship& ship : world.ships) {
        if (!dump.empty()) dump += ';';
        dump += fmt::format("{}:{}", ship.id, ship.name);
    }
    return dump;
}

void VxWorld::bind_ship_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("set_local_player", &VxWorld::set_local_player, {"id"})
        .doc("Name the local player: re-tags every ship and tells the station visuals.");
    c.method("add_ship", &VxWorld::add_ship, {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer"})
        .doc("A player's ship entered the zone.");
    c.method("add_ai_ship", &VxWorld::add_ai_ship,
             {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer", "owner_id"})
        .doc("An AI ship or drone entered the zone.");
    c.method("remove_ship", &VxWorld::remove_ship, {"id"}).doc("Remove a ship and its visual.");
    c.method("player_left", &VxWorld::player_left, {"id"})
        .doc("A player left the zone: ship, history, entry and visual go.");
    c.method("mark_ship_destroyed", &VxWorld::mark_ship_destroyed, {"id", "killer_id", "bounty"})
        .doc("A ship was destroyed: kill line, counts and the destruction look.");
    c.method("mark_ship_docked", &VxWorld::mark_ship_docked, {"id"})
        .doc("A ship docked: it leaves the zone, its visual is hidden.");
    c.method("mark_ship_undocked", &VxWorld::mark_ship_undocked, {"id", "x", "y", "heading", "velocity"})
        .doc("A ship's visual comes back into space.");
    c.method("update_ship_def", &VxWorld::update_ship_def, {"id", "ship_def_id"})
        .doc("A ship changed hull.");
    c.method("update_ship_team", &VxWorld::update_ship_team, {"id", "team"}).doc("A ship changed team.");
    c.method("update_ship_stats", &VxWorld::update_ship_stats, {"id", "shield_hp", "shield_max", "structure_hp"})
        .doc("A ship's shield and hull.");
    c.method("update_position", &VxWorld::update_position,
             {"id", "x", "y", "heading", "velocity", "cloak_status", "timestamp", "keys"})
        .doc("A ship's reported position.");
    c.method("equip_ship", &VxWorld::equip_ship,
             {"id", "ship_def_id", "shield_id", "capacitor_id", "generator_id", "gun_id", "missile_id", "specials"})
        .doc("Refit a ship.");
    c.method("apply_server_loadout", &VxWorld::apply_server_loadout)
        .doc("Fit the loadout the zone server sent to the local ship, once the local player is known.");
    c.method("update_tracker_stats", &VxWorld::update_tracker_stats,
             {"player_id", "score_delta", "bounty", "killed", "died"})
        .doc("Change a player's score, bounty and counts.");
    c.method("clear_tracker_stats", &VxWorld::clear_tracker_stats).doc("Forget every player's statistics.");
    c.method("player_name", &VxWorld::player_name, {"player_id"}).doc("A player's name, or an empty text.");
    c.method("player_id_by_name", &VxWorld::player_id_by_name, {"name"})
        .doc("The id of a player by name, ignoring letter case; -1 when none.");
    c.method("ships_dump", &VxWorld::ships_dump).doc("\"id:name\" of every ship, joined by \";\".");
}

}  // namespace vx
