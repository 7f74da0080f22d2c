/*
 * Words the refusal of an encoding longer than a frame's payload limit.
 */
#include "extension/net/outbound_frame.hpp"

namespace vx {

std::string oversized_frame_text(std::size_t size) {
    return fmt::format("encoded message of {} bytes exceeds the frame limit of {} bytes", size,
                       kMaxFramePayload);
}

}  // namespace vx
