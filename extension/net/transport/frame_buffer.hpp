#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vx {

// One frame's payload, without its length prefix: an immutable byte buffer
// that is cheap to copy because copies share the bytes. A received frame is
// a view into the decoder's own read buffer, so handing it from the network
// task to the engine thread never copies the payload.
class FrameBuffer {
public:
    FrameBuffer() = default;
    // Takes ownership of the bytes.
    explicit FrameBuffer(std::vector<std::uint8_t> bytes);
    // A view of `size` bytes at `data`, kept alive by `owner`.
    FrameBuffer(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size);

    static FrameBuffer copy_of(std::span<const std::uint8_t> bytes);

    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

    // Compares the bytes, not the storage.
    friend bool operator==(const FrameBuffer& a, const FrameBuffer& b);

private:
    std::shared_ptr<const std::uint8_t> data_;
    std::size_t size_ = 0;
};

}  // namespace vx
