/*
 * Cuts length-prefixed frames out of a chunk that reads fill directly. Bytes before consumed_ are
 * done, those from there to filled_ wait for decoding, and the rest up to capacity_ is free. The
 * caller drains next() until it asks for more, then reads into prepare() and calls commit() with
 * the count.
 */
#include "extension/net/transport/frame_decoder.hpp"

#include <algorithm>
#include <cstring>

#include "extension/net/transport/frame_format.hpp"

namespace vx {
namespace {

// Below this much free room the decoder moves to a fresh chunk rather than
// reading in small pieces at the end of the current one.
constexpr std::size_t kMinReadRoom = 1024;

}  // namespace

FrameDecoder::FrameDecoder()
    : chunk_(std::make_shared_for_overwrite<std::uint8_t[]>(kFrameBufferStartSize)), capacity_(kFrameBufferStartSize) {}

std::size_t FrameDecoder::needed() const {
    const std::size_t buffered = filled_ - consumed_;
    if (buffered < kFrameHeaderSize) return kFrameHeaderSize;
    const std::span<const std::uint8_t, kFrameHeaderSize> header(chunk_.get() + consumed_, kFrameHeaderSize);
    const std::size_t length = decode_frame_header(header);
    // An oversized header never reaches here: next() reports it first and
    // the frame loop stops reading.
    return kFrameHeaderSize + std::min(length, kMaxFramePayload);
}

std::span<std::uint8_t> FrameDecoder::prepare() {
    const std::size_t need = needed();
    const std::size_t buffered = filled_ - consumed_;
    const std::size_t missing = need > buffered ? need - buffered : 1;
    // Example: with a capacity of 8192, consumed_ at 8190 and filled_ at 8192, the header needs 4
    // bytes and 8190 + 4 exceeds the chunk, so the 2 waiting bytes move to the front of a buffer.
    if (consumed_ + need > capacity_ || capacity_ - filled_ < std::min(kMinReadRoom, missing)) {
        rebuffer(std::max(kFrameBufferStartSize, need));
    }
    return {chunk_.get() + filled_, capacity_ - filled_};
}

void FrameDecoder::rebuffer(std::size_t capacity) {
    const std::size_t buffered = filled_ - consumed_;
    // Shifting in place is allowed only while no frame views the chunk, and memmove copes with the
    // overlap. A chunk that frames view is left to them, and only the undecoded bytes are copied
    // out.
    if (!chunk_shared_ && capacity <= capacity_) {
        std::memmove(chunk_.get(), chunk_.get() + consumed_, buffered);
    } else {
        auto fresh = std::make_shared_for_overwrite<std::uint8_t[]>(capacity);
        std::memcpy(fresh.get(), chunk_.get() + consumed_, buffered);
        chunk_ = std::move(fresh);
        capacity_ = capacity;
        chunk_shared_ = false;
    }
    consumed_ = 0;
    filled_ = buffered;
}

void FrameDecoder::commit(std::size_t count) { filled_ = std::min(filled_ + count, capacity_); }

DecodedFrame FrameDecoder::next() {
    const std::size_t buffered = filled_ - consumed_;
    if (buffered < kFrameHeaderSize) return NeedMoreBytes{};
    const std::span<const std::uint8_t, kFrameHeaderSize> header(chunk_.get() + consumed_, kFrameHeaderSize);
    const std::uint32_t length = decode_frame_header(header);
    // consumed_ stays put, so a further call reports the same header again.
    if (length > kMaxFramePayload) return FrameTooBig{length};
    // At least 4 bytes are buffered here, so the subtraction cannot wrap.
    if (buffered - kFrameHeaderSize < length) return NeedMoreBytes{};

    const std::uint8_t* payload = chunk_.get() + consumed_ + kFrameHeaderSize;
    consumed_ += kFrameHeaderSize + length;
    // An empty frame views nothing, so it does not mark the chunk as shared.
    if (length == 0) return FrameBuffer();
    chunk_shared_ = true;
    return FrameBuffer(std::shared_ptr<const void>(chunk_, chunk_.get()), payload, length);
}

}  // namespace vx
