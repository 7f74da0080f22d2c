#include "core/logic/ai/drone/drone_controller.hpp"

#include <algorithm>
#include <cmath>

#include "core/def/registry.hpp"
#include "core/state/drone_orbit.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"
#include "core/util/math.hpp"

namespace vx {

namespace {

// The orbit circle is centred this far ahead of the owner, in seconds of
// its flight, so the drones keep up with a moving owner.
constexpr float kOwnerLeadTime = 0.05f;
// Heading errors below this are not corrected, so drones do not jitter.
constexpr float kSteerDeadZone = 0.02f;
constexpr float kSteerGain = 2.0f;

constexpr float kFollowThrustDistance = 30.0f;
constexpr float kFollowAfterburnerRadii = 1.5f;
constexpr float kAttackTrailDistance = 100.0f;
constexpr float kAttackThrustDistance = 20.0f;
constexpr float kAttackFireError = 0.2f;
constexpr float kAttackFireRangeSq = 300.0f * 300.0f;
constexpr float kLeashRangeSq = 1200.0f * 1200.0f;
constexpr float kReturnArrivalSq = 50.0f * 50.0f;
constexpr float kStunnedLostRangeSq = 1000.0f * 1000.0f;

struct Pose {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
};

float distance_sq(float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    return dx * dx + dy * dy;
}

// Turn input towards a heading error: proportional, saturating, with a
// dead zone.
float steer(float error) {
    if (std::abs(error) < kSteerDeadZone) return 0.0f;
    return clamp_num(kSteerGain * error, -1.0f, 1.0f);
}

// The heading error from the drone's heading to the direction of (x, y).
float heading_error(const Ship& drone, float x, float y) {
    return wrap_angle(std::atan2(y - drone.y, x - drone.x) - drone.angle);
}

// Where the drone's slot on the orbit circle lies for the orbit phase.
Pose slot_point(const Ship& drone, const Pose& owner, float phase, float radius) {
    const float slots = static_cast<float>(std::max<std::uint8_t>(drone.drone_slots, 1));
    const float slot_angle = phase + static_cast<float>(drone.drone_slot) / slots * kTau;
    const float lead_x = owner.x + std::cos(owner.angle) * owner.speed * kOwnerLeadTime;
    const float lead_y = owner.y + std::sin(owner.angle) * owner.speed * kOwnerLeadTime;
    return Pose{lead_x + std::cos(slot_angle) * radius, lead_y + std::sin(slot_angle) * radius, 0.0f, 0.0f};
}

// The controls the controller writes: only steering, thrust, afterburner
// and the guns; everything else is off.
ShipInput drone_input(float turn, float thrust, bool fire_gun, bool afterburner) {
    ShipInput input;
    input.turn = turn;
    input.thrust = thrust;
    input.fire_gun = fire_gun;
    input.afterburner = afterburner;
    return input;
}

// The first live ship whose lock key is the owner's lock. Stations are not
// searched, so a drone does not attack a locked station.
std::optional<Pose> locked_ship(const WorldState& world, const Ship& owner) {
    if (!owner.lock.has_value()) return std::nullopt;
    for (const Ship& ship : world.ships) {
        if (ship.lock_key() == *owner.lock && ship.is_alive()) return Pose{ship.x, ship.y, ship.angle, ship.speed};
    }
    return std::nullopt;
}

void update_drone(WorldState& world, const DefRegistry& registry, const OwnedDrone& owned, float dt) {
    const Ship* owner_ship = world.ship_by_id(owned.owner_id);
    if (owner_ship == nullptr) return;
    const ShipDef& owner_hull = registry.ship(owner_ship->ship_def_id);
    const std::optional<Pose> target = locked_ship(world, *owner_ship);
    const Pose owner{owner_ship->x, owner_ship->y, owner_ship->angle, owner_ship->speed};

    Ship& drone = world.ships[owned.index];
    const float radius = drone_orbit_radius(owner_hull.collider_radius, registry.ship(drone.ship_def_id).collider_radius);
    const float phase = std::fmod(drone.orbit_phase + kDroneOrbitRate * dt, kTau);

    if (drone.stun_timer > 0.0f) {
        if (distance_sq(drone.x, drone.y, owner.x, owner.y) > kStunnedLostRangeSq) {
            // Lost: drifting helplessly too far away to come back.
            drone.ai.life = LifeState::Destroyed;
            drone.input = drone_input(0.0f, 0.0f, false, false);
            return;
        }
        drone.orbit_phase = phase;
        drone.input = drone_input(0.0f, 0.0f, false, false);
        // The stun timer itself is counted down by the ship update.
        if (drone.stun_timer - dt <= 0.0f) drone.drone_mode = DroneMode::Return;
        return;
    }

    DroneMode mode = drone.drone_mode;
    ShipInput input;
    switch (mode) {
        case DroneMode::Follow: {
            if (target.has_value()) {
                // Break formation straight ahead; steering starts next frame.
                mode = DroneMode::Attack;
                input = drone_input(0.0f, 1.0f, false, false);
                break;
            }
            const Pose slot = slot_point(drone, owner, phase, radius);
            const float distance = std::sqrt(distance_sq(drone.x, drone.y, slot.x, slot.y));
            input = drone_input(steer(heading_error(drone, slot.x, slot.y)),
                                distance > kFollowThrustDistance ? 1.0f : 0.0f, false,
                                distance > kFollowAfterburnerRadii * radius);
            break;
        }
        case DroneMode::Attack: {
            if (!target.has_value() || distance_sq(target->x, target->y, owner.x, owner.y) > kLeashRangeSq) {
                mode = DroneMode::Return;
                input = drone_input(0.0f, 1.0f, false, true);
                break;
            }
            const float error = heading_error(drone, target->x, target->y);
            // Close in on a point behind the target, but shoot at the target.
            const float aim_x = target->x - std::cos(target->angle) * kAttackTrailDistance;
            const float aim_y = target->y - std::sin(target->angle) * kAttackTrailDistance;
            const float aim_distance = std::sqrt(distance_sq(drone.x, drone.y, aim_x, aim_y));
            const bool fire = std::abs(error) < kAttackFireError &&
                              distance_sq(drone.x, drone.y, target->x, target->y) < kAttackFireRangeSq;
            input = drone_input(steer(error), aim_distance > kAttackThrustDistance ? 1.0f : 0.0f, fire, true);
            break;
        }
        default: {
            // Return, and any mode value a snapshot may carry that is not
            // known: fly home at full speed.
            const Pose slot = slot_point(drone, owner, phase, radius);
            input = drone_input(steer(heading_error(drone, slot.x, slot.y)), 1.0f, false, true);
            mode = distance_sq(drone.x, drone.y, slot.x, slot.y) < kReturnArrivalSq ? DroneMode::Follow
                                                                                     : DroneMode::Return;
            break;
        }
    }
    drone.drone_mode = mode;
    drone.orbit_phase = phase;
    drone.input = input;
}

}  // namespace

std::vector<OwnedDrone> collect_owned_drones(std::span<const Ship> ships, std::size_t begin, std::size_t end,
                                             std::optional<std::uint64_t> owner) {
    std::vector<OwnedDrone> drones;
    const std::size_t stop = std::min(end, ships.size());
    for (std::size_t i = begin; i < stop; ++i) {
        const Ship& ship = ships[i];
        const std::optional<std::uint64_t> drone_owner = ship.controller.drone_owner();
        if (!drone_owner.has_value() || !ship.is_alive()) continue;
        if (owner.has_value() && *drone_owner != *owner) continue;
        drones.push_back(OwnedDrone{i, *drone_owner});
    }
    return drones;
}

void update_drones(WorldState& world, const DefRegistry& registry, std::optional<std::uint64_t> owner, float dt) {
    for (const OwnedDrone& owned : collect_owned_drones(world.ships, 0, world.ships.size(), owner))
        update_drone(world, registry, owned, dt);
}

void WorldState::run_drone_ai(const DefRegistry& registry, std::optional<std::uint64_t> local_player, float dt) {
    // Only the local player's drones are flown here; the server flies the rest.
    if (!local_player.has_value()) return;
    update_drones(*this, registry, local_player, dt);
}

}  // namespace vx
