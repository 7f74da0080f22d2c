// The socket's connections against the loopback servers: address and TLS
// choice, connects before the ready step, replaced connections, missing
// bridges and what the raw senders count.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/engine_boundary.hpp"
#include "socket_fixture.hpp"
#include "support/net/test_ca.hpp"
#include "support/net/test_trust_anchors.hpp"
#include "support/net/tls_server_context.hpp"

namespace vx::test {
namespace {

using servers::LoopbackOptions;

// The servers' TLS leaf for 127.0.0.1 and the anchors that trust it.
struct LoopbackTls {
    TestCa ca;
    TestCertificate leaf =
        ca.issue({.common_name = "vx loopback", .dns_names = {"localhost"}, .ip_addresses = {"127.0.0.1"}});
    SslCtxPtr context = make_tls_server_context({.certificate = &leaf});
};

bool has_event(const DebugRecorder& debug, const std::string& message, const std::string& field,
               const std::string& value) {
    for (const DebugEvent& e : debug.events()) {
        if (e.message != message) continue;
        for (const DebugField& f : e.fields) {
            if (f.name == field && f.value == value) return true;
        }
    }
    return false;
}

class SocketConnectionTest : public SocketTest {};

TEST_F(SocketConnectionTest, PortsChooseTheTransportAndReachTheServerOrFail) {
    LoopbackTls tls;
    LoopbackOptions options;
    options.tls_context = tls.context.get();
    start_servers(std::move(options));
    const std::int64_t plain = servers->account_port();
    const std::int64_t secure = servers->account_tls_port();
    ASSERT_EQ(plain % 2, 1);
    ASSERT_EQ(secure % 2, 0);

    struct Row {
        std::int64_t port;
        const char* use_tls;
        const char* connected;     // debug event once up, or nullptr
        const char* failure_tail;  // the error after "127.0.0.1:{port}: ", or nullptr
    };
    const Row rows[] = {
        {plain, "false", "auth connected (plaintext)", nullptr},
        {secure, "true", "auth connected (TLS)", nullptr},
        {-2, "true", nullptr, "invalid port value"},
        {70000, "true", nullptr, "invalid port value"},
        {70001, "false", nullptr, "invalid port value"},
    };
    build_tree();
    socket->set_trust_anchors(TestTrustAnchors::builtin_plus(tls.ca.certificate()));
    std::size_t sessions = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        DebugRecorder debug;
        out->clear();
        const std::string addr = "127.0.0.1:" + std::to_string(row.port);
        ASSERT_TRUE(call(*socket, "connect_auth", {engine::String("127.0.0.1"), row.port}).error.ok());
        ASSERT_TRUE(debug.wait_for("connecting to auth server"));
        EXPECT_TRUE(has_event(debug, "connecting to auth server", "use_tls", row.use_tls));
        EXPECT_TRUE(has_event(debug, "connecting to auth server", "addr", addr));
        if (row.connected) {
            EXPECT_TRUE(debug.wait_for(row.connected));
            ++sessions;
            EXPECT_TRUE(wait_ready_sessions(servers->account(), sessions));
            EXPECT_THAT(out->errors(), testing::IsEmpty());
        } else {
            const std::string expected = "Auth connection failed: " + addr + ": " + row.failure_tail;
            EXPECT_TRUE(pump_until([&] { return error_contains(expected); })) << testing::PrintToString(out->errors());
            EXPECT_EQ(world->last_connection_error, addr + ": " + row.failure_tail);
            EXPECT_FALSE(world->auth_connected);
        }
    }
    // The failed ports reached no server at all.
    EXPECT_EQ(servers->account().log().accepted(), sessions);
}

TEST_F(SocketConnectionTest, ConnectingBeforeTheReadyStepAbortsAndChangesNothing) {
    auto* lone = make<VxNetworkSocket>("NetworkSocket");
    for (const char* method : {"connect_auth", "connect_game"}) {
        SCOPED_TRACE(method);
        out->clear();
        call(*lone, method, {engine::String("127.0.0.1"), std::int64_t{2125}});
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], testing::HasSubstr(std::string("VxNetworkSocket::") + method + ": runtime not ready"));
    }
    EXPECT_FALSE(lone->has_auth_channel());
    EXPECT_FALSE(lone->has_game_channel());
    EXPECT_FALSE(lone->world_handle());
    call(*lone, "send_auth", {engine::PackedByteArray{1, 2, 3}});
    call(*lone, "send_game", {engine::PackedByteArray{1, 2, 3}});
    EXPECT_EQ(lone->traffic_window(), TrafficWindow());
    // Its frames run the statistics steps only, and nothing fails.
    engine::call_virtual(*lone, "_process", &VxNetworkSocket::_process, 0.5);
    EXPECT_THAT(out->errors(), testing::SizeIs(1));
}

