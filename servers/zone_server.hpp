#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
    // One player in the zone, as the harness sees it.
    struct ZonePlayer {
        std::uint64_t player_id = 0;
        std::string name;
        bool flying = true;
    };

    ZoneServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
               ZoneTokenTable& tokens, const DefRegistry& registry);

    // The joined players in the order they joined; on the server thread.
    std::vector<ZonePlayer> players() const;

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
        std::uint64_t join_seq = 0;
        // The hangar of a player without an account, kept for the session.
        StoredAccount own_account;
    };

    void on_request(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms) override;
    void on_closed(SessionId id, SessionEnd end) override;

    // `change` is the request's override, if any, that adjusts rather than
    // replaces the built-in behaviour (a price or a slot).
    void builtin(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms,
                 const std::optional<RequestOverride>& change);
    void zone_login(SessionId id, const ClientMsg::ZoneLogin& login);
    void chat(SessionId id, const ClientMsg::Chat& chat);
    void docked(SessionId id, bool flying, const ClientMsg::TrackerUndocked* undock);
    // Hangar, module and trade requests; false for any other message.
    bool desk_request(SessionId id, const ClientMsg& request, const std::optional<RequestOverride>& change);
    StoredAccount& account_of(Player& player);
    // The override for this request's tag, counting the request when the
    // override picks one request by number.
    std::optional<RequestOverride> override_for(const ClientMsg& request);
    std::vector<ServerMsg> join_batch(SessionId id, const Player& player, const PlayerAccount& hangar) const;
    ServerMsg::PlayerJoined joined_message(const Player& player) const;
    // Every joined session but `except`.
    void broadcast(const ServerMsg& message, SessionId except);

    AccountStore& store_;
    ZoneTokenTable& tokens_;
    std::uint16_t port_ = 0;
    std::map<SessionId, Player> players_;
    const DefRegistry& registry_;
    // Requests seen per wire tag, for the overrides that pick the n-th.
    std::map<std::size_t, std::uint32_t> request_counts_;
    std::uint64_t joins_ = 0;
};

}  // namespace vx::servers
