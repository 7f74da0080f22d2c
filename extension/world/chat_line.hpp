#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One received chat line as the chat log shows it. The channel is its name
// ("Global", "Private", "Team", "Squad", "Arena", "War", "Staff"); the
// target is the other party of a private line and -1 on every other channel.
struct ChatLine {
    std::string channel;
    std::uint64_t sender = 0;
    std::int64_t target = -1;
    std::string text;

    bool operator==(const ChatLine&) const = default;
};

// A system line of the chat log written by the client itself ("{} has
// entered", kill lines); its sender is always kHostSender.
struct HostLine {
    static constexpr const char* kHostSender = "HOST";

    std::string sender = kHostSender;
    std::string text;

    bool operator==(const HostLine&) const = default;
};

}  // namespace vx
