#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/object/handle.hpp"

namespace vx {

class VxClockSync;

// What the world keeps between frames to turn input into the local ship's
// controls: the clock node it reads the synchronised time from, the mouse
// heading and target asked for since the last sample, and which digit keys
// (1 to 9, the specials) were held at their last check, so that holding a
// key fires its special once.
struct LocalControl {
    engine::Handle<VxClockSync> clock;
    std::optional<float> mouse_heading;
    std::int64_t pending_target = -1;
    std::array<bool, 9> digit_latches{};
};

}  // namespace vx
