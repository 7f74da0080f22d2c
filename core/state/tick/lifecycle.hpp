#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

class DefRegistry;
struct DebrisRecord;
struct SimConfig;
struct TickEvent;
struct WorldState;

// How long a wreck stays in the zone, in milliseconds.
inline constexpr std::uint64_t kDebrisLifetimeMs = 300'000;
// The most wrecks the zone keeps; the oldest go first.
inline constexpr std::size_t kDebrisCap = 10'000;

// The lifecycle step of the tick, after the projectile steps: ships whose
// structure has reached 0 die (rewards, wrecks, respawn timers, station
// kill-on-sight lists, missile targets), drones of dead owners go with
// them, drones-out flags are cleared, dead AI ships are removed, and wrecks
// expire.
//
// It receives the zone state after the mine and pulse steps, the settings
// (respawn delay) and the tick's event list. The projectiles that hit in
// this tick are still in the list, carrying the dead marker.
//
// Events, in this order: for each dying ship in list order DebrisSpawned,
// ShipDestroyed and one StationHostilesChanged per station that had it on
// its kill-on-sight list; then ShipDestroyed of every drone whose owner
// died; then DebrisRemoved of the expired and the capped wrecks.
//
// Every step acts on the ship it found in the list, never on "the first
// ship with that id": a snapshot may hold two ships of one id, and acting
// on the other one would leave the dying ship dying, to be rewarded and
// wrecked again on every tick.
void step_lifecycle(WorldState& world, const DefRegistry& registry, const SimConfig& config,
                    std::vector<TickEvent>& events);

// The reward for a kill: the victim's bounty plus a thousandth of its
// loadout price (truncated toward zero), saturating at the 32-bit limits.
std::int32_t kill_reward(std::int32_t bounty, std::int64_t loadout_price);

// Which of the four wreck pictures a hull gets: a 31-multiplier hash of the
// id's bytes, modulo 4. Stable across runs and machines.
std::uint8_t debris_visual_id(std::string_view ship_def_id);

// Removes every wreck spawned before `cutoff_ms` (strictly), keeping the
// order of the others, and returns the removed ids in list order.
std::vector<std::uint64_t> expire_debris(std::vector<DebrisRecord>& debris, std::uint64_t cutoff_ms);

// Removes every AI ship (AI ships and drones) that is destroyed or has no
// structure left, keeping the order of the others, together with its
// position history.
void remove_dead_ai_ships(WorldState& world);

}  // namespace vx
