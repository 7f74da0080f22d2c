/*
 * Checks the zone server's time replies and what players learn about each other, using clients on
 * loopback connections. The clock test compares each reply with readings taken just before and
 * after the exchange. The session tests join several clients and follow who is told about joins,
 * chat lines and departures. Messages are read from each client's queue in order, so a client's
 * own join has to be read off before its later messages can be checked. Destroying a client object
 * is how a test makes a player leave.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "servers/loopback_servers.hpp"
#include "servers/protocol_client.hpp"
#include "servers/server_clock.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using servers::LoopbackOptions;
using servers::LoopbackServers;
using test::ZoneClient;

TEST(ZoneClock, RepliesWithTheServerClockPlusTheOffsetAfterTheDelay) {
    // Both signs of the offset are tried without a delay, and one offset again with a delay, to
    // show that waiting does not disturb the time reported.
    struct Case {
        std::int64_t offset;
        std::chrono::milliseconds delay;
    };
    for (const Case c : {Case{5000, 0ms}, Case{-3000, 0ms}, Case{5000, 200ms}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " delay " << c.delay.count());
        LoopbackOptions options;
        options.profile.clock_offset_ms = c.offset;
        options.profile.time_sync_delay = c.delay;
        LoopbackServers servers(std::move(options));
        ZoneClient zone;
        test::connect_zone(zone, servers);
        ASSERT_TRUE(zone.connected());

        const auto sent = std::chrono::steady_clock::now();
        // The server reads its clock somewhere between this reading and the one after the reply,
        // which bounds the answer from both sides. With offset -3000, readings of 10000 and 10005
        // and a server clock of 10003, the reply is 7003: 7003 - 10000 = -2997 is not below the
        // offset, and 7003 - 10005 = -3002 is not above it.
        const std::uint64_t before = servers::server_ms();
        zone.send(ClientMsg::TimeSyncRequest{1000});
        auto reply = zone.expect<ServerMsg::TimeSyncReply>();
        const auto waited = std::chrono::steady_clock::now() - sent;
        const std::uint64_t after = servers::server_ms();
        ASSERT_TRUE(reply);
        // The client's own time must come back unchanged and without the offset.
        EXPECT_EQ(reply->client_time, 1000u);
        // Turned into a signed number because the differences below can be negative, as with the
        // offset of -3000; unsigned values would wrap to huge ones.
        const auto server_time = static_cast<std::int64_t>(reply->server_time);
        EXPECT_GE(server_time - static_cast<std::int64_t>(before), c.offset);
        EXPECT_LE(server_time - static_cast<std::int64_t>(after), c.offset);
        EXPECT_GE(waited, c.delay);
    }
}

TEST(ZoneSessions, PlayersSeeEachOtherJoinChatAndLeave) {
    LoopbackServers servers;
    const std::string first_token = test::zone_token_for(servers, "First");
    const std::string second_token = test::zone_token_for(servers, "Second");

    ZoneClient first;
    test::connect_zone(first, servers);
    first.send(ClientMsg::ZoneLogin{first_token});
    // Nobody else is in the zone yet, so the first PlayerJoined to arrive is the player's own.
    // Waiting for it also settles that First is in before Second logs in.
    auto first_self = first.wait_for<ServerMsg::PlayerJoined>();
    ASSERT_TRUE(first_self);

    // Held by pointer so that the test can end this connection in the middle by destroying the
    // client.
    auto second = std::make_unique<ZoneClient>();
    test::connect_zone(*second, servers);
    second->send(ClientMsg::ZoneLogin{second_token});
    // The second's join lists the first before itself.
    ASSERT_TRUE(second->expect<ServerMsg::ZoneWelcome>());
    ASSERT_TRUE(second->expect<ServerMsg::ZoneInfo>());
    ASSERT_TRUE(second->expect<ServerMsg::WorldSnapshot>());
    auto other = second->expect<ServerMsg::PlayerJoined>();
    auto second_self = second->expect<ServerMsg::PlayerJoined>();
    // Both are needed before any id is compared: the first describes the player already present,
    // the second the one who just joined.
    ASSERT_TRUE(other && second_self);
    EXPECT_EQ(other->player_id, first_self->player_id);
    EXPECT_EQ(other->name, "First");
    EXPECT_EQ(second_self->name, "Second");

    // The first is told about the second.
    auto announced = first.expect<ServerMsg::PlayerJoined>();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->player_id, second_self->player_id);

    // Chat reaches everyone, the sender included; a private line only its
    // target and its sender.
    second->send(ClientMsg::Chat{ChatChannel{ChatChannel::Global{}}, "hello all"});
    // The sender is in the loop as well, so the copy it gets back is held to the same sender, text
    // and channel as the copy the other player gets.
    for (ZoneClient* client : {&first, second.get()}) {
        auto line = client->expect<ServerMsg::Chat>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->sender_id, second_self->player_id);
        EXPECT_EQ(line->message, "hello all");
        EXPECT_EQ(line->channel, ChatChannel{ChatChannel::Global{}});
    }
    // First is the sender this time and Second the target, so both clients in the loop must
    // receive the line.
    first.send(ClientMsg::Chat{ChatChannel{ChatChannel::Private{second_self->player_id}}, "psst"});
    for (ZoneClient* client : {&first, second.get()}) {
        auto line = client->expect<ServerMsg::Chat>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->message, "psst");
    }

    // The second closes: the first gets PlayerLeft.
    second.reset();
    auto left = first.expect<ServerMsg::PlayerLeft>();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player_id, second_self->player_id);
}

// The first part logs the same account in and out three times and expects one player id
// throughout. The second part logs in twice without leaving, which replaces the older session.
TEST(ZoneSessions, AnAccountRejoinsWithItsIdAndANewLogInReplacesTheOld) {
    LoopbackServers servers;
    ZoneClient watcher;
    test::connect_zone(watcher, servers);
    watcher.send(ClientMsg::ZoneLogin{test::zone_token_for(servers, "Watcher")});
    // The watcher's own join is read off here; otherwise the first join expected in the loop would
    // be this one.
    ASSERT_TRUE(watcher.wait_for<ServerMsg::PlayerJoined>());

    // Empty until the first cycle has set it; the later cycles compare their welcome with it.
    std::optional<std::uint64_t> id;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        {
            // Lives only inside the inner block, so its connection closes at the closing brace and
            // the departure can be awaited after that.
            ZoneClient zone;
            test::connect_zone(zone, servers);
            zone.send(ClientMsg::ZoneLogin{test::zone_token_for(servers, "Cycler")});
            auto welcome = zone.expect<ServerMsg::ZoneWelcome>();
            ASSERT_TRUE(welcome);
            if (id) {
                EXPECT_EQ(welcome->player_id, *id);
            }
            id = welcome->player_id;
            auto joined = watcher.expect<ServerMsg::PlayerJoined>();
            ASSERT_TRUE(joined);
            EXPECT_EQ(joined->player_id, *id);
        }
        // The client dropped its connection.
        auto left = watcher.expect<ServerMsg::PlayerLeft>();
        // Waiting for the departure also keeps the cycles apart: a log-in before the server had
        // noticed it would replace the old session instead of joining anew.
        ASSERT_TRUE(left);
        EXPECT_EQ(left->player_id, *id);
    }

    // A second log-in while the first is still in: the first is closed and
    // nobody hears that it left; the new join is announced.
    ZoneClient old_session;
    test::connect_zone(old_session, servers);
    old_session.send(ClientMsg::ZoneLogin{test::zone_token_for(servers, "Twice")});
    // The first session must be fully in before the second logs in, or there would be nothing to
    // replace.
    ASSERT_TRUE(old_session.wait_for<ServerMsg::PlayerJoined>());
    ZoneClient new_session;
    test::connect_zone(new_session, servers);
    new_session.send(ClientMsg::ZoneLogin{test::zone_token_for(servers, "Twice")});
    ASSERT_TRUE(new_session.wait_for<ServerMsg::PlayerJoined>());
    const auto old_end = old_session.task().statuses_until_end();
    // The replaced client has to see its own connection end, without having closed anything
    // itself.
    ASSERT_TRUE(old_session.task().ended());

    // The watcher hears both joins of that account and no departure.
    std::vector<ServerMsg> seen;
    while (auto message = watcher.next(200ms)) seen.push_back(*message);
    // The loop above stops after 200 ms of silence. Two messages, both joins, leave no room for a
    // PlayerLeft between them.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& message : seen) {
        const auto* joined = std::get_if<ServerMsg::PlayerJoined>(&message.value);
        ASSERT_TRUE(joined != nullptr) << message.to_text();
        EXPECT_EQ(joined->name, "Twice");
    }
    const auto sessions = servers.zone().log().sessions();
    // Six sessions connected to the zone: the watcher, three cycles, then the old and the new
    // log-in. The old one is therefore the last but one.
    EXPECT_EQ(sessions[sessions.size() - 2].end, servers::SessionEnd::kReplaced);
}

}  // namespace
}  // namespace vx
