// What the socket does with the connection tasks' status events: the texts
// and the world's session fields, with and without a world; events of a
// replaced connection; a world freed mid-session.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using servers::LoopbackOptions;
namespace version_reply = servers::version_reply;

// Zone servers that take any token and, where the test only watches the
// connection, never answer the log-in (no zone description to clear the
// world with).
LoopbackOptions any_token(bool answer_logins = true) {
    LoopbackOptions options;
    options.profile.token_policy = servers::TokenPolicy::kAnyToken;
    if (!answer_logins) {
        options.profile.on_zone<ClientMsg::ZoneLogin>(
            [](const servers::RequestContext&, const ClientMsg&) { return servers::HandlerReply<ServerMsg>::ignore(); });
    }
    return options;
}

class SocketStatusTest : public SocketTest {
protected:
    // A marker in the zone copy that clearing the world removes.
    void mark_zone() { world->world.keyed_values[7] = 7; }
    bool zone_marked() const { return world->world.keyed_values.count(7) == 1; }
};

TEST_F(SocketStatusTest, AccountEventsWithAWorld) {
    start_servers();
    build_tree();
    world->set_auth_credentials("pilot", "secret", 200, "127.0.0.1", servers->zone_port());
    world->register_then_login = true;
    world->auth_lost = true;

    // Connected: the world's automatic sign-up reaches the server.
    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(pump_until([&] { return !received<AccountRequest::Signup>(servers->account().log()).empty(); }));
    EXPECT_EQ(received<AccountRequest::Signup>(servers->account().log())[0].second.username, "PILOT");
    EXPECT_FALSE(world->auth_lost);

    // Disconnected: the link is lost and the zone token gone.
    world->zone_token = "token";
    world->auth_connected = true;
    servers->account().close(servers->account().log().sessions()[0].id);
    ASSERT_TRUE(pump_until([&] { return warning_contains("Auth server disconnected"); }));
    EXPECT_FALSE(world->auth_connected);
    EXPECT_TRUE(world->auth_lost);
    EXPECT_EQ(world->zone_token, "");

    // Failed: the error and the last connection error.
    world->auth_connected = true;
    const std::int64_t port = closed_port() | 1;
    const std::string addr = "127.0.0.1:" + std::to_string(port);
    socket->connect_auth("127.0.0.1", port);
    ASSERT_TRUE(pump_until([&] { return error_contains("Auth connection failed: " + addr + ": "); }));
    EXPECT_FALSE(world->auth_connected);
    ASSERT_TRUE(world->last_connection_error);
    EXPECT_THAT(*world->last_connection_error, testing::StartsWith(addr + ": "));
}

TEST_F(SocketStatusTest, ZoneEventsWithAWorld) {
    start_servers(any_token(false));
    build_tree();
    world->zone_token = "ticket";

    // Connected: cleared, linked, and the zone log-in with the token goes
    // out in the same frame.
    mark_zone();
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    EXPECT_FALSE(zone_marked());
    EXPECT_TRUE(world->take_outbox().empty());
    ASSERT_TRUE(servers->zone().log().wait_message<ClientMsg::ZoneLogin>(kWait));
    EXPECT_EQ(received<ClientMsg::ZoneLogin>(servers->zone().log())[0].second.token, "ticket");

    // Disconnected: unlinked, then cleared.
    mark_zone();
    servers->zone().close(servers->zone().log().sessions()[0].id);
    ASSERT_TRUE(pump_until([&] { return warning_contains("Game server disconnected"); }));
    EXPECT_FALSE(world->game_connected);
    EXPECT_FALSE(zone_marked());

    // Failed.
    world->game_connected = true;
    const std::int64_t port = closed_port();
    socket->connect_game("127.0.0.1", port);
    const std::string prefix = "127.0.0.1:" + std::to_string(port) + ": ";
    ASSERT_TRUE(pump_until([&] { return error_contains("Game connection failed: " + prefix); }));
    EXPECT_FALSE(world->game_connected);
    EXPECT_THAT(world->last_connection_error.value_or(""), testing::StartsWith(prefix));
}

TEST_F(SocketStatusTest, WithoutAWorldOnlyTheTextsAppear) {
    start_servers(any_token());
    build_tree({.world = false});
    DebugRecorder debug;
    socket->connect_game("127.0.0.1", servers->zone_port());
    EXPECT_TRUE(debug.contains("VxWorld autoload not found in scene tree"));
    ASSERT_TRUE(wait_ready_zone_sessions(1));
    servers->zone().close(servers->zone().log().sessions()[0].id);
    ASSERT_TRUE(pump_until([&] { return warning_contains("Game server disconnected"); }));
    // No world, so no zone log-in was queued on the connected event.
    EXPECT_TRUE(received<ClientMsg::ZoneLogin>(servers->zone().log()).empty());

    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 1));
    servers->account().close(servers->account().log().sessions()[0].id);
    ASSERT_TRUE(pump_until([&] { return warning_contains("Auth server disconnected"); }));
    socket->connect_game("127.0.0.1", closed_port());
    ASSERT_TRUE(pump_until([&] { return error_contains("Game connection failed: "); }));
    EXPECT_FALSE(socket->world_handle());
}

