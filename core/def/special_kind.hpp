#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

// What using a special does. The byte values are fixed: they travel in
// definition dumps and on the wire.
enum class SpecialKind : std::uint8_t {
    Flare = 0,
    Pulsar = 1,
    RechargeShield = 2,
    RechargeStructure = 3,
    Mines = 4,
    Cloak = 5,
    Detector = 6,
    Stealth = 7,
    RapidMissile = 8,
    HardShield = 9,
    JumpDrive = 10,
    Drone = 11,
    DroneComputer = 12,
};

// The kind's text name, exactly the enumerator's name: the special-effect
// visuals choose their effect by comparing against these texts.
std::string_view special_kind_name(SpecialKind kind);

// The kind of a byte value, or none for a byte outside 0..12.
std::optional<SpecialKind> special_kind_from_byte(std::uint8_t value);

}  // namespace vx
