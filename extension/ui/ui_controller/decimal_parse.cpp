#include "extension/ui/ui_controller/decimal_parse.hpp"

#include <limits>

namespace vx {
namespace {

// Parses the digits of `text` after its sign into a magnitude no larger
// than `limit`; the caller applies the sign. Returns the error text when
// a character is not a digit or the magnitude passes the limit.
template <class Out>
DecimalResult<Out> parse_checked(std::string_view text, bool allow_minus) {
    if (text.empty()) return std::string(kDecimalEmpty);
    bool negative = false;
    if (text.front() == '+') {
        text.remove_prefix(1);
    } else if (text.front() == '-' && allow_minus) {
        negative = true;
        text.remove_prefix(1);
    }
    // A lone sign holds no digits: the character after it is missing, which
    // reads as a bad digit rather than an empty field.
    if (text.empty()) return std::string(kDecimalInvalidDigit);
    for (const char c : text) {
        if (c < '0' || c > '9') return std::string(kDecimalInvalidDigit);
    }
    // The magnitude is gathered in 64 unsigned bits, which hold |INT64_MIN|.
    const std::uint64_t max_positive = static_cast<std::uint64_t>(std::numeric_limits<Out>::max());
    const std::uint64_t max_negative =
        std::numeric_limits<Out>::is_signed
            ? static_cast<std::uint64_t>(std::numeric_limits<Out>::max()) + 1u
            : 0u;
    const std::uint64_t limit = negative ? max_negative : max_positive;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10u) {
            return std::string(negative ? kDecimalTooSmall : kDecimalTooLarge);
        }
        magnitude = magnitude * 10u + digit;
    }
    if (!negative) return static_cast<Out>(magnitude);
    if (magnitude == 0) return Out{0};
    // Two's complement negation of the magnitude, defined for |INT64_MIN|.
    return static_cast<Out>(-static_cast<std::int64_t>(magnitude - 1u) - 1);
}

}  // namespace

DecimalResult<std::int64_t> parse_decimal_i64(std::string_view text) {
    return parse_checked<std::int64_t>(text, true);
}

DecimalResult<std::uint8_t> parse_decimal_u8(std::string_view text) {
    return parse_checked<std::uint8_t>(text, false);
}

}  // namespace vx
