/*
 * Builds byte buffers whose pointer shares ownership of the storage behind it, so copies and views
 * keep that storage alive.
 */
#include "extension/net/transport/frame_buffer.hpp"

#include <algorithm>

namespace vx {

FrameBuffer::FrameBuffer(std::vector<std::uint8_t> bytes) {
    // An empty vector leaves data_ null and size_ zero, with nothing allocated.
    if (bytes.empty()) return;
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    size_ = owner->size();
    // The aliasing constructor points at the bytes while sharing ownership of the vector.
    data_ = std::shared_ptr<const std::uint8_t>(owner, owner->data());
}

FrameBuffer::FrameBuffer(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size)
    : data_(std::move(owner), data), size_(size) {}

FrameBuffer FrameBuffer::copy_of(std::span<const std::uint8_t> bytes) {
    return FrameBuffer(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool operator==(const FrameBuffer& a, const FrameBuffer& b) {
    return std::ranges::equal(a.bytes(), b.bytes());
}

}  // namespace vx
