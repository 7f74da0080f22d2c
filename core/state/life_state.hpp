#pragma once

#include <cstdint>

namespace vx {

// The life state of a ship's AI record. Only Destroyed matters to the
// client; the zone server also uses the values 1 and 2, which a snapshot may
// carry and which count as not destroyed.
enum class LifeState : std::uint8_t {
    Alive = 0,
    Destroyed = 3,
};

}  // namespace vx
