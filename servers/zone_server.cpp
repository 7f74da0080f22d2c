/*
 * Plays the zone side of the test server: it logs sessions in, relays chat and docking between
 * players, and answers hangar, module and trade requests. A request first meets a handler set in
 * the profile, then a profile override, then the built-in answer. zone_login fills players_, which
 * is keyed by session; apart from time sync and the log-in itself, the built-in answers need an
 * entry there. Hangar work acts on the account found by account_of, either the stored one or one
 * that lives with the player. on_closed drops the entry and, unless the server is stopping, tells
 * the others.
 */
#include "servers/zone_server.hpp"

#include <algorithm>

#include "core/protocol/world_snapshot.hpp"
#include "core/state/world_state.hpp"
#include "servers/hangar_desk.hpp"
#include "servers/new_account.hpp"
#include "servers/port_binding.hpp"

namespace vx::servers {
namespace {

// The hull the snapshot gives a station: enough that nothing in a test
// run destroys it by accident.
constexpr float kStationHull = 100000.0f;
constexpr float kZoneSize = 5000.0f;

// Both the zone description and the snapshot take their station ids from here, so the two agree.
// The id rests on the zone id and seq alone; two specs with the same seq would share one.
BaseId station_id(const ServerProfile& profile, const StationSpec& spec) {
    return BaseId{IdOwner{IdOwner::Zone{profile.zone_id}}, spec.seq};
}

}  // namespace

ZoneServer::ZoneServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
                       ZoneTokenTable& tokens, const DefRegistry& registry)
    : SessionHost(io, profile, std::move(events), "zone", &ServerProfile::next_zone_versions),
      store_(store),
      tokens_(tokens),
      registry_(registry) {}

std::vector<ZoneServer::ZonePlayer> ZoneServer::players() const {
    std::vector<std::pair<std::uint64_t, ZonePlayer>> ordered;
    for (const auto& [id, player] : players_) {
        ordered.emplace_back(player.join_seq, ZonePlayer{player.player_id, player.name, player.flying});
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZonePlayer> result;
    for (auto& [seq, player] : ordered) result.push_back(std::move(player));
    return result;
}

void ZoneServer::open(std::uint16_t port) {
    auto acceptor = listen_on_loopback(io(), port, PortParity::kAny);
    // Read back from the socket, because port 0 asks the system for a free one; this has to happen
    // before the acceptor is moved into listen.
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
            // The handler passes: the request goes on to the overrides below, as if no handler
            // were set. The other two actions return first, so such requests are not counted for
            // an @N override.
            case HandlerReply<ServerMsg>::Action::kBuiltin:
                break;
        }
    }
    const auto change = override_for(request);
    // Ignore and refuse are settled here whatever the request type, the log-in and time sync
    // included. The other kinds travel on to desk_request.
    if (change && change->kind == RequestOverride::Kind::kIgnore) {
        event(fmt::format("zone #{} {}: ignored by the profile", id, request.name()));
        return;
    }
    if (change && change->kind == RequestOverride::Kind::kRefuse) {
        event(fmt::format("zone #{} {}: refused {} by the profile", id, request.name(), error_code_text(change->code)));
        send_later(id, {ServerMsg::Error{change->code}}, profile().zone_reply_delay);
        return;
    }
    builtin(id, request, arrived_ms, change);
}

