#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vx {

// The write buffer of a frame loop: frames are appended as length prefix
// plus payload and written out in one piece per batch.
class FrameEncoder {
public:
    FrameEncoder();

    // Appends one frame. False, with nothing appended, when the payload is
    // over the frame cap.
    bool append(std::span<const std::uint8_t> payload);

    std::span<const std::uint8_t> pending() const { return buffer_; }
    std::size_t size() const { return buffer_.size(); }
    // Forgets the written bytes and keeps the capacity.
    void clear() { buffer_.clear(); }

private:
    std::vector<std::uint8_t> buffer_;
};

}  // namespace vx
