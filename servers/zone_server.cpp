#include "servers/zone_server.hpp"

#include "core/protocol/world_snapshot.hpp"
#include "core/state/world_state.hpp"
#include "servers/port_binding.hpp"

namespace vx::servers {
namespace {

// The hull the snapshot gives a station: enough that nothing in a test
// run destroys it by accident.
constexpr float kStationHull = 100000.0f;
constexpr float kZoneSize = 5000.0f;

BaseId station_id(const ServerProfile& profile, const StationSpec& spec) {
    return BaseId{IdOwner{IdOwner::Zone{profile.zone_id}}, spec.seq};
}

}  // namespace

ZoneServer::ZoneServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
                       ZoneTokenTable& tokens)
    : SessionHost(io, profile, std::move(events), "zone", &ServerProfile::next_zone_versions),
      store_(store),
      tokens_(tokens) {}

void ZoneServer::open(std::uint16_t port) {
    auto acceptor = listen_on_loopback(io(), port, PortParity::kAny);
    port_ = acceptor.local_endpoint().port();
    listen(std::move(acceptor), nullptr);
}

void ZoneServer::on_request(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms) {
    auto& handlers = profile().zone_handlers;
    if (auto it = handlers.find(request.value.index()); it != handlers.end() && it->second) {
        RequestContext context;
        context.session = id;
        context.server_ms = arrived_ms;
        if (auto player = players_.find(id); player != players_.end()) {
            context.player_id = player->second.player_id;
            context.account_name = player->second.name;
        }
        auto answer = it->second(context, request);
        switch (answer.action) {
            case HandlerReply<ServerMsg>::Action::kAnswer:
                send_later(id, std::move(answer.messages), answer.delay);
                return;
            case HandlerReply<ServerMsg>::Action::kIgnore:
                return;
            case HandlerReply<ServerMsg>::Action::kBuiltin:
                break;
        }
    }
    builtin(id, request, arrived_ms);
}

void ZoneServer::builtin(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms) {
    if (const auto* sync = std::get_if<ClientMsg::TimeSyncRequest>(&request.value)) {
        const auto server_time = static_cast<std::uint64_t>(static_cast<std::int64_t>(arrived_ms) +
                                                            profile().clock_offset_ms);
        send_later(id, {ServerMsg::TimeSyncReply{sync->client_time, server_time}}, profile().time_sync_delay);
        return;
    }
    if (const auto* login = std::get_if<ClientMsg::ZoneLogin>(&request.value)) {
        zone_login(id, *login);
        return;
    }
    // Before the log-in everything else is only recorded: the game bridge
    // may send ahead of its zone log-in.
    if (!players_.contains(id)) return;
    if (const auto* line = std::get_if<ClientMsg::Chat>(&request.value)) chat(id, *line);
}

void ZoneServer::zone_login(SessionId id, const ClientMsg::ZoneLogin& login) {
    if (players_.contains(id)) {
        event(fmt::format("zone #{} logged in again: ignored", id));
        return;
    }
    std::optional<ZoneGrant> grant = login.token.empty() ? std::nullopt : tokens_.take(login.token);
    const StoredAccount* account = grant ? store_.find_key(grant->account_key) : nullptr;
    if (grant && grant->zone_id != profile().zone_id) account = nullptr;

    Player player;
    if (account != nullptr) {
        player.player_id = account->player_id;
        player.name = account->name;
        player.account_key = grant->account_key;
        const auto& ships = account->account.ships;
        const std::size_t slot = account->account.selected_ship;
        player.ship_def_id = slot < ships.size() && ships[slot] ? ships[slot]->ship_def_id : "human_scout";
    } else if (profile().token_policy == TokenPolicy::kAnyToken) {
        player.player_id = store_.allocate_player_id();
        player.name = fmt::format("Pilot{}", player.player_id);
        player.ship_def_id = "human_scout";
    } else {
        event(fmt::format("zone #{} refused: {} token", id, login.token.empty() ? "empty" : "unknown or used"));
        send_now(id, {ServerMsg::Error{ErrorCode::Kicked}});
        if (auto* session = find(id)) session->close_after_writes(SessionEnd::kKicked);
        return;
    }
    player.flying = profile().start == StartMode::kFlying;

    // A second log-in of one account takes over silently: the old
    // connection closes and nobody is told it left.
    if (!player.account_key.empty()) {
        for (auto it = players_.begin(); it != players_.end();) {
            if (it->second.account_key != player.account_key) {
                ++it;
                continue;
            }
            const SessionId old = it->first;
            it = players_.erase(it);
            event(fmt::format("zone #{} replaces #{}", id, old));
            if (auto* session = find(old)) session->close_after_writes(SessionEnd::kReplaced);
        }
    }

    send_now(id, join_batch(id, player));
    if (player.flying) broadcast(joined_message(player), id);
    mutable_log().update(id, [&](SessionRecord& record) { record.player_id = player.player_id; });
    event(fmt::format("zone #{} joined {} as player {} ({})", id, quoted_name(player.name), player.player_id,
                      player.flying ? "flying" : "docked"));
    players_.emplace(id, std::move(player));
}