void ZoneServer::builtin(SessionId id, const ClientMsg& request, std::uint64_t arrived_ms,
                         const std::optional<RequestOverride>& change) {
    if (const auto* sync = std::get_if<ClientMsg::TimeSyncRequest>(&request.value)) {
        // Signed arithmetic lets a negative offset turn the clock back: arrival at 1000 with an
        // offset of -250 gives 750. The arrival time is used, so time_sync_delay holds the reply
        // back without changing the time it states.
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
    // The session has a player entry from here on, which chat, docked and desk_request rely on:
    // their players_.at(id) would throw without one.
    if (const auto* line = std::get_if<ClientMsg::Chat>(&request.value)) {
        chat(id, *line);
    } else if (std::holds_alternative<ClientMsg::TrackerDocked>(request.value)) {
        docked(id, false, nullptr);
    } else if (const auto* undock = std::get_if<ClientMsg::TrackerUndocked>(&request.value)) {
        docked(id, true, undock);
    } else {
        desk_request(id, request, change);
    }
}

// undock may be null when flying is false but must be set when it is true, since its position is
// read.
void ZoneServer::docked(SessionId id, bool flying, const ClientMsg::TrackerUndocked* undock) {
    Player& player = players_.at(id);
    player.flying = flying;
    // The relays name the session's own player, whatever id the message
    // carries: a client cannot dock or undock somebody else.
    if (!flying) {
        event(fmt::format("zone #{} player {} docked", id, player.player_id));
        broadcast(ServerMsg::TrackerDocked{player.player_id}, id);
        return;
    }
    // The others re-add a ship only on PlayerJoined, so an undock is
    // relayed as a join at the undocking position.
    auto joined = joined_message(player);
    // The position goes out in this one message and is not stored: a player who joins later is
    // given this ship at the spawn point, which is what joined_message fills in.
    joined.x = undock->x;
    joined.y = undock->y;
    event(fmt::format("zone #{} player {} undocked", id, player.player_id));
    broadcast(joined, id);
}

// A player with an account key works on the stored account, looked up anew at each call. Without a
// key, or when the store does not find it, the account held in the Player is used, and that one
// goes away with the players_ entry.
StoredAccount& ZoneServer::account_of(Player& player) {
    if (!player.account_key.empty()) {
        if (StoredAccount* account = store_.find_key(player.account_key)) return *account;
    }
    return player.own_account;
}

std::optional<RequestOverride> ZoneServer::override_for(const ClientMsg& request) {
    const auto it = profile().zone_overrides.find(request.value.index());
    if (it == profile().zone_overrides.end()) return std::nullopt;
    // Counts are kept per request type over all sessions, and just for types that have an
    // override. With @2 the first request gives 1 and passes unchanged, the second matches, the
    // third gives 3 and passes; nth 0 matches each time. Calling this twice for one request would
    // shift the count.
    const std::uint32_t seen = ++request_counts_[request.value.index()];
    if (it->second.nth != 0 && it->second.nth != seen) return std::nullopt;
    return it->second;
}

bool ZoneServer::desk_request(SessionId id, const ClientMsg& request, const std::optional<RequestOverride>& change) {
    // This list and the if-chain below have to name the same types. A type missing here is dropped
    // without an answer; one missing from the chain would end with a default DeskAnswer.
    const bool handled_here =
        std::visit([](const auto& message) {
            using T = std::decay_t<decltype(message)>;
            return std::is_same_v<T, ClientMsg::HangarBuyShip> || std::is_same_v<T, ClientMsg::HangarSellShip> ||
                   std::is_same_v<T, ClientMsg::HangarSelectSlot> || std::is_same_v<T, ClientMsg::BuyModule> ||
                   std::is_same_v<T, ClientMsg::SellModule> || std::is_same_v<T, ClientMsg::EquipModule> ||
                   std::is_same_v<T, ClientMsg::UnequipModule> || std::is_same_v<T, ClientMsg::TradeRequestPrices> ||
                   std::is_same_v<T, ClientMsg::TradeBuy> || std::is_same_v<T, ClientMsg::TradeSell>;
        }, request.value);
    if (!handled_here) return false;

    Player& player = players_.at(id);
    StoredAccount& account = account_of(player);
    using Kind = RequestOverride::Kind;
    // At most one of the three is set, as a change has one kind. A change that the request has no
    // use for does nothing: price=5 on HangarSellShip is not passed to the desk.
    std::optional<std::int64_t> price;
    if (change && change->kind == Kind::kPrice) price = change->price;
    std::optional<std::uint8_t> redirect;
    if (change && change->kind == Kind::kRedirectSlot) redirect = change->slot;
    std::optional<std::uint8_t> also;
    if (change && change->kind == Kind::kAlsoSlot) also = change->slot;

    const HangarDesk desk(registry_, profile_const());
    DeskAnswer answer;
    if (const auto* buy = std::get_if<ClientMsg::HangarBuyShip>(&request.value)) {
        auto asked = *buy;
        // The redirect is made on a copy, as the request is const: with slot=2 the desk is asked
        // about slot 2 whatever slot the client named.
        if (redirect) asked.slot = *redirect;
        answer = desk.buy_ship(account, asked, price);
    } else if (const auto* sell = std::get_if<ClientMsg::HangarSellShip>(&request.value)) {
        auto asked = *sell;
        if (redirect) asked.slot = *redirect;
        answer = desk.sell_ship(account, asked);
    } else if (const auto* select = std::get_if<ClientMsg::HangarSelectSlot>(&request.value)) {
        auto asked = *select;
        if (redirect) asked.slot = *redirect;
        answer = desk.select_slot(account, asked);
    } else if (const auto* buy_module = std::get_if<ClientMsg::BuyModule>(&request.value)) {
        answer = desk.buy_module(account, *buy_module, price);
    } else if (const auto* sell_module = std::get_if<ClientMsg::SellModule>(&request.value)) {
        answer = desk.sell_module(account, *sell_module);
    } else if (const auto* equip = std::get_if<ClientMsg::EquipModule>(&request.value)) {
        auto asked = *equip;
        if (redirect) asked.hangar_slot = *redirect;
        answer = desk.equip_module(account, asked, also);
    } else if (const auto* unequip = std::get_if<ClientMsg::UnequipModule>(&request.value)) {
        auto asked = *unequip;
        if (redirect) asked.hangar_slot = *redirect;
        answer = desk.unequip_module(account, asked);
    } else if (const auto* prices = std::get_if<ClientMsg::TradeRequestPrices>(&request.value)) {
        auto list = desk.prices(prices->station_id);
        if (price) {
            for (auto& listing : list.listings) listing.price = *price;
        }
        answer = DeskAnswer{{std::move(list)}, "trade prices"};
    } else if (const auto* trade_buy = std::get_if<ClientMsg::TradeBuy>(&request.value)) {
        answer = desk.trade_buy(account, *trade_buy, price);
    } else if (const auto* trade_sell = std::get_if<ClientMsg::TradeSell>(&request.value)) {
        answer = desk.trade_sell(account, *trade_sell, price);
    }

    // The flying hull follows the active slot.
    if (const ShipLoadout* active = HangarDesk::ship_at(account.account, account.account.selected_ship)) {
        // Read after the desk has answered, so a slot selected by this request counts. With no
        // ship in the selected slot the previous hull stays. Nobody is told here; the new id goes
        // out with the next joined_message.
        player.ship_def_id = active->ship_def_id;
    }
    event(fmt::format("zone #{} {}", id, answer.event));
    send_later(id, std::move(answer.messages), profile().zone_reply_delay);
    return true;
}

void ZoneServer::zone_login(SessionId id, const ClientMsg::ZoneLogin& login) {
    if (players_.contains(id)) {
        event(fmt::format("zone #{} logged in again: ignored", id));
        return;
    }
    std::optional<ZoneGrant> grant = login.token.empty() ? std::nullopt : tokens_.take(login.token);
    const StoredAccount* account = grant ? store_.find_key(grant->account_key) : nullptr;
    // A grant for another zone, say 201 when this one is 200, counts as no account. What follows
    // then depends on token_policy: a guest player or a refusal.
    if (grant && grant->zone_id != profile().zone_id) account = nullptr;

    Player player;
    if (account != nullptr) {
        player.player_id = account->player_id;
        player.name = account->name;
        player.account_key = grant->account_key;
        const auto& ships = account->account.ships;
        const std::size_t slot = account->account.selected_ship;
        // selected_ship can point past the list or at an empty slot; both fall back to
        // human_scout, and the size check has to come first.
        player.ship_def_id = slot < ships.size() && ships[slot] ? ships[slot]->ship_def_id : "human_scout";
    } else if (profile().token_policy == TokenPolicy::kAnyToken) {
        // A guest gets a new id and name and its own account. account_key stays empty, which makes
        // account_of use own_account and skips the takeover below, so guests never replace each
        // other.
        player.player_id = store_.allocate_player_id();
        player.name = fmt::format("Pilot{}", player.player_id);
        player.ship_def_id = "human_scout";
        player.own_account.name = player.name;
        player.own_account.player_id = player.player_id;
        player.own_account.account = new_player_account(profile(), registry_, "");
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
            // Erased before the session closes, so on_closed finds no entry and sends no
            // PlayerLeft. The id is copied first because the erase invalidates the iterator it is
            // read from.
            it = players_.erase(it);
            event(fmt::format("zone #{} replaces #{}", id, old));
            if (auto* session = find(old)) session->close_after_writes(SessionEnd::kReplaced);
        }
    }

    send_now(id, join_batch(id, player, account != nullptr ? account->account : player.own_account.account));
    // A docked joiner is not announced; the others first hear of its ship when docked relays the
    // undock as a join.
    if (player.flying) broadcast(joined_message(player), id);
    mutable_log().update(id, [&](SessionRecord& record) { record.player_id = player.player_id; });
    event(fmt::format("zone #{} joined {} as player {} ({})", id, quoted_name(player.name), player.player_id,
                      player.flying ? "flying" : "docked"));
    // Done last: the move empties player, which the batch, broadcast, log and event above still
    // read.
    player.join_seq = ++joins_;
    players_.emplace(id, std::move(player));
}

