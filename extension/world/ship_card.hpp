#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One ship definition as the hangar's purchase cards show it: the hull's
// own figures, the statistics of the best parts it can carry and the price
// of the ship with its cheapest parts.
struct ShipCard {
    std::string ship_def_id;
    std::string name;
    std::string top_weapon;  // the best loadout's first gun, "" without gun slots
    std::int64_t price = 0;
    float turn_rate = 0.0f;
    float max_velocity = 0.0f;
    float afterburner_speed = 0.0f;
    float acceleration = 0.0f;
    float max_structure = 0.0f;
    float max_shield = 0.0f;
    float max_energy = 0.0f;
    float max_charge_rate = 0.0f;
    std::uint16_t cargo_slots = 0;
    std::uint8_t capital = 0;
    std::uint8_t purchasable = 0;
    std::uint8_t gun_slots = 0;
    std::uint8_t turret_slots = 0;

    bool operator==(const ShipCard&) const = default;
};

}  // namespace vx