ServerMsg::PlayerJoined ZoneServer::joined_message(const Player& player) const {
    const auto& p = profile_const();
    return ServerMsg::PlayerJoined{player.player_id, player.name, p.spawn_x, p.spawn_y, p.team, 0,
                                   player.ship_def_id, 0.0f};
}

std::vector<ServerMsg> ZoneServer::join_batch(SessionId id, const Player& player) const {
    const auto& p = profile_const();
    std::vector<ServerMsg> batch;
    batch.emplace_back(ServerMsg::ZoneWelcome{player.player_id, 0});

    // The zone description comes first because it empties the client's
    // zone; the snapshot's stations carry the same ids so docking works.
    ServerMsg::ZoneInfo info{p.zone_id, kZoneSize, kZoneSize, 0.0f, 0.0f, {}, {}};
    WorldState world;
    for (const auto& spec : p.stations) {
        info.objects.push_back(ZoneObject{station_id(p, spec), spec.name, ZoneObjectKind{ZoneObjectKind::Starbase{}},
                                          spec.x, spec.y, 1, p.team});
        Station station;
        station.id = station_id(p, spec);
        station.def_id = spec.def_id;
        station.label = spec.name;
        station.team = p.team;
        station.x = spec.x;
        station.y = spec.y;
        station.hull = kStationHull;
        world.stations.push_back(std::move(station));
    }
    batch.emplace_back(std::move(info));
    batch.emplace_back(ServerMsg::WorldSnapshot{WorldSnapshot::serialize(world)});

    for (const auto& [other_id, other] : players_) {
        if (other_id != id && other.flying) batch.emplace_back(joined_message(other));
    }
    if (player.flying) {
        batch.emplace_back(joined_message(player));
    } else {
        batch.emplace_back(ServerMsg::TrackerDocked{player.player_id});
    }
    return batch;
}

void ZoneServer::chat(SessionId id, const ClientMsg::Chat& line) {
    const Player& sender = players_.at(id);
    const ServerMsg message = ServerMsg::Chat{sender.player_id, line.channel, line.message};
    // The sender gets its own copy too: the client shows its chat only
    // from the server's echo.
    if (const auto* direct = std::get_if<ChatChannel::Private>(&line.channel.value)) {
        for (const auto& [other_id, other] : players_) {
            if (other_id == id || other.player_id == direct->player_id) send_now(other_id, {message});
        }
        return;
    }
    for (const auto& [other_id, other] : players_) send_now(other_id, {message});
}

void ZoneServer::broadcast(const ServerMsg& message, SessionId except) {
    for (const auto& [other_id, other] : players_) {
        if (other_id != except) send_now(other_id, {message});
    }
}

void ZoneServer::on_closed(SessionId id, SessionEnd end) {
    auto it = players_.find(id);
    if (it == players_.end()) return;
    const std::uint64_t player_id = it->second.player_id;
    players_.erase(it);
    if (end != SessionEnd::kServerStopped) broadcast(ServerMsg::PlayerLeft{player_id}, id);
}

}  // namespace vx::servers
