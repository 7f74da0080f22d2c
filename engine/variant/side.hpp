#pragma once

#include <cstdint>

namespace engine {

// The sides of a rectangle, with the engine's numbering: margins, anchors,
// offsets and borders are indexed by it.
enum Side : std::int64_t {
    SIDE_LEFT = 0,
    SIDE_TOP = 1,
    SIDE_RIGHT = 2,
    SIDE_BOTTOM = 3,
};

// The corners of a rectangle, clockwise from the top left, with the engine's
// numbering.
enum Corner : std::int64_t {
    CORNER_TOP_LEFT = 0,
    CORNER_TOP_RIGHT = 1,
    CORNER_BOTTOM_RIGHT = 2,
    CORNER_BOTTOM_LEFT = 3,
};

}  // namespace engine
