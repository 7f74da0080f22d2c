#pragma once

#include <cstdint>
#include <string>

namespace vx {

// What the target panel shows of a ship or a station (for a station the
// name is its definition id).
struct TargetSummary {
    std::string name;
    std::uint8_t team = 0;
    float x = 0.0f;
    float y = 0.0f;
    float shield = 0.0f;
    float structure = 0.0f;
    bool hostile = false;

    bool operator==(const TargetSummary&) const = default;
};

}  // namespace vx
