/*
 * Decodes in one forward pass: the lead byte sets the length and the smallest value allowed,
 * continuation bytes add six bits each, and a last range check chooses between the value and
 * U+FFFD.
 */
#include "engine/text/utf8_decode.hpp"

#include <cstdint>

namespace engine {

std::u32string decode_utf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Stays 0 for stray continuation bytes and leads from 0xF8 up, which fails the validity
        // test below.
        std::size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.push_back(value);
            i += length;
        } else {
            out.push_back(kReplacement);
            // Skipping one byte, not the claimed length, keeps what follows: E2 41 gives U+FFFD,
            // then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace engine
