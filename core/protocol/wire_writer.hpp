#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vx {

// Appends values in the compact wire encoding to a byte list it owns: raw
// bytes for 8-bit values and bools, LEB128 varints for wider integers
// (zigzag-mapped when signed), four little-endian bytes for a float, and a
// varint length or count before strings, byte lists, lists and maps.
// Writing never fails; `bytes()` is the finished message. A writer can be
// cleared and reused to keep its storage.
class WireWriter {
  public:
    WireWriter() = default;
    // Starts with room for `capacity` bytes.
    explicit WireWriter(std::size_t capacity) { buffer_.reserve(capacity); }
    // Starts with the storage of `buffer`, cleared.
    explicit WireWriter(std::vector<std::uint8_t> buffer);

    void write_u8(std::uint8_t value) { buffer_.push_back(value); }
    void write_i8(std::int8_t value) { buffer_.push_back(static_cast<std::uint8_t>(value)); }
    void write_bool(bool value) { buffer_.push_back(value ? 1 : 0); }
    void write_u16(std::uint16_t value) { write_varint(value); }
    void write_u32(std::uint32_t value) { write_varint(value); }
    void write_u64(std::uint64_t value) { write_varint(value); }
    void write_i32(std::int32_t value) { write_varint(zigzag32(value)); }
    void write_i64(std::int64_t value) { write_varint(zigzag64(value)); }
    void write_f32(float value);
    void write_string(std::string_view text);
    void write_bytes(std::span<const std::uint8_t> bytes);
    // The presence byte of an optional value; the value itself follows when present.
    void write_option_tag(bool present) { write_bool(present); }
    // The element count of a list or the entry count of a map.
    void write_count(std::uint64_t count) { write_varint(count); }
    void write_variant_index(std::uint32_t index) { write_varint(index); }

    const std::vector<std::uint8_t>& bytes() const { return buffer_; }
    std::vector<std::uint8_t> take_bytes() { return std::move(buffer_); }
    std::size_t size() const { return buffer_.size(); }
    void clear() { buffer_.clear(); }

    static constexpr std::uint32_t zigzag32(std::int32_t v) {
        return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
    }
    static constexpr std::uint64_t zigzag64(std::int64_t v) {
        return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    }

  private:
    void write_varint(std::uint64_t value) {
        if (value < 0x80) {
            buffer_.push_back(static_cast<std::uint8_t>(value));
            return;
        }
        write_long_varint(value);
    }
    void write_long_varint(std::uint64_t value);

    std::vector<std::uint8_t> buffer_;
};

}  // namespace vx
