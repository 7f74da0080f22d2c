#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/def/registry.hpp"
#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "servers/account_store.hpp"
#include "servers/session_host.hpp"
#include "servers/zone_token_table.hpp"

namespace vx::servers {

// The loopback account server: an in-memory account service speaking the
// account protocol. Sign-up, log-in, zone list, zone tokens, password
// change and reminders are built in; any request tag can be scripted
// through the profile's account handlers.
class AccountServer : public SessionHost<AccountRequest, AccountResponse> {
public:
    // `tls` (optional) adds a TLS listener; it must outlive the server.
    AccountServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
                  ZoneTokenTable& tokens, const DefRegistry& registry, std::uint16_t zone_port);

    // Opens the plain listener (odd port) and, with `tls`, the TLS one
    // (even port); 0 picks free ports. Throws ListenError.
    void open(std::uint16_t port, asio::ssl::context* tls, std::uint16_t tls_port);

    std::uint16_t port() const { return port_; }
    std::uint16_t tls_port() const { return tls_port_; }

    // Ends every session; on the server thread.
    void shut_down() { SessionHost::shut_down(); }

private:
    void on_request(SessionId id, const AccountRequest& request, std::uint64_t arrived_ms) override;
    void on_closed(SessionId id, SessionEnd end) override;

    void builtin(SessionId id, const AccountRequest& request, std::uint64_t arrived_ms);
    void reply(SessionId id, AccountResponse response) {
        send_later(id, {std::move(response)}, profile_const().account_reply_delay);
    }
    PlayerAccount new_account(const std::string& email) const;

    AccountStore& store_;
    ZoneTokenTable& tokens_;
    const DefRegistry& registry_;
    std::uint16_t zone_port_;
    std::uint16_t port_ = 0;
    std::uint16_t tls_port_ = 0;
    // The account key each logged-in session acts for.
    std::map<SessionId, std::string> logged_in_;
    // Zone-token requests so far, across sessions.
    std::uint32_t zone_token_requests_ = 0;
};

}  // namespace vx::servers
