/*
 * Turns connection events into text: one function joins an address and an error, the other names
 * the event held in a status and adds the text of the two failed kinds.
 */
#include "extension/net/transport/socket_status.hpp"

#include <fmt/format.h>

namespace vx {

// "h:1" and "early eof" give "h:1: early eof".
std::string failure_text(std::string_view addr, std::string_view error) { return fmt::format("{}: {}", addr, error); }

std::string describe(const SocketStatus& status) {
    // One overload per alternative: std::visit does not compile if an event kind lacks one.
    struct Describe {
        std::string operator()(const SocketStatus::AuthConnected&) const { return "AuthConnected"; }
        std::string operator()(const SocketStatus::AuthFailed& e) const { return fmt::format("AuthFailed({})", e.text); }
        std::string operator()(const SocketStatus::AuthDisconnected&) const { return "AuthDisconnected"; }
        std::string operator()(const SocketStatus::GameConnected&) const { return "GameConnected"; }
        std::string operator()(const SocketStatus::GameFailed& e) const { return fmt::format("GameFailed({})", e.text); }
        std::string operator()(const SocketStatus::GameDisconnected&) const { return "GameDisconnected"; }
    };
    // The generation is left out of the text.
    return std::visit(Describe{}, status.event);
}

}  // namespace vx