// A replaced zone connection that comes up late must not touch the live one.
TEST_F(SocketStatusTest, AReplacedZoneConnectionCannotDisturbTheLiveOne) {
    LoopbackOptions options = any_token(false);
    options.profile.next_zone_versions = {version_reply::Held{}};
    start_servers(std::move(options));
    build_tree();
    world->zone_token = "ticket";

    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(servers->zone().log().wait_accepted(1, kWait));
    const servers::SessionId held = servers->zone().log().sessions()[0].id;
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    ASSERT_TRUE(servers->zone().log().wait_message<ClientMsg::ZoneLogin>(kWait));

    mark_zone();
    servers->zone().release_version(held);
    // The released task comes up, finds its senders gone and ends.
    ASSERT_TRUE(servers->zone().log().wait_ended(held, kWait));
    pump_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(zone_marked());
    EXPECT_TRUE(world->game_connected);
    EXPECT_FALSE(warning_contains("Game server disconnected"));
    const auto logins = received<ClientMsg::ZoneLogin>(servers->zone().log());
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].first, held);
}

// A live zone connection replaced without disconnect_game: its end is
// dropped as a replaced one's, so the world leaves the old zone at the
// replacement, whether the successor then fails or is still coming up.
TEST_F(SocketStatusTest, ReplacingTheLiveZoneConnectionLeavesItsZone) {
    struct Case {
        const char* name;
        bool successor_fails;
    };
    for (const Case c : {Case{"fails", true}, Case{"still connecting", false}}) {
        SCOPED_TRACE(c.name);
        LoopbackOptions options = any_token(false);
        options.profile.next_zone_versions = {version_reply::Normal{}, version_reply::Held{}};
        servers.reset();
        start_servers(std::move(options));
        build_tree();
        world->zone_token = "ticket";
        socket->connect_game("127.0.0.1", servers->zone_port());
        ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
        mark_zone();

        const std::int64_t port = c.successor_fails ? closed_port() : servers->zone_port();
        socket->connect_game("127.0.0.1", port);
        EXPECT_FALSE(world->game_connected);
        EXPECT_FALSE(zone_marked());
        if (c.successor_fails) {
            ASSERT_TRUE(pump_until([&] { return error_contains("Game connection failed: "); }));
        } else {
            ASSERT_TRUE(servers->zone().log().wait_accepted(2, kWait));
        }
        mark_zone();
        pump_for(std::chrono::milliseconds(150));
        // Nothing else clears it: neither the old connection's end nor the
        // successor.
        EXPECT_TRUE(zone_marked());
        EXPECT_FALSE(world->game_connected);
        EXPECT_FALSE(warning_contains("Game server disconnected"));
    }
}

// Only the zone connection's own replacement leaves the zone: a new account
// connection (a token for a rejoin, a log-in again) keeps it.
TEST_F(SocketStatusTest, ANewAccountConnectionKeepsTheLiveZone) {
    start_servers(any_token(false));
    build_tree();
    world->zone_token = "ticket";
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    mark_zone();

    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(servers->account().log().wait_accepted(1, kWait));
    pump_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(world->game_connected);
    EXPECT_TRUE(zone_marked());
}

TEST_F(SocketStatusTest, AReplacedAccountConnectionCannotDisturbTheLiveOne) {
    LoopbackOptions options;
    options.profile.next_account_versions = {version_reply::Held{}};
    start_servers(std::move(options));
    build_tree();
    world->set_auth_credentials("pilot", "secret", 200, "127.0.0.1", servers->zone_port());
    world->register_then_login = true;

    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(servers->account().log().wait_accepted(1, kWait));
    const servers::SessionId held = servers->account().log().sessions()[0].id;
    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(pump_until([&] { return !received<AccountRequest::Signup>(servers->account().log()).empty(); }));

    servers->account().release_version(held);
    ASSERT_TRUE(servers->account().log().wait_ended(held, kWait));
    pump_for(std::chrono::milliseconds(150));
    EXPECT_EQ(received<AccountRequest::Signup>(servers->account().log()).size(), 1u);
    EXPECT_FALSE(world->auth_lost);
    EXPECT_FALSE(warning_contains("Auth server disconnected"));
}

// Disconnecting and joining again: the end of the let-go connection still
// counts while its successor is not up yet.
TEST_F(SocketStatusTest, TheZoneReconnectRoadStillSeesItsDisconnection) {
    LoopbackOptions options = any_token(false);
    options.profile.next_zone_versions = {version_reply::Normal{}, version_reply::Held{}};
    start_servers(std::move(options));
    build_tree();
    world->zone_token = "ticket";
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));

    socket->disconnect_game();
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return warning_contains("Game server disconnected"); }));
    EXPECT_FALSE(world->game_connected);
    ASSERT_TRUE(servers->zone().log().wait_accepted(2, kWait));
    servers->zone().release_version(servers->zone().log().sessions()[1].id);
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    EXPECT_TRUE(pump_until([&] { return received<ClientMsg::ZoneLogin>(servers->zone().log()).size() == 2; }));
}

TEST_F(SocketStatusTest, AFreedWorldReadsAsNoWorld) {
    start_servers(any_token());
    build_tree();
    socket->connect_auth("127.0.0.1", servers->account_port());
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 1));

    world->free();
    world = nullptr;
    servers->zone().send(servers->zone().log().sessions()[0].id, {ServerMsg::PlayerLeft{5}});
    servers->account().send(servers->account().log().sessions()[0].id, {AccountResponse::LoginFailed{"late"}});
    servers->zone().close(servers->zone().log().sessions()[0].id);
    servers->account().close(servers->account().log().sessions()[0].id);
    ASSERT_TRUE(pump_until([&] {
        return warning_contains("Game server disconnected") && warning_contains("Auth server disconnected");
    }));
    EXPECT_TRUE(warning_contains("login failed: late"));
    EXPECT_THAT(out->errors(), testing::IsEmpty());

    // A new account connection finds no world to hold and carries on.
    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 2));
    frame();
    EXPECT_FALSE(socket->world_handle());
}

}  // namespace
}  // namespace vx::test
