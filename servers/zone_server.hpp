#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/def/registry.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "servers/account_store.hpp"
#include "servers/session_host.hpp"
#include "servers/zone_token_table.hpp"

namespace vx::servers {

// The loopback zone server: one zone with its stations and no shooters.
// A session joins with a zone token from the paired account server; the
// join, the clock replies, chat and departures are built in, and any
// message tag can be scripted through the profile's zone handlers.
class ZoneServer : public SessionHost<ClientMsg, ServerMsg> {
public:
    ZoneServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
               ZoneTokenTable& tokens);

    // Plain TCP; 0 picks a free port. Throws ListenError.
    void open(std::uint16_t port);
    std::uint16_t port() const { return port_; }

    void shut_down() { SessionHost::shut_down(); }

private:
    // A joined session.
    struct Player {
        std::uint64_t player_id = 0;
        std::string name;
        std::string account_key;  // empty for a player without an account
        std::string ship_def_id;
        bool flying = true;
    };

    void on_request(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms) override;
    void on_closed(SessionId id, SessionEnd end) override;

    void builtin(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms);
    void zone_login(SessionId id, const ClientMsg::ZoneLogin& login);
    void chat(SessionId id, const ClientMsg::Chat& chat);
    std::vector<ServerMsg> join_batch(SessionId id, const Player& player) const;
    ServerMsg::PlayerJoined joined_message(const Player& player) const;
    // Every joined session but `except`.
    void broadcast(const ServerMsg& message, SessionId except);

    AccountStore& store_;
    ZoneTokenTable& tokens_;
    std::uint16_t port_ = 0;
    std::map<SessionId, Player> players_;
};

}  // namespace vx::servers
