#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/state/tick/ships/lock_candidate.hpp"

namespace vx {

class DefRegistry;
struct Projectile;
struct Ship;
struct ShipSense;
struct TickEvent;
struct WorldState;

// The lock that target cycling moves to: the candidates ordered by distance
// from the ship (nearest first, equal distances in candidate order), then
// the next one after the current lock (forward) or the one before it,
// wrapping around; the nearest when nothing in the list is locked; none
// when there is nothing to lock. A candidate whose distance is not a number
// sorts after all others.
std::optional<std::uint32_t> cycle_target(std::optional<std::uint32_t> lock,
                                          std::span<const LockCandidate> candidates, bool forward, float ship_x,
                                          float ship_y);

// Advances ship `index` (which has `sense`) by one tick, in this order:
// energy drain of the running specials, the stun, disable, invulnerability
// and combat timers, drift while stunned or else turning and thrust,
// generator, shield, drain, weapon and special timers, target request and
// cycling, the locked target, the projectile hits, then, unless disabled,
// the weapons, the missile latch, and the specials step.
//
// Hits are tested against the ship's position after this tick's movement;
// the local player's own shots against the sense's delayed position (where
// the local screen drew the target). A hit marks the projectile dead; a
// killing hit ends the ship's hit processing.
void update_ship(WorldState& world, const DefRegistry& registry, std::optional<std::uint64_t> local_player,
                 std::size_t index, const ShipSense& sense, float dt, std::vector<TickEvent>& events,
                 std::vector<Projectile>& new_projectiles, std::vector<Ship>& new_ships);

}  // namespace vx
