#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The one way scenario failure messages fill their placeholders: texts as
// they are, integers in decimal (fmt's default), flags as words, floats in the
// shortest form that reads back to the same value, and the "{:.1}" fields
// with exactly one decimal.
inline constexpr std::string_view kScenarioArrow = "\u2192";

// Shortest decimal text that reads back as the same float, never with an
// exponent: 200 -> "200", 199.5 -> "199.5", NaN -> "nan".
std::string shortest_float(float value);
// Exactly one decimal: 45 -> "45.0".
std::string one_decimal(float value);
std::string_view flag_text(bool value);
// ["a", "b"]: each text in double quotes, with double quote and backslash
// escaped and tab, line feed and carriage return written as \t, \n and \r.
std::string quoted_list(const std::vector<std::string>& texts);

}  // namespace vx
