/*
 * Converts HUD numbers to text without reading a locale or keeping state, so equal values give
 * equal texts in all widgets.
 */
#include "extension/ui/hud_text.hpp"

#include <fmt/format.h>

#include "core/util/math.hpp"

namespace vx {

std::int32_t hud_whole(float value) { return saturating_cast<std::int32_t>(value); }

std::string format_whole(float value) { return fmt::format("{}", hud_whole(value)); }

// A stored 149 shows as 2 and -149 as -2; anything between -49 and 49 shows as 0.
std::int64_t display_score(std::int64_t stored) { return stored / 50; }

std::string format_score(std::int64_t stored) { return fmt::format("{}", display_score(stored)); }

std::string format_thousands(std::int64_t value) {
    // Negating in unsigned arithmetic is defined for every value.
    const auto raw = static_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = value < 0 ? (~raw + 1u) : raw;
    const std::string digits = fmt::format("{}", magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left are a multiple of three: 1234567 gets them at i = 1
        // and i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string format_fixed1(double value) { return fmt::format("{:.1f}", value); }

std::string format_fixed0(double value) { return fmt::format("{:.0f}", value); }

}  // namespace vx
