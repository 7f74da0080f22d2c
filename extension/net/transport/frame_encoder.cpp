/*
 * Packs frames back to back in one growing buffer; a 3-byte payload adds 7 bytes, the header 0, 0,
 * 0, 3 and then the payload.
 */
#include "extension/net/transport/frame_encoder.hpp"

#include "extension/net/transport/frame_format.hpp"

namespace vx {

FrameEncoder::FrameEncoder() { buffer_.reserve(kFrameBufferStartSize); }

bool FrameEncoder::append(std::span<const std::uint8_t> payload) {
    // Tested before the buffer is touched, so frames already batched stay intact.
    if (payload.size() > kMaxFramePayload) return false;
    const auto header = encode_frame_header(static_cast<std::uint32_t>(payload.size()));
    buffer_.insert(buffer_.end(), header.begin(), header.end());
    buffer_.insert(buffer_.end(), payload.begin(), payload.end());
    return true;
}

}  // namespace vx