// Places the ship at the profile's spawn point, not where it is now; docked overwrites x and y for
// an undock.
ServerMsg::PlayerJoined ZoneServer::joined_message(const Player& player) const {
    const auto& p = profile_const();
    return ServerMsg::PlayerJoined{player.player_id, player.name, p.spawn_x, p.spawn_y, p.team, 0,
                                   player.ship_def_id, 0.0f};
}

std::vector<ServerMsg> ZoneServer::join_batch(SessionId id, const Player& player, const PlayerAccount& hangar) const {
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
        // A station's record names its own shield; the client refuses a
        // snapshot naming a shield it does not know, the empty id included.
        if (const StationDef* def = registry_.find_station(spec.def_id)) station.shield_id = def->shield_id;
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
    // The log-in reply's specials are not read by the client, so the
    // specials fitted to each hangar ship come as their module list, before
    // the joiner's own ship is created from the selected slot.
    const HangarDesk desk(registry_, p);
    auto fitted_specials = [&](std::uint8_t slot, const std::optional<ShipLoadout>& ship) {
        if (ship && !ship->specials.empty()) {
            batch.emplace_back(ServerMsg::HangarModules{slot, "special", desk.mounts_of(*ship, "special")});
        }
    };
    // Slots 0 to 2 come from the ships list and 3 is the capital ship. The bound of 3 keeps a
    // longer list from using the capital ship's number.
    for (std::size_t slot = 0; slot < hangar.ships.size() && slot < 3; ++slot) {
        fitted_specials(static_cast<std::uint8_t>(slot), hangar.ships[slot]);
    }
    fitted_specials(3, hangar.capital_ship);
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
            // One condition covers both ends, so a message to oneself arrives once. With an id
            // nobody has, the sender still gets its echo and no error is sent.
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
    // No entry means the session never logged in or was replaced by a newer log-in; neither is
    // announced.
    if (it == players_.end()) return;
    const std::uint64_t player_id = it->second.player_id;
    players_.erase(it);
    event(fmt::format("zone #{} player {} left", id, player_id));
    if (end != SessionEnd::kServerStopped) broadcast(ServerMsg::PlayerLeft{player_id}, id);
}

}  // namespace vx::servers
