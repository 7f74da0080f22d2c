#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8 into code points. Each byte that does not start a valid,
// shortest-form sequence of a scalar value (stray continuation bytes,
// overlong forms, surrogates, values past U+10FFFF, cut-off sequences)
// becomes one U+FFFD, and decoding resumes at the next byte.
std::u32string decode_utf8(std::string_view text);

}  // namespace engine
