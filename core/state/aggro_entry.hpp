#pragma once

#include <cstdint>

namespace vx {

// The current hit streak of one ship against a station: how many hits, and
// the station clock at the first of them.
struct AggroEntry {
    std::uint32_t hits = 0;
    float since = 0.0f;

    bool operator==(const AggroEntry&) const = default;
};

}  // namespace vx
