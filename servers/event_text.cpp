/*
 * Puts a name in double quotes, escaping what could end them or act as a control code.
 */
#include "servers/event_text.hpp"

#include <fmt/format.h>

namespace vx::servers {

std::string quoted_name(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control codes;
        // unsigned, UTF-8 text goes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace vx::servers
