#pragma once

#include <cstdint>

#include "engine/variant/color.hpp"

namespace vx {

// The colour every visual gives a team: ship reticles, station rings, labels
// and reticles all read it from here so a team looks the same everywhere.
// Teams 1, 2 and 3 are the playable factions, 255 the neutral one; any other
// value (0, no team, included) is yellow. Alpha is always 1.
engine::Color team_color(std::int64_t team);

}  // namespace vx
