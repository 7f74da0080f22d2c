#pragma once

#include <cstdint>

#include "engine/image/image.hpp"

namespace engine {

// Where rendered frames go: the PNG writer of --capture, the test helper's
// collector, later a window. A sink sees finished pictures only, so adding
// one touches neither the scene classes nor the painter.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Takes the picture of frame `frame_index` (counted from 0); false when
    // it could not be kept (the sink reports why).
    virtual bool consume_frame(const Image& frame, std::uint64_t frame_index) = 0;
};

}  // namespace engine
