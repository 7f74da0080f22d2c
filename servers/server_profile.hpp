#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "servers/handler_reply.hpp"
#include "servers/version_mode.hpp"

namespace vx::servers {

// Where a zone's players appear after joining.
enum class StartMode { kFlying, kDocked };

// Which zone tokens the zone server takes.
enum class TokenPolicy {
    // Only tokens the paired account server issued, each once.
    kIssuedOnly,
    // Any token, for tests without the account server; player ids then come
    // from the servers' own counter.
    kAnyToken,
};

// One station of the zone, sent in the zone description and in the
// snapshot under the same id so that the client can dock at it.
struct StationSpec {
    std::uint32_t seq = 1;
    std::string name = "Loopback Starbase";
    std::string def_id = "starbase";
    float x = 2500.0f;
    float y = 2500.0f;
};

// A scripted change to one kind of zone request, chosen by wire tag and
// applied before the built-in behaviour: the request is ignored, refused
// with an error, priced differently, or carried out on another hangar slot
// (instead of, or as well as, the one asked for).
struct RequestOverride {
    enum class Kind { kIgnore, kRefuse, kPrice, kRedirectSlot, kAlsoSlot };

    Kind kind = Kind::kIgnore;
    ErrorCode code = ErrorCode::InvalidSlot;
    std::int64_t price = 0;
    std::uint8_t slot = 0;
    // 0 applies to every request of the tag; n only to the n-th one (from 1).
    std::uint32_t nth = 0;
};

using AccountHandler = std::function<HandlerReply<AccountResponse>(const RequestContext&, const AccountRequest&)>;
using ZoneHandler = std::function<HandlerReply<ServerMsg>(const RequestContext&, const ClientMsg&)>;

// The index of alternative T in a message variant: its wire tag.
template <class Variant, class T, std::size_t I = 0>
constexpr std::size_t variant_tag() {
    static_assert(I < std::variant_size_v<Variant>, "not an alternative of this message");
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, T>) {
        return I;
    } else {
        return variant_tag<Variant, T, I + 1>();
    }
}

// Every knob of the loopback servers, as plain data. The defaults are the
// in-memory account service and the zone the client's defaults expect.
// Behaviours are added as handlers by request tag; a scripted handler
// replaces the built-in one for its tag or hands back to it.
struct ServerProfile {
    // The zone.
    std::uint64_t zone_id = 200;
    std::string zone_name = "Loopback";
    StartMode start = StartMode::kFlying;
    std::vector<StationSpec> stations = {StationSpec{}};
    float spawn_x = 2700.0f;
    float spawn_y = 2500.0f;
    std::uint8_t team = 1;

    // New accounts.
    std::int64_t new_account_funds = 10'000'000;
    // The hangar's slots; each named ship gets its basic loadout.
    std::vector<std::optional<std::string>> new_account_ships = {"human_scout", std::nullopt, std::nullopt};
    // Whether new accounts' ships come with their missile banks filled.
    bool new_account_missile_banks = true;
    // Specials already fitted to new accounts' ships.
    std::vector<SlotData> new_account_specials;

    // The stations' trade prices per unit, the same for buying and selling.
    std::map<std::string, std::int64_t> trade_prices = {{"food", 100}};

    // The account server's knobs: every log-in refused with this reason;
    // the n-th zone-token request (from 1, across sessions) denied; every
    // request taken and never answered; every answer held back.
    std::optional<std::string> login_failure;
    std::uint32_t deny_zone_token_on = 0;
    bool account_silent = false;
    std::chrono::milliseconds account_reply_delay{0};
    // Held back before every hangar, module and trade answer.
    std::chrono::milliseconds zone_reply_delay{0};

    // The zone clock: TimeSyncReply carries the server's milliseconds plus
    // the offset, sent after the delay.
    std::int64_t clock_offset_ms = 0;
    std::chrono::milliseconds time_sync_delay{0};

    TokenPolicy token_policy = TokenPolicy::kIssuedOnly;

    // Version replies of the next connections, one taken per connection;
    // once a list is empty the default applies.
    std::deque<VersionMode> next_account_versions;
    std::deque<VersionMode> next_zone_versions;
    VersionMode default_version = version_reply::Normal{};

    // A session whose unsent bytes exceed this is closed: a client that
    // never reads cannot make the server hold unbounded memory.
    std::size_t write_queue_cap = 64u * 1024u * 1024u;

    // Scripted handlers by wire tag.
    std::map<std::size_t, AccountHandler> account_handlers;
    std::map<std::size_t, ZoneHandler> zone_handlers;
    // Built-in zone requests changed by tag.
    std::map<std::size_t, RequestOverride> zone_overrides;

    template <class Request>
    void on_account(AccountHandler handler) {
        account_handlers[variant_tag<AccountRequest::Variant, Request>()] = std::move(handler);
    }
    template <class Message>
    void on_zone(ZoneHandler handler) {
        zone_handlers[variant_tag<ClientMsg::Variant, Message>()] = std::move(handler);
    }
    template <class Message>
    void override_zone(RequestOverride change) {
        zone_overrides[variant_tag<ClientMsg::Variant, Message>()] = change;
    }
};

}  // namespace vx::servers