TEST_F(SocketConnectionTest, ASecondAccountConnectionEndsTheFirstAndDiscardsItsFrames) {
    start_servers();
    build_tree();
    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 1));
    const servers::SessionId first = servers->account().log().sessions()[0].id;
    // A reply that arrives but is not taken before the replacement.
    servers->account().send(first, {AccountResponse::LoginFailed{"stale"}});
    ASSERT_TRUE(wait_until([&] { return socket->queued_auth_frames() == 1; }));

    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 2));
    EXPECT_TRUE(servers->account().log().wait_ended(first, kWait));
    pump_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(warning_contains("login failed: stale"));
    EXPECT_TRUE(world->pending_hangar_result.is_empty());
    // The replaced connection's end is not the live one's.
    EXPECT_FALSE(warning_contains("Auth server disconnected"));
    EXPECT_FALSE(world->auth_lost);
    EXPECT_EQ(servers->account().log().open_count(), 1u);
}

TEST_F(SocketConnectionTest, WithoutTheGameBridgeTheSocketStillSendsAndTheOldBridgeKeepsItsConnection) {
    start_servers();
    // No world: no zone log-in on the connected events, only the test's frames.
    build_tree({.world = false});
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(wait_ready_zone_sessions(1));
    const servers::SessionId first = servers->zone().log().sessions()[0].id;

    tree->get_root()->remove_child(game_bridge);
    DebugRecorder debug;
    socket->connect_game("127.0.0.1", servers->zone_port());
    EXPECT_TRUE(debug.contains("GameBridge autoload not found in scene tree"));
    ASSERT_TRUE(wait_ready_zone_sessions(2));
    const servers::SessionId second = servers->zone().log().sessions()[1].id;

    socket->send_game(ClientMsg(ClientMsg::TimeSyncRequest{7}).serialize().value());
    ASSERT_TRUE(servers->zone().log().wait_arrivals(1, kWait));
    EXPECT_EQ(servers->zone().log().arrivals()[0].session, second);
    pump_for(std::chrono::milliseconds(100));
    // The bridge outside the tree still holds the first connection's sender.
    EXPECT_TRUE(servers->zone().log().session(first)->open());
    game_bridge->send(ClientMsg::TimeSyncRequest{8});
    ASSERT_TRUE(servers->zone().log().wait_arrivals(2, kWait));
    EXPECT_EQ(servers->zone().log().arrivals()[1].session, first);
    // Freeing that bridge lets the first connection end.
    game_bridge->free();
    game_bridge = nullptr;
    EXPECT_TRUE(servers->zone().log().wait_ended(first, kWait));
}

TEST_F(SocketConnectionTest, RawSendsAreCountedOnlyWithASender) {
    start_servers();
    build_tree();
    // No connection yet: nothing counted.
    socket->send_auth({1, 2, 3});
    socket->send_game({1, 2, 3});
    socket->send_client_msg(ClientMsg::TimeSyncRequest{1});
    EXPECT_EQ(socket->traffic_window(), TrafficWindow());

    // An empty frame is one message of 0 bytes, and reaches the server.
    socket->connect_game("127.0.0.1", servers->zone_port());
    socket->send_game({});
    EXPECT_EQ(socket->traffic_window().tx_messages, 1u);
    EXPECT_EQ(socket->traffic_window().tx_bytes, 0u);
    ASSERT_TRUE(servers->zone().log().wait_arrivals(1, kWait));
    EXPECT_TRUE(servers->zone().log().arrivals()[0].bytes.empty());

    // After disconnect_game nothing is counted; twice is harmless.
    socket->disconnect_game();
    socket->disconnect_game();
    EXPECT_FALSE(game_bridge->is_wired());
    socket->send_game({4, 5});
    socket->send_client_msg(ClientMsg::TimeSyncRequest{1});
    EXPECT_EQ(socket->traffic_window().tx_messages, 1u);

    // After a failed connection the sends are counted and go nowhere.
    socket->connect_auth("127.0.0.1", closed_port() | 1);
    ASSERT_TRUE(pump_until([&] { return error_contains("Auth connection failed: "); }));
    const TrafficWindow before = socket->traffic_window();
    socket->send_auth({1, 2, 3});
    EXPECT_EQ(socket->traffic_window().tx_messages, before.tx_messages + 1);
    EXPECT_EQ(socket->traffic_window().tx_bytes, before.tx_bytes + 3);
}

TEST_F(SocketConnectionTest, FramesFoldTheBridgeCountersAndTheFlushes) {
    start_servers();
    build_tree({.world = false});
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(wait_ready_zone_sessions(1));
    game_bridge->send(ClientMsg::TimeSyncRequest{1});
    const std::uint64_t bridge_bytes = game_bridge->sent_bytes();
    socket->send_game({9, 9});
    ASSERT_TRUE(servers->zone().log().wait_arrivals(2, kWait));
    frame();
    EXPECT_EQ(game_bridge->sent_messages(), 0u);
    EXPECT_EQ(socket->traffic_window().tx_messages, 2u);
    EXPECT_EQ(socket->traffic_window().tx_bytes, bridge_bytes + 2);
    // The flush is counted once the write has completed, which may be just
    // after the server has the bytes.
    EXPECT_TRUE(pump_until([&] { return socket->traffic_window().flushes >= 1; }));
    // A second later the rates show it, and the window starts again.
    pump_until([&] { return socket->tx_pps() > 0.0; });
    EXPECT_GT(socket->tx_kbps(), 0.0);
    EXPECT_GT(socket->tx_fps(), 0.0);
    EXPECT_GE(socket->tx_batch_avg(), 1.0);
}

}  // namespace
}  // namespace vx::test
