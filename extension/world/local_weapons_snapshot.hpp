#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// One gun or turret slot of the local ship.
struct WeaponSlotStatus {
    std::string name;  // "" when the registry lacks the gun
    bool ready = false;

    bool operator==(const WeaponSlotStatus&) const = default;
};

// One missile rack of the local ship.
struct MissileBankStatus {
    std::string name;
    std::uint32_t quantity = 0;
    std::uint32_t max_quantity = 0;  // the hull's missile capacity per bank
    float cooldown_remaining = 0.0f;
    bool ready = false;

    bool operator==(const MissileBankStatus&) const = default;
};

// One special slot of the local ship.
struct SpecialSlotStatus {
    std::string name;
    std::uint32_t quantity = 0;
    std::uint32_t max_quantity = 0;
    float cooldown_remaining = 0.0f;
    float cooldown = 0.0f;  // the cooldown the last use started, 0 before any
    bool ready = false;

    bool operator==(const SpecialSlotStatus&) const = default;
};

// The state of every weapon of the local ship, for the flight display, each
// list in the order of the ship's own slots.
struct LocalWeaponsSnapshot {
    std::vector<WeaponSlotStatus> guns;
    std::vector<WeaponSlotStatus> turrets;
    std::vector<MissileBankStatus> missile_banks;
    std::vector<SpecialSlotStatus> specials;

    bool operator==(const LocalWeaponsSnapshot&) const = default;
};

}  // namespace vx
