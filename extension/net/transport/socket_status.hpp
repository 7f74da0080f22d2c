#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vx {

// A connection task's report to the engine thread on the status channel.
// The variant's index is the event's tag: 0 AuthConnected, 1 AuthFailed,
// 2 AuthDisconnected, 3 GameConnected, 4 GameFailed, 5 GameDisconnected.
// Every event carries the generation its task was started with: the socket
// raises a connection kind's generation with each new connection of that
// kind, so the late events of a replaced task (several may be alive) can be
// told from those of the live one.
struct SocketStatus {
    struct AuthConnected {
        bool operator==(const AuthConnected&) const = default;
    };
    struct AuthFailed {
        std::string text;
        bool operator==(const AuthFailed&) const = default;
    };
    struct AuthDisconnected {
        bool operator==(const AuthDisconnected&) const = default;
    };
    struct GameConnected {
        bool operator==(const GameConnected&) const = default;
    };
    struct GameFailed {
        std::string text;
        bool operator==(const GameFailed&) const = default;
    };
    struct GameDisconnected {
        bool operator==(const GameDisconnected&) const = default;
    };

    using Event = std::variant<AuthConnected, AuthFailed, AuthDisconnected, GameConnected, GameFailed, GameDisconnected>;

    Event event;
    std::uint64_t generation = 0;

    std::uint8_t tag() const { return static_cast<std::uint8_t>(event.index()); }
    // Whether the account task (tags 0 to 2) or the zone task sent it.
    bool is_auth() const { return event.index() <= 2; }
    bool operator==(const SocketStatus&) const = default;
};

// The text of a failed event: the task's address, then the error.
std::string failure_text(std::string_view addr, std::string_view error);

// A readable form for logs and test output, e.g. "AuthFailed(h:1: early eof)".
std::string describe(const SocketStatus& status);

}  // namespace vx
