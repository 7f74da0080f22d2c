#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/mount_point.hpp"

namespace vx {

// A ship hull: its mount points, flight characteristics, slot counts and the
// highest part tiers it accepts. Slot counts and mount lists are separate
// values; nothing keeps them equal.
struct ShipDef {
    std::string id;
    std::string name;
    std::vector<std::string> restricted_specials;
    std::vector<MountPoint> gun_mounts;
    std::vector<MountPoint> turret_mounts;
    std::vector<MountPoint> missile_mounts;
    std::int64_t cost = 0;
    float acceleration = 0.0f;
    float afterburner_speed = 0.0f;
    float turn_slowdown = 0.0f;
    float max_velocity = 0.0f;
    float turn_rate = 0.0f;
    float max_structure = 0.0f;
    float collider_radius = 0.0f;
    std::uint16_t cargo_slots = 0;
    std::uint8_t capital = 0;
    std::uint8_t carrier = 0;
    std::uint8_t purchasable = 0;
    std::uint8_t special_slots = 0;
    std::uint8_t max_capacitor_tier = 0;
    std::uint8_t max_generator_tier = 0;
    std::uint8_t max_shield_tier = 0;
    std::uint8_t max_gun_tier = 0;
    std::uint8_t missile_capacity = 0;
    std::uint8_t gun_slots = 0;
    std::uint8_t missile_banks = 0;
    std::uint8_t turret_slots = 0;

    bool operator==(const ShipDef&) const = default;
};

}  // namespace vx
