#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font.hpp"

namespace engine {

// How text wraps at the width it is given, with the engine's AutowrapMode
// numbering: off, anywhere, between words, or between words and inside a
// word too long for a line.
enum AutowrapMode : std::int64_t {
    AUTOWRAP_OFF = 0,
    AUTOWRAP_ARBITRARY = 1,
    AUTOWRAP_WORD = 2,
    AUTOWRAP_WORD_SMART = 3,
};

// One line of wrapped text and its advance width.
struct WrappedLine {
    std::string text;
    float width = 0.0f;
};

// Splits `text` into lines at each "\n" and, unless `mode` is off or the
// width is not positive, wraps each paragraph to `width`. Every word (or
// character, when wrapping anywhere) is measured once, so the cost grows
// with the text's length, not with its square. Spaces at a wrap are dropped.
std::vector<WrappedLine> wrap_text(const Font& font, std::int64_t font_size, std::string_view text,
                                   std::int64_t mode, float width);

}  // namespace engine
