#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A wreck left where a ship died, kept until it expires.
struct DebrisRecord {
    std::uint64_t id = 0;
    std::uint8_t visual_id = 0;  // 0..3: which of four wreck pictures to draw
    std::string ship_def_id;     // the dead ship's hull
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    std::uint64_t spawned_ms = 0;  // simulation time at the death

    bool operator==(const DebrisRecord&) const = default;
};

}  // namespace vx
