/*
 * Walks the path of a normal client against in-process loopback servers: sign-up and log-in on the
 * account server, a zone token, then the zone log-in and the messages that follow it. Each test
 * starts its own servers, so accounts begin afresh and the first player id is 100001. Replies are
 * mostly taken with `expect`, which fails on any other message type, so the order of the calls is
 * itself the check on the server's order. The token is what links the two connections: the account
 * client obtains it and the zone client presents it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/named_profiles.hpp"
#include "servers/protocol_client.hpp"

namespace vx {
namespace {

using servers::LoopbackOptions;
using servers::LoopbackServers;
using servers::StartMode;
using test::AccountClient;
using test::ZoneClient;
using Rq = AccountRequest;
using Rs = AccountResponse;

// The account road as the client walks it: each request with the reply it
// must get, checked beyond its type where the values matter.
struct Step {
    const char* what;
    AccountRequest request;
    // Index of the expected alternative in the response variant, compared with `value.index()`.
    std::size_t reply_tag;
    // Left empty, the step checks the reply's type alone.
    std::function<void(const AccountResponse&)> check = {};
};

template <class T>
constexpr std::size_t tag = servers::variant_tag<AccountResponse::Variant, T>();

TEST(AccountRoad, EachRequestGetsItsReply) {
    LoopbackServers servers;
    const DefRegistry registry = DefRegistry::builtin();
    // The steps share one connection and one set of accounts, so their order matters. The same
    // token request is denied before the log-in and granted after it, and "pw1" works until the
    // password change and fails from then on.
    const std::vector<Step> steps = {
        {"token before log-in", Rq::RequestZoneToken{200}, tag<Rs::ZoneTokenDenied>,
         [](const AccountResponse& r) { EXPECT_EQ(std::get<Rs::ZoneTokenDenied>(r.value).reason, "not logged in"); }},
        {"sign-up", Rq::Signup{"Pilot", "pw1", "test@example.invalid"}, tag<Rs::AccountCreated>},
        {"same name again", Rq::Signup{"Pilot", "other", "x@example.invalid"}, tag<Rs::NameExists>},
        {"same name upper-cased", Rq::Signup{"PILOT", "other", "x@example.invalid"}, tag<Rs::NameExists>},
        {"wrong password", Rq::Login{"Pilot", "nope"}, tag<Rs::LoginFailed>,
         [](const AccountResponse& r) {
             EXPECT_EQ(std::get<Rs::LoginFailed>(r.value).reason, "invalid user name or password");
         }},
        {"unknown name", Rq::Login{"Nobody", "pw1"}, tag<Rs::LoginFailed>},
        {"log-in, upper-cased as the automatic log-in sends it", Rq::Login{"PILOT", "pw1"}, tag<Rs::LoginOk>,
         [&](const AccountResponse& r) {
             const auto& ok = std::get<Rs::LoginOk>(r.value);
             EXPECT_GE(ok.player_id, 100001u);
             EXPECT_EQ(ok.account.funds, 10'000'000);
             EXPECT_EQ(ok.account.selected_ship, 0);
             // A new account has three ship slots, with only the first filled, by the basic scout.
             ASSERT_EQ(ok.account.ships.size(), 3u);
             ASSERT_TRUE(ok.account.ships[0].has_value());
             EXPECT_EQ(*ok.account.ships[0], ShipLoadout::basic_for_ship(registry, "human_scout"));
             EXPECT_FALSE(ok.account.ships[1].has_value());
             EXPECT_FALSE(ok.account.ships[2].has_value());
             EXPECT_FALSE(ok.account.capital_ship.has_value());
             EXPECT_GT(ok.session_timestamp, 0u);
         }},
        {"zone list", Rq::RequestZoneList{}, tag<Rs::ZoneList>,
         [&](const AccountResponse& r) {
             const auto& list = std::get<Rs::ZoneList>(r.value);
             ASSERT_EQ(list.zones.size(), 1u);
             EXPECT_EQ(list.zones[0].zone_id, 200u);
             EXPECT_EQ(list.zones[0].host, "127.0.0.1");
             // The port is chosen at run time, so the list has to carry the one the zone server
             // really listens on.
             EXPECT_EQ(list.zones[0].port, servers.zone_port());
             EXPECT_TRUE(list.zones[0].online);
         }},
        {"token for an unknown zone", Rq::RequestZoneToken{999}, tag<Rs::ZoneTokenDenied>,
         [](const AccountResponse& r) { EXPECT_EQ(std::get<Rs::ZoneTokenDenied>(r.value).reason, "unknown zone"); }},
        {"token", Rq::RequestZoneToken{200}, tag<Rs::ZoneToken>,
         [](const AccountResponse& r) {
             const auto& token = std::get<Rs::ZoneToken>(r.value);
             // The token's text differs from run to run, so only a minimum length is checked.
             EXPECT_GE(token.token.size(), 16u);
             EXPECT_EQ(token.zone_id, 200u);
         }},
        {"password change, wrong old one", Rq::ChangePassword{"Pilot", "bad", "pw2", ""}, tag<Rs::PasswordChangeFailed>},
        {"password change", Rq::ChangePassword{"pilot", "pw1", "pw2", ""}, tag<Rs::PasswordChanged>},
        {"old password no longer works", Rq::Login{"Pilot", "pw1"}, tag<Rs::LoginFailed>},
        {"new one does", Rq::Login{"Pilot", "pw2"}, tag<Rs::LoginOk>},
        {"reminder", Rq::ForgotPassword{"test@example.invalid"}, tag<Rs::ForgotPasswordSent>},
    };

    AccountClient client;
    test::connect_account(client, servers);
    ASSERT_TRUE(client.connected());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        client.send(step.request);
        auto reply = client.next();
        // ASSERT rather than EXPECT, since the later steps build on the state this one leaves.
        ASSERT_TRUE(reply.has_value());
        // The type is settled before `check` runs, because `std::get` in the checks throws on any
        // other alternative.
        ASSERT_EQ(reply->value.index(), step.reply_tag) << reply->to_text();
        if (step.check) step.check(*reply);
    }
    // Every request was recorded, decoded, in order.
    ASSERT_TRUE(servers.account().log().wait_arrivals(steps.size(), test::kWait));
    const auto arrivals = servers.account().log().arrivals();
    // Arrival i belongs to step i because there is one client and it waits for each reply before
    // sending the next request.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(arrivals[i].message.has_value());
        EXPECT_EQ(*arrivals[i].message, steps[i].request);
    }
}

TEST(AccountRoad, AccountsKeepTheirIdsAndTheNameAsFirstGiven) {
    LoopbackServers servers;
    AccountClient client;
    test::connect_account(client, servers);
    client.send(Rq::Signup{"Straße", "pw", ""});
    ASSERT_TRUE(client.expect<Rs::AccountCreated>());
    // Under full case folding "ß" becomes "ss", so "Straße" and "STRASSE" are the same name.
    // Lower-casing letter by letter would keep them apart and let this sign-up through.
    client.send(Rq::Signup{"STRASSE", "pw", ""});
    ASSERT_TRUE(client.expect<Rs::NameExists>());
    client.send(Rq::Signup{"Second", "pw", ""});
    ASSERT_TRUE(client.expect<Rs::AccountCreated>());

    client.send(Rq::Login{"STRASSE", "pw"});
    auto first = client.expect<Rs::LoginOk>();
    client.send(Rq::Login{"second", "pw"});
    auto second = client.expect<Rs::LoginOk>();
    // A third log-in on the same connection returns to the first account, so the token requested
    // below is for that account and not for "Second".
    client.send(Rq::Login{"straße", "pw"});
    auto again = client.expect<Rs::LoginOk>();
    ASSERT_TRUE(first && second && again);
    EXPECT_EQ(first->player_id, 100001u);
    // The refused "STRASSE" sign-up used up no id: the next new account gets 100002.
    EXPECT_EQ(second->player_id, 100002u);
    EXPECT_EQ(again->player_id, first->player_id);

    // The zone shows the name as it was signed up.
    client.send(Rq::RequestZoneToken{200});
    auto token = client.expect<Rs::ZoneToken>();
    ASSERT_TRUE(token);
    ZoneClient zone;
    test::connect_zone(zone, servers);
    zone.send(ClientMsg::ZoneLogin{token->token});
    auto self = zone.wait_for<ServerMsg::PlayerJoined>();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->name, "Straße");
}

// The join batch, in order, for both start modes.
struct JoinCase {
    // Becomes the end of the test's name, as in ".../flying", so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    StartMode start;
};

class ZoneJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ZoneJoin, SendsTheWholeJoinInOrder) {
    // Only the start mode varies between the two runs; the rest of the profile keeps its defaults.
    LoopbackOptions options;
    options.profile.start = GetParam().start;
    LoopbackServers servers(std::move(options));
    const std::string token = test::zone_token_for(servers, "Joiner");
    ASSERT_FALSE(token.empty());

    ZoneClient zone;
    test::connect_zone(zone, servers);
    ASSERT_TRUE(zone.connected());
    // Sent before the log-in, as the game bridge may: answered, not joined.
    zone.send(ClientMsg::TimeSyncRequest{7});
    // Taking the reply here also clears it from the queue, so the next `expect` sees the first
    // message of the join.
    ASSERT_TRUE(zone.expect<ServerMsg::TimeSyncReply>());
    zone.send(ClientMsg::ZoneLogin{token});

    auto welcome = zone.expect<ServerMsg::ZoneWelcome>();
    auto info = zone.expect<ServerMsg::ZoneInfo>();
    auto snapshot = zone.expect<ServerMsg::WorldSnapshot>();
    // Checked together before any of them is dereferenced.
    ASSERT_TRUE(welcome && info && snapshot);
    EXPECT_EQ(welcome->player_id, 100001u);
    EXPECT_EQ(welcome->aux_id, 0u);
    EXPECT_EQ(info->aux_id, 200u);
    EXPECT_EQ(info->width, 5000.0f);
    EXPECT_EQ(info->height, 5000.0f);
    ASSERT_EQ(info->objects.size(), 1u);
    EXPECT_EQ(info->objects[0].name, "Loopback Starbase");
    EXPECT_EQ(info->objects[0].obj_type, ZoneObjectKind{ZoneObjectKind::Starbase{}});
    EXPECT_EQ(info->objects[0].level, 1);
    EXPECT_EQ(info->objects[0].team, 1);
    EXPECT_TRUE(info->aux_names.empty());

    // The snapshot travels as a serialized block inside the message and needs a decode of its own.
    auto world = WorldSnapshot::deserialize(snapshot->world_data);
    ASSERT_TRUE(world.ok());
    ASSERT_EQ(world->stations.size(), 1u);
    // Zone info and snapshot describe the same station, so their ids must agree.
    EXPECT_EQ(world->stations[0].id, info->objects[0].id);
    EXPECT_EQ(world->stations[0].def_id, "starbase");
    EXPECT_TRUE(world->stations[0].kos_ids.empty());
    EXPECT_TRUE(world->stations[0].aggro.empty());
    // The joiner's own ship is not in the snapshot; when flying, it is announced by the
    // PlayerJoined that follows.
    EXPECT_TRUE(world->ships.empty());
    // The client refuses a snapshot naming a definition it does not know.
    EXPECT_TRUE(world->unknown_definition_ids(DefRegistry::builtin()).empty());

    // The last message depends on the start mode: PlayerJoined in flight, TrackerDocked in the
    // hangar.
    if (GetParam().start == StartMode::kFlying) {
        auto self = zone.expect<ServerMsg::PlayerJoined>();
        ASSERT_TRUE(self);
        EXPECT_EQ(self->player_id, 100001u);
        EXPECT_EQ(self->name, "Joiner");
        EXPECT_EQ(self->team, 1);
        EXPECT_EQ(self->ship_def_id, "human_scout");
    } else {
        auto docked = zone.expect<ServerMsg::TrackerDocked>();
        ASSERT_TRUE(docked);
        EXPECT_EQ(docked->player_id, 100001u);
    }
    // Silence is the pass here, so a good run waits the full 100 ms.
    EXPECT_FALSE(zone.next(std::chrono::milliseconds(100)).has_value()) << "nothing after the join";
}

// The client builds its hangar's specials only from module lists, so a
// fitted special is sent with the join, ahead of the joiner's own ship; a
// hangar without specials sends none.
TEST(ZoneJoin, SendsFittedSpecialsBeforeTheJoinersShip) {
    // Each round has fresh servers, so the name "Fitted" can be signed up twice.
    for (const bool fitted : {true, false}) {
        SCOPED_TRACE(fitted ? "special fitted" : "no specials");
        LoopbackOptions options;
        options.profile = *servers::profile_named(fitted ? "special-fitted" : "default");
        // Set after the whole profile is copied in; the other way round the copy would overwrite
        // it.
        options.profile.start = StartMode::kDocked;
        LoopbackServers servers(std::move(options));
        const std::string token = test::zone_token_for(servers, "Fitted");
        ASSERT_FALSE(token.empty());
        ZoneClient zone;
        test::connect_zone(zone, servers);
        ASSERT_TRUE(zone.connected());
        zone.send(ClientMsg::ZoneLogin{token});
        ASSERT_TRUE(zone.expect<ServerMsg::ZoneWelcome>());
        ASSERT_TRUE(zone.expect<ServerMsg::ZoneInfo>());
        ASSERT_TRUE(zone.expect<ServerMsg::WorldSnapshot>());
        // Without specials the TrackerDocked below must come straight after the snapshot, so a
        // stray module list would fail that `expect`.
        if (fitted) {
            auto modules = zone.expect<ServerMsg::HangarModules>();
            ASSERT_TRUE(modules);
            EXPECT_EQ(modules->hangar_slot, 0);
            EXPECT_EQ(modules->module_type, "special");
            // One entry per mount of the scout's three, "" for the empty ones.
            EXPECT_EQ(modules->def_ids, (std::vector<std::string>{"mine1", "", ""}));
        }
        ASSERT_TRUE(zone.expect<ServerMsg::TrackerDocked>());
        EXPECT_FALSE(zone.next(std::chrono::milliseconds(100)).has_value()) << "nothing after the join";
    }
}

// Runs the parameterized join test once for each start mode.
INSTANTIATE_TEST_SUITE_P(Starts, ZoneJoin,
                         ::testing::Values(JoinCase{"flying", StartMode::kFlying}, JoinCase{"docked", StartMode::kDocked}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneLogin, RefusesEmptyUnknownAndUsedTokens) {
    LoopbackServers servers;
    const std::string token = test::zone_token_for(servers, "Once");
    {
        ZoneClient first;
        test::connect_zone(first, servers);
        first.send(ClientMsg::ZoneLogin{token});
        // Waiting for the join makes sure the token is spent before the loop presents it again.
        ASSERT_TRUE(first.wait_for<ServerMsg::PlayerJoined>());
    }
    // In turn an empty token, one that was never issued and one already used.
    for (const std::string& bad : {std::string(), std::string("not-a-token"), token}) {
        SCOPED_TRACE("token '" + bad + "'");
        ZoneClient zone;
        test::connect_zone(zone, servers);
        zone.send(ClientMsg::ZoneLogin{bad});
        auto error = zone.expect<ServerMsg::Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, ErrorCode::Kicked);
        // Then the server closes: the task ends with its disconnected event.
        const auto statuses = zone.task().statuses_until_end();
        // Makes sure the task has really ended before the last status is read.
        ASSERT_TRUE(zone.task().ended());
        EXPECT_EQ(statuses.back(), SocketStatus{SocketStatus::GameDisconnected{}});
    }
    const auto sessions = servers.zone().log().sessions();
    ASSERT_EQ(sessions.size(), 4u);
    // Index 0 is the client that joined; the three refused ones follow it, which makes the four
    // sessions counted above.
    for (std::size_t i = 1; i < sessions.size(); ++i) EXPECT_EQ(sessions[i].end, servers::SessionEnd::kKicked);
}

TEST(ZoneLogin, AnyTokenPolicyJoinsWithoutTheAccountServer) {
    LoopbackOptions options;
    // With this policy no account is needed, so the test never connects to the account server.
    options.profile.token_policy = servers::TokenPolicy::kAnyToken;
    LoopbackServers servers(std::move(options));
    ZoneClient zone;
    test::connect_zone(zone, servers);
    zone.send(ClientMsg::ZoneLogin{"anything"});
    auto welcome = zone.expect<ServerMsg::ZoneWelcome>();
    ASSERT_TRUE(welcome);
    EXPECT_GE(welcome->player_id, 100001u);
}

}  // namespace
}  // namespace vx
