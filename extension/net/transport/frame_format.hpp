#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx {

// A frame on the wire is a 4-byte big-endian payload length followed by the
// payload. The same cap holds both ways; a frame of exactly the cap is valid.
inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxFramePayload = 8 * 1024 * 1024;
// The read and write buffers start at this size and grow as frames need.
inline constexpr std::size_t kFrameBufferStartSize = 8 * 1024;

// The error texts of the frame codec.
inline constexpr const char* kFrameTooBigText = "frame size too big";
inline constexpr const char* kBytesRemainingText = "bytes remaining on stream";

inline std::array<std::uint8_t, kFrameHeaderSize> encode_frame_header(std::uint32_t length) {
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

inline std::uint32_t decode_frame_header(std::span<const std::uint8_t, kFrameHeaderSize> header) {
    return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) | (std::uint32_t{header[2]} << 8) |
           std::uint32_t{header[3]};
}

}  // namespace vx
