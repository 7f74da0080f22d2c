#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A generator: the energy a ship regains per second, capped by its
// capacitor. Immutable once built; read through the registry.
struct GeneratorDef {
    std::string id;
    std::string name;
    std::int64_t cost = 0;
    float rate = 0.0f;
    std::uint8_t tier = 0;

    bool operator==(const GeneratorDef&) const = default;
};

}  // namespace vx
