#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A capacitor: sets a ship's maximum energy. Immutable once the content
// tables have built it; read through the registry.
struct CapacitorDef {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    float capacity = 0.0f;
    std::uint8_t tier = 0;

    bool operator==(const CapacitorDef&) const = default;
};

}  // namespace vx
