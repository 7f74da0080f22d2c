#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A shield: its capacity, how fast it regenerates and what that costs in
// energy. Stations scale it by their own factors. Immutable once built.
struct ShieldDef {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    float capacity = 0.0f;
    float regen_rate = 0.0f;
    float regen_energy = 0.0f;
    float upkeep = 0.0f;
    std::uint8_t tier = 0;

    bool operator==(const ShieldDef&) const = default;
};

}  // namespace vx
