#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vx {

// Strict decimal parsing of the figures in the servers' definition dumps.
// A field is an optional sign ("+" for both forms, "-" only for the signed
// one) followed by decimal digits and nothing else: no blanks, no base
// prefix, no fraction. A field that does not parse gives one of the fixed
// error texts below, which the screens put into their warnings.

inline constexpr std::string_view kDecimalEmpty = "cannot parse integer from empty string";
inline constexpr std::string_view kDecimalInvalidDigit = "invalid digit found in string";
inline constexpr std::string_view kDecimalTooLarge = "number too large to fit in target type";
inline constexpr std::string_view kDecimalTooSmall = "number too small to fit in target type";

// The value, or the error text saying why the field did not parse.
template <class T>
using DecimalResult = std::variant<T, std::string>;

DecimalResult<std::int64_t> parse_decimal_i64(std::string_view text);
DecimalResult<std::uint8_t> parse_decimal_u8(std::string_view text);

}  // namespace vx
