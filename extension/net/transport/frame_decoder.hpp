#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "extension/net/transport/frame_buffer.hpp"

namespace vx {

// The decoder has no complete frame yet; read more bytes.
struct NeedMoreBytes {
    bool operator==(const NeedMoreBytes&) const = default;
};
// The next frame declares more payload than the cap allows.
struct FrameTooBig {
    std::uint32_t length = 0;
    bool operator==(const FrameTooBig&) const = default;
};
using DecodedFrame = std::variant<NeedMoreBytes, FrameBuffer, FrameTooBig>;

// The read side of the frame codec. Bytes are read straight into its buffer
// (prepare, then commit) and complete frames come out of next() as views of
// that buffer, so a frame is never copied after it was read. The length is
// checked as soon as its four bytes are buffered: an oversized frame is
// reported before any of its payload is consumed or any room is reserved for
// it. Room is reserved for a whole frame once its (valid) header is known,
// so a large frame is read in place.
class FrameDecoder {
public:
    FrameDecoder();

    // Free room to read into; never empty.
    std::span<std::uint8_t> prepare();
    // Marks `count` bytes of the room from prepare() as filled.
    void commit(std::size_t count);

    DecodedFrame next();

    // True when bytes of an unfinished frame are buffered.
    bool mid_frame() const { return filled_ > consumed_; }

private:
    // Bytes the frame at `consumed_` needs in total, as far as known.
    std::size_t needed() const;
    void rebuffer(std::size_t capacity);

    std::shared_ptr<std::uint8_t[]> chunk_;
    std::size_t capacity_ = 0;
    std::size_t consumed_ = 0;
    std::size_t filled_ = 0;
    // Once a frame views the chunk, its bytes are never rewritten: other
    // threads may be reading them.
    bool chunk_shared_ = false;
};

}  // namespace vx
