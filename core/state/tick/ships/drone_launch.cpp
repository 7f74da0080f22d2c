/*
 * Turns one launch request into finished drone ships. It first collects the ids in use, then for
 * each drone picks a free id and a place on the circle, and fills in the controller, credit and
 * orbit fields. Owner data comes from the request and not from the ship list, which serves only to
 * find used ids.
 */
#include "core/state/tick/ships/drone_launch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/state/drone_orbit.hpp"
#include "core/state/ship.hpp"
#include "core/state/tick/ships/pending_drone_launch.hpp"
#include "core/util/math.hpp"

namespace vx {

namespace {

// The ids at or above the first drone id that are already in use, sorted.
std::vector<std::uint64_t> taken_drone_ids(std::span<const Ship> ships, std::span<const Ship> new_ships) {
    std::vector<std::uint64_t> taken;
    for (const auto list : {ships, new_ships}) {
        for (const Ship& ship : list) {
            if (ship.id >= kFirstDroneId) taken.push_back(ship.id);
        }
    }
    // The search for a free id uses a binary search, which needs this order.
    std::sort(taken.begin(), taken.end());
    return taken;
}

// The lowest free drone id from `from` up.
std::uint64_t free_drone_id(const std::vector<std::uint64_t>& taken, std::uint64_t from) {
    // With 50000, 50001 and 50003 taken, a start at 50000 gives 50002, and the next start at 50003
    // gives 50004.
    std::uint64_t id = from;
    while (id == kReservedDroneId || std::binary_search(taken.begin(), taken.end(), id)) ++id;
    return id;
}

}  // namespace

void launch_drones(const PendingDroneLaunch& launch, const DefRegistry& registry, std::span<const Ship> ships,
                   std::vector<Ship>& new_ships) {
    const ShipLoadout loadout = ShipLoadout::best_for_ship(registry, kDroneHullId);
    const float distance = drone_orbit_radius(registry.ship(launch.owner_ship_def_id).collider_radius,
                                              registry.ship(kDroneHullId).collider_radius);

    // Taken once, before the loop: drones appended below are not in this list, so `next_id` has to
    // move past each id handed out.
    const std::vector<std::uint64_t> taken = taken_drone_ids(ships, new_ships);
    // A count of 0 still launches one drone, which also keeps the division by `count` below valid.
    const std::uint32_t count = std::max<std::uint32_t>(launch.drone_count, 1u);
    std::uint64_t next_id = kFirstDroneId;
    for (std::uint32_t j = 0; j < count; ++j) {
        // Ids only grow within a launch, so the drones made here never
        // collide with each other.
        const std::uint64_t id = free_drone_id(taken, next_id);
        next_id = id + 1;

        // With four drones the offsets from the owner's heading are 0, a quarter, a half and three
        // quarters of a turn.
        const float phase = static_cast<float>(j) / static_cast<float>(count) * kTau + launch.angle;
        Ship drone(id, ShipKind::Ai, fmt::format("{} Drone {}", launch.owner_name, j + 1), launch.team, loadout,
                   launch.x + std::cos(phase) * distance, launch.y + std::sin(phase) * distance, registry);
        drone.controller.value = ShipController::Drone{launch.owner_id};
        drone.credit_to = launch.owner;
        drone.drone_mode = DroneMode::Follow;
        drone.orbit_phase = phase;
        // The count comes from an 8-bit field, so slot and count both fit without loss.
        drone.drone_slot = static_cast<std::uint8_t>(j);
        drone.drone_slots = static_cast<std::uint8_t>(count);
        drone.drone_computer = launch.drone_computer;
        drone.angle = launch.angle;
        drone.speed = launch.speed;
        new_ships.push_back(std::move(drone));
    }
}

}  // namespace vx
