#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace vx {

// Why a value could not be encoded or decoded. The sixteen kinds are
// numbered in a fixed order and each has a fixed text, which the network
// client prints when it drops a frame. The decoders only ever produce
// UnexpectedEnd, BadVarint, BadBool, BadUtf8, BadOption and DecodeOther; the
// rest keep the set complete for peers and tools that report them.
class WireError {
  public:
    enum class Kind : std::uint8_t {
        NeverSupported = 0,
        NotYetSupported = 1,
        BufferFull = 2,
        LengthUnknown = 3,
        UnexpectedEnd = 4,
        BadVarint = 5,
        BadBool = 6,
        BadChar = 7,
        BadUtf8 = 8,
        BadOption = 9,
        BadEnum = 10,
        BadEncoding = 11,
        BadChecksum = 12,
        EncodeOther = 13,
        DecodeOther = 14,
        CollectStr = 15,
    };
    static constexpr int kKindCount = 16;

    constexpr WireError(Kind kind)
        : kind_(kind) {}  // NOLINT: implicit on purpose, `return Kind::X;`

    constexpr Kind kind() const { return kind_; }
    constexpr int number() const { return static_cast<int>(kind_); }
    std::string_view text() const;

    friend constexpr bool operator==(WireError a, WireError b) { return a.kind_ == b.kind_; }

  private:
    Kind kind_;
};

}  // namespace vx

template <>
struct fmt::formatter<vx::WireError> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(vx::WireError error, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(error.text(), ctx);
    }
};
