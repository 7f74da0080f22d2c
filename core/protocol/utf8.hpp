#pragma once

#include <cstdint>
#include <span>

namespace vx {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogate
// code points, nothing above U+10FFFF, no truncated sequence at the end.
bool is_valid_utf8(std::span<const std::uint8_t> bytes);

}  // namespace vx
