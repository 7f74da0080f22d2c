#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "servers/loopback_servers.hpp"
#include "support/net/task_harness.hpp"

namespace vx::test {

// A connection task speaking one side of a protocol: Out messages are
// encoded into frames, inbound frames decoded as In.
template <class Out, class In>
class ProtocolClient {
public:
    TaskHarness& task() { return task_; }

    void send(const Out& message) { task_.send(*message.serialize()); }

    // The next message; none on timeout or when a frame does not decode.
    std::optional<In> next(std::chrono::milliseconds timeout = kWait) {
        auto frame = task_.next_frame(timeout);
        if (!frame) return std::nullopt;
        auto decoded = In::deserialize(frame->bytes());
        if (!decoded.ok()) return std::nullopt;
        return std::move(*decoded);
    }

    // The next message, which must be a T.
    template <class T>
    std::optional<T> expect(std::chrono::milliseconds timeout = kWait) {
        auto message = next(timeout);
        if (!message) {
            ADD_FAILURE() << "no message";
            return std::nullopt;
        }
        if (auto* value = std::get_if<T>(&message->value)) return std::move(*value);
        ADD_FAILURE() << "got " << message->to_text();
        return std::nullopt;
    }

    // Skips messages until a T arrives.
    template <class T>
    std::optional<T> wait_for(std::chrono::milliseconds timeout = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            auto message = next(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!message) break;
            if (auto* value = std::get_if<T>(&message->value)) return std::move(*value);
        }
        return std::nullopt;
    }

    // Whether the connection reported its connected event.
    bool connected() {
        auto status = task_.next_status();
        return status && (std::holds_alternative<SocketStatus::AuthConnected>(status->event) ||
                          std::holds_alternative<SocketStatus::GameConnected>(status->event));
    }

private:
    TaskHarness task_;
};

using AccountClient = ProtocolClient<AccountRequest, AccountResponse>;
using ZoneClient = ProtocolClient<ClientMsg, ServerMsg>;

inline void connect_account(AccountClient& client, servers::LoopbackServers& servers) {
    client.task().start_auth(servers.account_addr(), "127.0.0.1", false);
}
inline void connect_zone(ZoneClient& client, servers::LoopbackServers& servers) {
    client.task().start_game(servers.zone_addr());
}

// Signs up (when new), logs in and fetches a zone token for the server's zone.
inline std::string zone_token_for(servers::LoopbackServers& servers, const std::string& name,
                                  const std::string& password = "secret") {
    AccountClient account;
    connect_account(account, servers);
    account.send(AccountRequest::Signup{name, password, "test@example.invalid"});
    account.next();
    account.send(AccountRequest::Login{name, password});
    if (!account.expect<AccountResponse::LoginOk>()) return {};
    account.send(AccountRequest::RequestZoneToken{200});
    auto token = account.expect<AccountResponse::ZoneToken>();
    return token ? token->token : std::string();
}

}  // namespace vx::test
