#include "core/def/special_kind.hpp"

#include <array>

namespace vx {

namespace {

// Indexed by the kind's byte value.
constexpr std::array<std::string_view, 13> kSpecialKindNames = {
    "Flare",     "Pulsar",   "RechargeShield", "RechargeStructure", "Mines",
    "Cloak",     "Detector", "Stealth",        "RapidMissile",      "HardShield",
    "JumpDrive", "Drone",    "DroneComputer",
};

}  // namespace

std::string_view special_kind_name(SpecialKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // An out-of-range value can only come from a cast of an unchecked byte;
    // give it an empty name rather than reading past the table.
    if (index >= kSpecialKindNames.size()) return {};
    return kSpecialKindNames[index];
}

std::optional<SpecialKind> special_kind_from_byte(std::uint8_t value) {
    if (value >= kSpecialKindNames.size()) return std::nullopt;
    return static_cast<SpecialKind>(value);
}

}  // namespace vx
