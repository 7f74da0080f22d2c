#pragma once

#include <cstdint>

namespace vx {

// The team byte that means "no team": hostile to nobody.
inline constexpr std::uint8_t kNoTeam = 255;

// Two teams are hostile when neither is the no-team value and they differ
// or either is 0, the team that is hostile to everyone.
constexpr bool teams_hostile(std::uint8_t a, std::uint8_t b) {
    return a != kNoTeam && b != kNoTeam && (a != b || a == 0);
}

}  // namespace vx
