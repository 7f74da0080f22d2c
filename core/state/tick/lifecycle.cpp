/*
 * Turns ships that have run out of structure into wrecks, rewards and events, then tidies up what
 * still refers to them. The step first collects the dying ships, kills them one by one, and takes
 * down the drones whose owners are among them. Only then can it tell which owners have no living
 * drone left, drop dead AI ships from the list and trim the wrecks. World state and the event list
 * are shared by all these stages, and their order fixes the order of the events.
 */
#include "core/state/tick/lifecycle.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

#include "core/state/hash_set.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/math.hpp"

namespace vx {

namespace {

// The share of a victim's loadout price that its killer earns.
constexpr float kKillRewardFactor = 0.001f;
// Number of wreck pictures.
constexpr std::uint32_t kDebrisVisuals = 4;

bool is_drone(const Ship& ship) { return ship.controller.drone_owner().has_value(); }

// Takes the ship off every station's kill-on-sight list, reporting each
// station whose list changed.
void forget_hostile(WorldState& world, std::uint64_t ship_id, std::vector<TickEvent>& events) {
    for (Station& station : world.stations) {
        // std::erase drops every copy of the id and returns how many went, so an unchanged list
        // yields no event.
        if (std::erase(station.kos_ids, ship_id) == 0) continue;
        events.push_back(TickEvent{TickEvent::StationHostilesChanged{station.id, station.kos_ids}});
    }
}

// Missiles homing on a dead ship fly on straight.
void drop_missile_target(WorldState& world, const CombatId& victim) {
    for (Projectile& projectile : world.projectiles) {
        auto* homing = std::get_if<ProjectileBehavior::Homing>(&projectile.behavior.value);
        if (homing != nullptr && homing->target == victim) homing->target.reset();
    }
}

// Needs an index into the current ship list and keeps a reference to that ship throughout, so
// nothing called from here may add or remove ships.
void kill_ship(WorldState& world, std::size_t index, const DefRegistry& registry, const SimConfig& config,
               std::vector<TickEvent>& events) {
    Ship& ship = world.ships[index];
    const PlayerEntry* entry = world.player_entry(ship.id);
    // A ship without a player entry has no bounty, and its reward comes from the loadout price
    // alone.
    const std::int32_t bounty = entry != nullptr ? entry->bounty : 0;
    const std::int32_t reward = kill_reward(bounty, ship.loadout_price(registry));

    // This mark keeps the ship from being collected as dying again on the next tick.
    ship.ai.life = LifeState::Destroyed;
    ship.speed = 0.0f;
    // Drones do not come back; the world node counts the player's wait.
    ship.respawn_timer = is_drone(ship) ? 0.0f : config.respawn_delay;

    const std::uint64_t debris_id = world.next_debris_id;
    world.next_debris_id += 1;
    const std::uint8_t visual = debris_visual_id(ship.ship_def_id);
    // Wrecks are appended, so the front of the list holds the oldest; the cap in age_out_debris
    // relies on that.
    world.debris.push_back(
        DebrisRecord{debris_id, visual, ship.ship_def_id, ship.x, ship.y, ship.angle, world.time_ms});

    const CombatId victim = ship.combat_id();
    const std::uint64_t ship_id = ship.id;
    events.push_back(TickEvent{
        TickEvent::DebrisSpawned{ship.ship_def_id, debris_id, ship_id, ship.x, ship.y, ship.angle, visual}});
    events.push_back(TickEvent{TickEvent::ShipDestroyed{victim, ship.last_attacker, reward}});

    world.position_buffers.erase(ship_id);
    forget_hostile(world, ship_id, events);
    drop_missile_target(world, victim);
}

// Drones go down with their owner: no wreck, no reward, no killer.
void destroy_orphaned_drones(WorldState& world, const HashSet<std::uint64_t>& dead_owners,
                             std::vector<TickEvent>& events) {
    for (Ship& drone : world.ships) {
        const std::optional<std::uint64_t> owner = drone.controller.drone_owner();
        // A drone that kill_ship destroyed in this same tick is no longer alive here, so it is not
        // reported twice.
        if (!owner.has_value() || !drone.is_alive() || !dead_owners.contains(*owner)) continue;
        drone.structure = 0.0f;
        drone.ai.life = LifeState::Destroyed;
        drone.speed = 0.0f;
        drone.respawn_timer = 0.0f;
        events.push_back(TickEvent{TickEvent::ShipDestroyed{drone.combat_id(), std::nullopt, 0}});
        world.position_buffers.erase(drone.id);
    }
}

// An owner may launch again once none of its drones is alive.
void clear_drones_out(WorldState& world) {
    const bool any_out = std::any_of(world.ships.begin(), world.ships.end(),
                                     [](const Ship& ship) { return ship.drones_out; });
    if (!any_out) return;
    std::vector<std::uint64_t> owners_with_drones;
    for (const Ship& ship : world.ships) {
        const std::optional<std::uint64_t> owner = ship.controller.drone_owner();
        if (owner.has_value() && ship.is_alive()) owners_with_drones.push_back(*owner);
    }
    // The binary search below needs sorted ids; an owner listed once per living drone does no
    // harm.
    std::sort(owners_with_drones.begin(), owners_with_drones.end());
    for (Ship& ship : world.ships) {
        if (ship.drones_out && !std::binary_search(owners_with_drones.begin(), owners_with_drones.end(), ship.id))
            ship.drones_out = false;
    }
}

void age_out_debris(WorldState& world, std::vector<TickEvent>& events) {
    // The comparison keeps the unsigned subtraction from wrapping early on. At 200,000 ms the
    // cutoff is 0 and nothing expires; at 400,000 ms it is 100,000, so a wreck from 99,999 goes
    // and one from 100,000 stays.
    const std::uint64_t cutoff = world.time_ms > kDebrisLifetimeMs ? world.time_ms - kDebrisLifetimeMs : 0;
    for (const std::uint64_t id : expire_debris(world.debris, cutoff))
        events.push_back(TickEvent{TickEvent::DebrisRemoved{id}});

    if (world.debris.size() <= kDebrisCap) return;
    // The cap counts what expiry left over: with 10,003 wrecks the first 3 go. Their ids are
    // reported before the erase, while the records still exist.
    const auto excess = static_cast<std::ptrdiff_t>(world.debris.size() - kDebrisCap);
    for (auto it = world.debris.begin(); it != world.debris.begin() + excess; ++it)
        events.push_back(TickEvent{TickEvent::DebrisRemoved{it->id}});
    world.debris.erase(world.debris.begin(), world.debris.begin() + excess);
}

}  // namespace

std::int32_t kill_reward(std::int32_t bounty, std::int64_t loadout_price) {
    // A price of 12,999 gives 12.999, cut to 12; with a bounty of 50 the reward is 62.
    const auto price_part =
        saturating_cast<std::int32_t>(static_cast<float>(loadout_price) * kKillRewardFactor);
    // Adding in 64 bits cannot overflow for two 32-bit values, so the clamp sees the true sum.
    const std::int64_t sum = std::int64_t{bounty} + std::int64_t{price_part};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t debris_visual_id(std::string_view ship_def_id) {
    // Only the low two bits survive the modulo, so the hash's width (and
    // its wrapping) does not change the result.
    std::uint32_t hash = 0;
    // For "ab" the hash goes from 97 to 97 * 31 + 98 = 3105, which picks picture 1.
    for (const char c : ship_def_id) hash = hash * 31u + static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>(hash % kDebrisVisuals);
}

std::vector<std::uint64_t> expire_debris(std::vector<DebrisRecord>& debris, std::uint64_t cutoff_ms) {
    std::vector<std::uint64_t> removed;
    for (const DebrisRecord& record : debris) {
        // The same strict test must be used here and in the erase, or the returned ids would not
        // match the wrecks removed.
        if (record.spawned_ms < cutoff_ms) removed.push_back(record.id);
    }
    if (!removed.empty())
        std::erase_if(debris, [cutoff_ms](const DebrisRecord& record) { return record.spawned_ms < cutoff_ms; });
    return removed;
}

void remove_dead_ai_ships(WorldState& world) {
    const auto dead_ai = [](const Ship& ship) {
        // Ships of other kinds stay in the list when destroyed, keeping their respawn timer.
        return ship.kind == ShipKind::Ai && (ship.is_destroyed() || ship.structure <= 0.0f);
    };
    bool any = false;
    for (const Ship& ship : world.ships) {
        if (!dead_ai(ship)) continue;
        // The history may already be gone through kill_ship; erasing here also covers AI ships
        // that reached this state without it.
        world.position_buffers.erase(ship.id);
        any = true;
    }
    if (any) std::erase_if(world.ships, dead_ai);
}

void step_lifecycle(WorldState& world, const DefRegistry& registry, const SimConfig& config,
                    std::vector<TickEvent>& events) {
    // Indices stay valid until the dead AI ships are removed at the end.
    std::vector<std::size_t> dying;
    for (std::size_t i = 0; i < world.ships.size(); ++i) {
        const Ship& ship = world.ships[i];
        // A destroyed ship still waiting to respawn also has no structure, so the second test
        // keeps it from dying anew.
        if (ship.structure <= 0.0f && !ship.is_destroyed()) dying.push_back(i);
    }

    if (!dying.empty()) {
        HashSet<std::uint64_t> dead_ids;
        // The ids are gathered for the whole batch, so drones are matched against every owner that
        // died in this tick.
        for (const std::size_t index : dying) dead_ids.insert(world.ships[index].id);
        for (const std::size_t index : dying) kill_ship(world, index, registry, config, events);
        destroy_orphaned_drones(world, dead_ids, events);
    }

    // Must follow the drone kills, or an owner whose last drone has just died would keep its flag
    // for another tick.
    clear_drones_out(world);
    remove_dead_ai_ships(world);
    age_out_debris(world, events);
}

}  // namespace vx
