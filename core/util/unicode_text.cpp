#include "core/util/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace vx {

std::string unicode_upper(std::string_view utf8) {
    // UnicodeString's own conversion replaces ill-formed sequences with
    // U+FFFD; its toUpper with the root locale is the full mapping.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toUpper(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return unicode_upper(a) == unicode_upper(b);
}

}  // namespace vx
