#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "servers/session_id.hpp"

namespace vx::servers {

// What a request handler learns about the request besides the message.
struct RequestContext {
    SessionId session = 0;
    // The player id once the session is logged in (account) or joined (zone).
    std::optional<std::uint64_t> player_id;
    // The account's name as first given, once known.
    std::string account_name;
    // The server's monotonic clock when the request arrived.
    std::uint64_t server_ms = 0;
};

// What a scripted handler does with one request: answer the requesting
// session with any messages (one write, after an optional delay), ignore it,
// or leave it to the built-in behaviour.
template <class Message>
struct HandlerReply {
    enum class Action { kAnswer, kIgnore, kBuiltin };

    Action action = Action::kBuiltin;
    std::vector<Message> messages;
    std::chrono::milliseconds delay{0};

    static HandlerReply answer(std::vector<Message> messages, std::chrono::milliseconds delay = {}) {
        return {Action::kAnswer, std::move(messages), delay};
    }
    static HandlerReply ignore() { return {Action::kIgnore, {}, {}}; }
    static HandlerReply builtin() { return {}; }
};

}  // namespace vx::servers
