#pragma once

#include <cstdint>

namespace engine {

// Horizontal alignment of text within a width, with the engine's numbering.
enum HorizontalAlignment : std::int64_t {
    HORIZONTAL_ALIGNMENT_LEFT = 0,
    HORIZONTAL_ALIGNMENT_CENTER = 1,
    HORIZONTAL_ALIGNMENT_RIGHT = 2,
    HORIZONTAL_ALIGNMENT_FILL = 3,
};

}  // namespace engine
