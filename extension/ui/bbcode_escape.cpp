/*
 * Copies the text byte by byte and replaces just the opening bracket, so multi-byte UTF-8
 * characters pass through intact.
 */
#include "extension/ui/bbcode_escape.hpp"

namespace vx {

std::string escape_bbcode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        if (ch == '[') {
            out += "[lb]";
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace vx
