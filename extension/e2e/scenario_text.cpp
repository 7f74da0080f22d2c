/*
 * Turns values into the text shown in failure messages; no function keeps state, so they can be
 * called in any order.
 */
#include "extension/e2e/scenario_text.hpp"

#include <array>
#include <charconv>

#include <fmt/format.h>

namespace vx {

std::string shortest_float(float value) {
    std::array<char, 64> buffer{};
    // The fixed format without a precision gives the shortest digits that read back. The longest
    // results stay near 50 characters, so 64 is enough for a float.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

std::string one_decimal(float value) { return fmt::format("{:.1f}", value); }

std::string_view flag_text(bool value) { return value ? "true" : "false"; }

std::string quoted_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        // Bytes without a case of their own pass through unchanged, so a"b becomes a\"b.
        for (const char c : texts[i]) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\t': out += "\\t"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                default: out += c;
            }
        }
        out += '"';
    }
    out += ']';
    return out;
}

}  // namespace vx
