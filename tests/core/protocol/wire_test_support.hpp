#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/wire_error.hpp"

namespace vx {

// Error kinds print as their number and text in test failures.
inline void PrintTo(WireError::Kind kind, std::ostream* out) {
    const WireError error(kind);
    *out << "kind " << error.number() << " (" << error.text() << ")";
}

}  // namespace vx

namespace vx::test {

// "06 05 E8 07" -> {0x06, 0x05, 0xE8, 0x07}; whitespace separates bytes.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::istringstream in{std::string(text)};
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += fmt::format("{}{:02X}", i ? " " : "", bytes[i]);
    return out;
}

inline std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a,
                                        const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace vx::test
