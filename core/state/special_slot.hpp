#pragma once

#include <cstdint>
#include <string>

#include "core/def/special_kind.hpp"

namespace vx {

// One fitted special with its charges and cooldown, using the same readiness
// rule as a gun mount.
struct SpecialSlot {
    std::string special_id;
    SpecialKind kind = SpecialKind::Flare;
    std::uint32_t count = 0;  // uses left
    std::uint32_t max_count = 0;
    float timer = 0.0f;
    float interval = 0.0f;

    bool operator==(const SpecialSlot&) const = default;
};

}  // namespace vx
