#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/state/tick/ships/lock_candidate.hpp"

namespace vx {

class DefRegistry;
struct Projectile;
struct Ship;
struct ShipDef;
struct ShipSense;
struct TickEvent;

// A mount offset in the ship's own frame, placed in the world by the ship's
// position and heading.
std::pair<float, float> mount_point(const Ship& ship, float offset_x, float offset_y);

// The weapons part of a ship's update, run only when the ship is not
// disabled: the fixed guns while fire-gun is held, the turrets whenever the
// ship has an aim (a visible locked target, aimed at by intercept, or else
// the input's aim angle), and on the press of fire-missile one missile from
// the next ready rack in rotation (one from every ready rack while the
// rapid-missile special runs). Each shot becomes a projectile in
// `new_projectiles` and an event. Returns whether anything was fired.
bool fire_ship_weapons(Ship& ship, const ShipDef& hull, const DefRegistry& registry, const ShipSense& sense,
                       const std::optional<LockCandidate>& lock_target, std::vector<TickEvent>& events,
                       std::vector<Projectile>& new_projectiles);

}  // namespace vx
