/*
 * Exercises the services of the zone and account servers and the profile settings that change
 * their answers. Most zone tests begin by joining a player and reading the messages of that join,
 * so that the next message belongs to the request under test. Settings are written into a profile
 * before the servers are built from it, and the table tests build new servers for each case, so no
 * funds, ships or counters carry over. Silence is checked by waiting a short time for a message
 * that must not come.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/named_profiles.hpp"
#include "servers/protocol_client.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using servers::LoopbackOptions;
using servers::LoopbackServers;
using servers::RequestOverride;
using servers::ServerProfile;
using servers::StartMode;
using test::AccountClient;
using test::ZoneClient;
using Rq = AccountRequest;
using Rs = AccountResponse;

// A client that has joined the zone, with its join batch read.
std::unique_ptr<ZoneClient> join(LoopbackServers& servers, const std::string& name) {
    // The token comes from the account side, so the player has an account by the time it logs in
    // to the zone.
    const std::string token = test::zone_token_for(servers, name);
    // EXPECT is used throughout this helper because GoogleTest's ASSERT macros return without a
    // value, which a function returning a pointer can't do.
    EXPECT_FALSE(token.empty());
    auto zone = std::make_unique<ZoneClient>();
    test::connect_zone(*zone, servers);
    EXPECT_TRUE(zone->connected());
    zone->send(ClientMsg::ZoneLogin{token});
    EXPECT_TRUE(zone->wait_for<ServerMsg::ZoneWelcome>());
    EXPECT_TRUE(zone->wait_for<ServerMsg::WorldSnapshot>());
    // The batch ends with the joiner itself: joined or docked.
    auto last = zone->next();
    // Players already flying are listed before the joiner, so the loop passes over joins under
    // other names. For "Actor" joining after a flying "Observer" it reads Observer's entry, then
    // stops at Actor's. A docked joiner gets a different closing message, which stops the loop as
    // well, and so does an empty result.
    EXPECT_TRUE(last);
    while (last && std::holds_alternative<ServerMsg::PlayerJoined>(last->value) &&
           std::get<ServerMsg::PlayerJoined>(last->value).name != name) {
        last = zone->next();
    }
    return zone;
}

TEST(ZoneRelays, DockUndockAndLeaveReachTheOthers) {
    ServerProfile profile;
    // Both players begin docked, so the actor becomes visible to the observer only through its
    // undock.
    profile.start = StartMode::kDocked;
    LoopbackOptions options;
    options.profile = profile;
    LoopbackServers servers(std::move(options));
    // The joining order decides the indexes used below: the observer is players[0] and the actor
    // players[1].
    auto observer = join(servers, "Observer");
    auto actor = join(servers, "Actor");

    auto players = servers.zone_players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].name, "Observer");
    EXPECT_EQ(players[1].name, "Actor");
    EXPECT_FALSE(players[1].flying);
    const std::uint64_t actor_id = players[1].player_id;
    const std::uint64_t observer_id = players[0].player_id;
    // A docked joiner is announced to nobody.
    EXPECT_FALSE(observer->next(100ms));

    // The undock reaches the observer as a join at the undocking point.
    actor->send(ClientMsg::TrackerUndocked{actor_id, 2400.0f, 2450.0f, 0.0f, 0.0f});
    auto joined = observer->expect<ServerMsg::PlayerJoined>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->player_id, actor_id);
    EXPECT_EQ(joined->name, "Actor");
    EXPECT_EQ(joined->x, 2400.0f);
    EXPECT_EQ(joined->y, 2450.0f);
    EXPECT_EQ(joined->ship_def_id, "human_scout");
    // The server's own view must change too: the same entry was not flying before the undock.
    EXPECT_TRUE(servers.zone_players()[1].flying);
    EXPECT_FALSE(actor->next(100ms)) << "the undocking client gets no echo";

    // A dock naming somebody else is relayed as the sender's own.
    actor->send(ClientMsg::TrackerDocked{observer_id, std::nullopt});
    auto docked = observer->expect<ServerMsg::TrackerDocked>();
    ASSERT_TRUE(docked);
    EXPECT_EQ(docked->player_id, actor_id);

    // Destroying the client closes its connection; the observer's PlayerLeft then shows that the
    // server has handled it, so the player list can be read again.
    actor.reset();
    auto left = observer->expect<ServerMsg::PlayerLeft>();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player_id, actor_id);
    players = servers.zone_players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].name, "Observer");
}

// Buys a ship and some food in the zone, then logs in through the account server to see whether
// both the hangar and the funds have followed.
TEST(ZoneServices, HangarChangesLastInTheAccount) {
    LoopbackServers servers;
    auto zone = join(servers, "Trader");
    zone->send(ClientMsg::HangarBuyShip{"human_hornet", 1});
    // Each answer is read before the next request, so that the following expectation meets its own
    // reply.
    ASSERT_TRUE(zone->expect<ServerMsg::HangarSlotSet>());
    zone->send(ClientMsg::TradeRequestPrices{});
    auto prices = zone->expect<ServerMsg::TradePrices>();
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->listings, std::vector<TradeListing>{(TradeListing{"food", 100, {}})});
    // Ten units at the listed price of 100 cost 1000, the amount taken off the funds at the end.
    zone->send(ClientMsg::TradeBuy{{}, "food", 10});
    ASSERT_TRUE(zone->expect<ServerMsg::TradeOk>());
    // A purchase is answered twice, first with the confirmation and then with the new hold.
    // Reading both means that the trade is done before the account is looked at.
    ASSERT_TRUE(zone->expect<ServerMsg::HangarCargo>());

    // A later log-in sees the hangar as the zone left it.
    AccountClient account;
    test::connect_account(account, servers);
    // Written in capitals although the player joined as "Trader", so the log-in also shows that
    // the case of a name does not matter.
    account.send(Rq::Login{"TRADER", "secret"});
    auto ok = account.expect<Rs::LoginOk>();
    ASSERT_TRUE(ok);
    // The list is indexed by hangar slot and a slot may be empty, so both the size and the slot's
    // content are checked before use.
    ASSERT_GE(ok->account.ships.size(), 2u);
    ASSERT_TRUE(ok->account.ships[1].has_value());
    EXPECT_EQ(ok->account.ships[1]->ship_def_id, "human_hornet");
    // The food is in the ship of slot 0: buying a second ship into slot 1 did not make that one
    // the active hold.
    EXPECT_EQ(ok->account.ships[0]->cargo, std::vector<SlotData>{(SlotData{"food", 10})});
    const DefRegistry registry = DefRegistry::builtin();
    // The account starts with 10,000,000. The hornet is charged at the price of its basic loadout,
    // and the last 1000 is the food.
    EXPECT_EQ(ok->account.funds,
              10'000'000 - ShipLoadout::basic_for_ship(registry, "human_hornet").price(registry) - 1000);
}

// Per-request overrides: the requests sent after joining and what the last
// one must be answered with (or nothing).
struct OverrideCase {
    const char* name;
    // Changes the profile before the servers are started from it.
    std::function<void(ServerProfile&)> knob;
    // Sent one at a time after the join; only the answer to the last one reaches the check.
    std::vector<ClientMsg> requests;
    // Gets an empty value when nothing arrived in time, which is what the ignored cases want to
    // see.
    std::function<void(const std::optional<ServerMsg>&)> check;
};

TEST(ZoneServices, RequestOverridesChangeOnlyTheirRequests) {
    const DefRegistry registry = DefRegistry::builtin();
    const std::int64_t scout = ShipLoadout::basic_for_ship(registry, "human_scout").price(registry);
    using Kind = RequestOverride::Kind;
    // Builds a check that accepts only an error with the given code. The code is captured by value
    // because the check runs long after this call has returned.
    auto error_is = [](ErrorCode code) {
        return [code](const std::optional<ServerMsg>& m) {
            ASSERT_TRUE(m && std::holds_alternative<ServerMsg::Error>(m->value)) << (m ? m->to_text() : "nothing");
            EXPECT_EQ(std::get<ServerMsg::Error>(m->value).code, code);
        };
    };
    const std::vector<OverrideCase> cases = {
        {"ignored", [](ServerProfile& p) { p.override_zone<ClientMsg::HangarBuyShip>({Kind::kIgnore}); },
         {ClientMsg::HangarBuyShip{"human_scout", 1}},
         [](const std::optional<ServerMsg>& m) { EXPECT_FALSE(m) << m->to_text(); }},
        {"a clock request ignored", [](ServerProfile& p) { p.override_zone<ClientMsg::TimeSyncRequest>({Kind::kIgnore}); },
         {ClientMsg::TimeSyncRequest{5}},
         [](const std::optional<ServerMsg>& m) { EXPECT_FALSE(m) << m->to_text(); }},
        {"refused",
         [](ServerProfile& p) {
             // Buying into slot 1 works under the default profile, so a HangarFull answer can only
             // come from the override.
             p.override_zone<ClientMsg::HangarBuyShip>({Kind::kRefuse, ErrorCode::HangarFull});
         },
         {ClientMsg::HangarBuyShip{"human_scout", 1}}, error_is(ErrorCode::HangarFull)},
        {"another price",
         [](ServerProfile& p) { p.override_zone<ClientMsg::HangarBuyShip>({Kind::kPrice, {}, 7}); },
         {ClientMsg::HangarBuyShip{"human_scout", 1}},
         [](const std::optional<ServerMsg>& m) {
             ASSERT_TRUE(m && std::holds_alternative<ServerMsg::HangarSlotSet>(m->value));
             // The set price of 7 replaces the ship's own, so the funds must be 9,999,993.
             EXPECT_EQ(std::get<ServerMsg::HangarSlotSet>(m->value).funds, 10'000'000 - 7);
         }},
        {"another slot",
         [](ServerProfile& p) { p.override_zone<ClientMsg::HangarBuyShip>({Kind::kRedirectSlot, {}, 0, 2}); },
         {ClientMsg::HangarBuyShip{"human_scout", 1}},
         [&](const std::optional<ServerMsg>& m) {
             ASSERT_TRUE(m && std::holds_alternative<ServerMsg::HangarSlotSet>(m->value));
             // The client asked for slot 1, and the override moves the purchase to slot 2. The
             // funds check after this shows that the ship still costs its usual price.
             EXPECT_EQ(std::get<ServerMsg::HangarSlotSet>(m->value).hangar_slot, 2);
             EXPECT_EQ(std::get<ServerMsg::HangarSlotSet>(m->value).funds, 10'000'000 - scout);
         }},
        {"the second sale only, which would have been the last ship",
         [](ServerProfile& p) {
             // The last number picks which request is affected, counted from 1. The first sale
             // empties slot 1 as usual; the second would be refused anyway with
             // CannotSellLastShip, so getting InvalidSlot proves that the override answers before
             // the built-in rule. The next case sends the same requests without it.
             p.override_zone<ClientMsg::HangarSellShip>({Kind::kRefuse, ErrorCode::InvalidSlot, 0, 0, 2});
         },
         {ClientMsg::HangarBuyShip{"human_scout", 1}, ClientMsg::HangarSellShip{1}, ClientMsg::HangarSellShip{0}},
         error_is(ErrorCode::InvalidSlot)},
        {"without the override the last ship is kept", [](ServerProfile&) {},
         {ClientMsg::HangarBuyShip{"human_scout", 1}, ClientMsg::HangarSellShip{1}, ClientMsg::HangarSellShip{0}},
         error_is(ErrorCode::CannotSellLastShip)},
        {"food at another price", [](ServerProfile& p) { p.trade_prices["food"] = 101; },
         {ClientMsg::TradeBuy{{}, "food", 10}},
         [](const std::optional<ServerMsg>& m) {
             ASSERT_TRUE(m && std::holds_alternative<ServerMsg::HangarCargo>(m->value));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh profile and fresh servers for each case keep overrides and purchases from
        // reaching the next one.
        ServerProfile profile;
        c.knob(profile);
        LoopbackOptions options;
        options.profile = profile;
        LoopbackServers servers(std::move(options));
        auto zone = join(servers, "Pilot");
        // Overwritten by each request, so it ends up as the answer to the last one, or empty if
        // that one stayed silent for 300 ms.
        std::optional<ServerMsg> last;
        for (const auto& request : c.requests) {
            zone->send(request);
            last = zone->next(300ms);
            // A trade answers twice; the hold is the last word.
            if (last && std::holds_alternative<ServerMsg::TradeOk>(last->value)) last = zone->next(300ms);
        }
        c.check(last);
    }
}

TEST(ZoneServices, ReplyDelayHoldsTheAnswerBack) {
    LoopbackOptions options;
    // Set well above the usual loopback time, so that the wait measured below can't come from
    // ordinary latency.
    options.profile.zone_reply_delay = 300ms;
    LoopbackServers servers(std::move(options));
    auto zone = join(servers, "Slow");
    const auto sent = std::chrono::steady_clock::now();
    zone->send(ClientMsg::HangarSelectSlot{0});
    // The limit of two seconds leaves ample room for the 300 ms hold before the test gives up.
    ASSERT_TRUE(zone->expect<ServerMsg::HangarSlotSelected>(2s));
    // The bound is 10 ms below the configured delay, which leaves a little slack for timer
    // rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 290ms);
}

// The account server's knobs, each seen from a fresh client.
struct AccountKnobCase {
    const char* name;
    std::function<void(ServerProfile&)> knob;
    // Receives a client that is connected but has sent nothing yet, so each case makes its own
    // account.
    std::function<void(AccountClient&)> check;
};

TEST(AccountKnobs, EachKnobShowsOnTheWire) {
    const std::vector<AccountKnobCase> cases = {
        {"silent", [](ServerProfile& p) { p.account_silent = true; },
         [](AccountClient& a) {
             // Neither the sign-up nor the log-in may be answered; one wait after both covers them
             // together.
             a.send(Rq::Signup{"Quiet", "pw", "q@example.invalid"});
             a.send(Rq::Login{"Quiet", "pw"});
             EXPECT_FALSE(a.next(300ms).has_value());
         }},
        {"log-in refused", [](ServerProfile& p) { p.login_failure = "closed for repairs"; },
         [](AccountClient& a) {
             a.send(Rq::Signup{"Closed", "pw", "c@example.invalid"});
             // Signing up still works with this knob, which shows that the refusal applies to the
             // log-in and not to the whole server.
             ASSERT_TRUE(a.expect<Rs::AccountCreated>());
             a.send(Rq::Login{"Closed", "pw"});
             auto failed = a.expect<Rs::LoginFailed>();
             ASSERT_TRUE(failed);
             EXPECT_EQ(failed->reason, "closed for repairs");
         }},
        {"third token denied", [](ServerProfile& p) { p.deny_zone_token_on = 3; },
         [](AccountClient& a) {
             a.send(Rq::Signup{"Rejoin", "pw", "r@example.invalid"});
             // Reads off the sign-up's answer so that the log-in's reply is the next message.
             a.next();
             a.send(Rq::Login{"Rejoin", "pw"});
             ASSERT_TRUE(a.expect<Rs::LoginOk>());
             // One request more than the denied one is sent, to show that the denial hits once:
             // requests 1, 2 and 4 must not be denied.
             for (int request = 1; request <= 4; ++request) {
                 SCOPED_TRACE(request);
                 a.send(Rq::RequestZoneToken{200});
                 auto answer = a.next();
                 ASSERT_TRUE(answer);
                 // Comparing two truth values covers both directions, so an early denial fails as
                 // surely as a missing one.
                 EXPECT_EQ(std::holds_alternative<Rs::ZoneTokenDenied>(answer->value), request == 3);
             }
         }},
        {"delayed answers", [](ServerProfile& p) { p.account_reply_delay = 300ms; },
         [](AccountClient& a) {
             // The clock starts before the request goes out, so the time measured includes the
             // whole delay of the server.
             const auto sent = std::chrono::steady_clock::now();
             a.send(Rq::Signup{"Later", "pw", "l@example.invalid"});
             ASSERT_TRUE(a.expect<Rs::AccountCreated>(2s));
             EXPECT_GE(std::chrono::steady_clock::now() - sent, 290ms);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackOptions options;
        // Applied to the options directly and before they are moved into the servers, which read
        // the profile from there.
        c.knob(options.profile);
        LoopbackServers servers(std::move(options));
        AccountClient account;
        test::connect_account(account, servers);
        ASSERT_TRUE(account.connected());
        c.check(account);
    }
}

// Checks the list of ready-made profiles against the lookup by name, including a name that is not
// in the list.
TEST(NamedProfiles, EveryNameGivesAProfileAndDefaultIsPlain) {
    const auto& profiles = servers::named_profiles();
    ASSERT_FALSE(profiles.empty());
    // The default profile is expected at the front, so its place in the list is part of what
    // callers can count on.
    EXPECT_EQ(profiles.front().name, "default");
    for (const auto& entry : profiles) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_TRUE(servers::profile_named(entry.name).has_value());
    }
    // An unknown name gives an empty result rather than falling back to the default profile.
    EXPECT_FALSE(servers::profile_named("no-such-profile").has_value());
    EXPECT_TRUE(servers::profile_named("no-stations")->stations.empty());
    // The single station of the default profile is the contrast for "no-stations", which must have
    // none.
    EXPECT_EQ(servers::profile_named("default")->stations.size(), 1u);
}

}  // namespace
}  // namespace vx
