#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace vx {

// What a line typed into the chat input asks for. Commands are recognised
// by an ASCII prefix in any letter case; the texts they carry are cut from
// the line as typed.
struct ChatCommand {
    struct Global {
        std::string text;
    };
    struct Team {
        std::string text;
    };
    struct Squad {
        std::string text;
    };
    struct Whisper {
        std::string name;
        std::string text;
    };
    struct Arena {
        std::string text;
    };
    struct UsageError {
        std::string text;
    };
    using Variant = std::variant<Global, Team, Squad, Whisper, Arena, UsageError>;

    static constexpr const char* kWhisperUsage = "Usage: /w <player_name> <message>";

    // Parses a line already trimmed with trim_white_space.
    static ChatCommand parse(std::string_view line);

    Variant value;
};

// `text` without the Unicode White_Space characters (the 25 code points of
// that property: tabs, line breaks, blanks, the no-break and typographic
// spaces, the ideographic space) at either end. Bytes that are not valid
// UTF-8 are kept.
std::string_view trim_white_space(std::string_view text);

}  // namespace vx
