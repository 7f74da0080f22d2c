#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/protocol/wire_result.hpp"

// The per-value reads are a few instructions each and sit on the hot path
// of every decode; the compiler would otherwise stop inlining them inside
// the large generated message decoders.
#define VX_WIRE_INLINE [[gnu::always_inline]] inline

namespace vx {

// A forward-only cursor over borrowed bytes in the compact wire encoding.
// Each read consumes exactly one value and returns it, or the error that
// stops the decode: UnexpectedEnd when the input ends inside the value,
// BadVarint for a varint longer than its width allows (or whose last byte
// overflows it), BadBool and BadOption for a flag byte other than 0 and 1,
// BadUtf8 for a string that is not UTF-8. After an error the position has
// no meaning. Over-long varints (0x80 0x00 for 0) are accepted, as peers
// may pad them.
class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> bytes)
        : pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    VX_WIRE_INLINE WireResult<std::uint8_t> read_u8() {
        if (pos_ == end_) return WireError::Kind::UnexpectedEnd;
        return *pos_++;
    }
    VX_WIRE_INLINE WireResult<std::int8_t> read_i8() {
        if (pos_ == end_) return WireError::Kind::UnexpectedEnd;
        return static_cast<std::int8_t>(*pos_++);
    }
    VX_WIRE_INLINE WireResult<bool> read_bool() { return read_flag(WireError::Kind::BadBool); }
    VX_WIRE_INLINE WireResult<std::uint16_t> read_u16() {
        return read_varint<std::uint16_t, 3, 0x03>();
    }
    VX_WIRE_INLINE WireResult<std::uint32_t> read_u32() {
        return read_varint<std::uint32_t, 5, 0x0F>();
    }
    VX_WIRE_INLINE WireResult<std::uint64_t> read_u64() {
        return read_varint<std::uint64_t, 10, 0x01>();
    }
    VX_WIRE_INLINE WireResult<std::int32_t> read_i32() {
        auto u = read_u32();
        if (!u) return u.error();
        return static_cast<std::int32_t>((*u >> 1) ^ (0u - (*u & 1u)));
    }
    VX_WIRE_INLINE WireResult<std::int64_t> read_i64() {
        auto u = read_u64();
        if (!u) return u.error();
        return static_cast<std::int64_t>((*u >> 1) ^ (0ull - (*u & 1ull)));
    }
    VX_WIRE_INLINE WireResult<float> read_f32() {
        if (end_ - pos_ < 4) return WireError::Kind::UnexpectedEnd;
        const std::uint32_t bits =
            static_cast<std::uint32_t>(pos_[0]) | static_cast<std::uint32_t>(pos_[1]) << 8 |
            static_cast<std::uint32_t>(pos_[2]) << 16 | static_cast<std::uint32_t>(pos_[3]) << 24;
        pos_ += 4;
        return std::bit_cast<float>(bits);
    }
    WireResult<std::string> read_string();
    WireResult<std::vector<std::uint8_t>> read_bytes();
    // The presence byte of an optional value: true when the value follows.
    VX_WIRE_INLINE WireResult<bool> read_option_tag() {
        return read_flag(WireError::Kind::BadOption);
    }
    // The element count of a list or the entry count of a map. Nothing is
    // checked against the remaining input here; see `remaining()`.
    VX_WIRE_INLINE WireResult<std::uint64_t> read_count() { return read_u64(); }
    VX_WIRE_INLINE WireResult<std::uint32_t> read_variant_index() { return read_u32(); }

    // The same as read_string and read_bytes, into storage the caller keeps.
    WireStatus read_string_into(std::string& out);
    WireStatus read_bytes_into(std::vector<std::uint8_t>& out);

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    bool at_end() const { return pos_ == end_; }

  private:
    VX_WIRE_INLINE WireResult<bool> read_flag(WireError::Kind bad) {
        if (pos_ == end_) return WireError::Kind::UnexpectedEnd;
        const std::uint8_t b = *pos_;
        if (b > 1) return bad;
        ++pos_;
        return b == 1;
    }

    // LEB128 of a width that allows at most kMaxBytes bytes, the last of
    // which may be at most kLastMax. Most values are one byte; longer ones
    // away from the end of the input need no end checks.
    template <class UInt, int kMaxBytes, std::uint8_t kLastMax>
    VX_WIRE_INLINE WireResult<UInt> read_varint() {
        if (pos_ != end_ && *pos_ < 0x80) return static_cast<UInt>(*pos_++);
        if (end_ - pos_ >= kMaxBytes) return read_varint_unchecked<UInt, kMaxBytes, kLastMax>();
        return read_varint_near_end<UInt, kMaxBytes, kLastMax>();
    }

    template <class UInt, int kMaxBytes, std::uint8_t kLastMax>
    WireResult<UInt> read_varint_unchecked() {
        std::uint64_t value = 0;
        for (int i = 0; i < kMaxBytes; ++i) {
            const std::uint8_t b = pos_[i];
            value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                if (i == kMaxBytes - 1 && b > kLastMax) return WireError::Kind::BadVarint;
                pos_ += i + 1;
                return static_cast<UInt>(value);
            }
        }
        return WireError::Kind::BadVarint;
    }

    // Fewer bytes are left than the longest form takes.
    template <class UInt, int kMaxBytes, std::uint8_t kLastMax>
    [[gnu::noinline]] WireResult<UInt> read_varint_near_end() {
        const std::ptrdiff_t left = end_ - pos_;
        std::uint64_t value = 0;
        for (std::ptrdiff_t i = 0; i < left; ++i) {
            const std::uint8_t b = pos_[i];
            value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                pos_ += i + 1;
                return static_cast<UInt>(value);
            }
        }
        return WireError::Kind::UnexpectedEnd;  // every byte asked for another
    }

    // A length-prefixed run of raw bytes, checked against the input.
    WireResult<std::span<const std::uint8_t>> read_length_prefixed();

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
};

}  // namespace vx
