#include "extension/ui/chat_command.hpp"

#include <cstdint>
#include <optional>

namespace vx {

namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The length in bytes of the white-space character that starts `text`, or
// 0 when it starts with anything else.
std::size_t leading_space(std::string_view text) {
    if (text.empty()) return 0;
    const auto b0 = static_cast<std::uint8_t>(text[0]);
    if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
    std::size_t length = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else {
        return 0;  // no white space needs four bytes; stray bytes are kept
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    return is_white_space(c) ? length : 0;
}

// The same for the character that ends `text`.
std::size_t trailing_space(std::string_view text) {
    // Walk back over at most two continuation bytes to the lead byte.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const auto b = static_cast<std::uint8_t>(text[text.size() - length]);
        if ((b & 0xC0) != 0x80) {
            return leading_space(text.substr(text.size() - length)) == length ? length : 0;
        }
    }
    return 0;
}

// Whether `line` starts with the lower-case ASCII `prefix`, in any case.
bool starts_with_ignoring_case(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    while (std::size_t n = leading_space(text)) text.remove_prefix(n);
    while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
    return text;
}

ChatCommand ChatCommand::parse(std::string_view line) {
    const auto rest = [&](std::size_t skip) {
        return std::string(trim_white_space(line.substr(skip)));
    };
    if (starts_with_ignoring_case(line, "/*arena ")) return {Arena{rest(8)}};
    if (starts_with_ignoring_case(line, "/team ")) return {Team{rest(6)}};
    if (starts_with_ignoring_case(line, "/squad ")) return {Squad{rest(7)}};
    if (starts_with_ignoring_case(line, "/w ")) {
        // At most three pieces split at single blanks: the command, the
        // name (empty when two blanks follow the command) and the rest.
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        if (second == std::string_view::npos) return {UsageError{kWhisperUsage}};
        return {Whisper{std::string(line.substr(first + 1, second - first - 1)), rest(second + 1)}};
    }
    return {Global{std::string(line)}};
}

}  // namespace vx
