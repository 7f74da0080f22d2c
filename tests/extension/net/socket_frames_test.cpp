// The socket's per-frame hand-over of inbound frames: counting, decoding
// and dispatch in arrival order, account frames first; frame-to-frame
// timing of the zone connect; frames that never wait for the network.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;
namespace version_reply = servers::version_reply;

class SocketFramesTest : public SocketTest {};

TEST_F(SocketFramesTest, UndecodableFramesAreWarnedCountedAndDroppedAccountFirst) {
    servers::LoopbackOptions options;
    options.profile.token_policy = servers::TokenPolicy::kAnyToken;
    start_servers(std::move(options));
    build_tree();
    socket->connect_auth("127.0.0.1", servers->account_port());
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 1));
    ASSERT_TRUE(wait_ready_zone_sessions(1));
    frame();
    pump_until([&] { return socket->traffic_window().seconds == 0.0f; });
    out->clear();

    // Unknown tags, and one good reply between the account ones.
    const std::vector<std::uint8_t> good = AccountResponse(AccountResponse::LoginFailed{"R"}).serialize();
    servers->zone().send_payloads(servers->zone().log().sessions()[0].id, {{0x7F}, {0x7E, 1}, {0x7D, 1, 2}});
    servers->account().send_payloads(servers->account().log().sessions()[0].id, {{0x7F}, good, {0x7E, 1}});
    ASSERT_TRUE(wait_until([&] { return socket->queued_auth_frames() == 3 && socket->queued_game_frames() == 3; }));
    const TrafficWindow before = socket->traffic_window();
    frame();
    const std::vector<std::string> warnings = out->warnings();
    ASSERT_EQ(warnings.size(), 6u) << testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], testing::StartsWith("failed to deserialize AccountResponse (1 bytes): "));
    EXPECT_THAT(warnings[1], testing::StartsWith("failed to deserialize AccountResponse (2 bytes): "));
    EXPECT_EQ(warnings[2], "login failed: R");
    EXPECT_THAT(warnings[3], testing::StartsWith("failed to deserialize ServerMsg (1 bytes): "));
    EXPECT_THAT(warnings[4], testing::StartsWith("failed to deserialize ServerMsg (2 bytes): "));
    EXPECT_THAT(warnings[5], testing::StartsWith("failed to deserialize ServerMsg (3 bytes): "));
    EXPECT_EQ(socket->traffic_window().rx_frames, before.rx_frames + 6);
    EXPECT_EQ(socket->traffic_window().rx_bytes, before.rx_bytes + 6 + 3 + good.size());
    EXPECT_EQ(world->pending_hangar_result, HangarResult(HangarResult::LoginFailed{"R"}));

    // A second later the undecodable frames show in the received rates.
    ASSERT_TRUE(pump_until([&] { return socket->rx_pps() > 0.0; }));
    EXPECT_GT(socket->rx_kbps(), 0.0);
}

TEST_F(SocketFramesTest, AZoneTokenOpensTheZoneConnectionOnTheNextFrame) {
    start_servers();
    build_tree();
    world->game_host = "127.0.0.1";
    world->game_port = servers->zone_port();
    socket->connect_auth("127.0.0.1", servers->account_port());
    ASSERT_TRUE(wait_ready_sessions(servers->account(), 1));
    servers->account().send(servers->account().log().sessions()[0].id, {AccountResponse::ZoneToken{"tok", 200}});
    ASSERT_TRUE(pump_until([&] { return world->zone_token == "tok"; }));
    // Frame N handled the token: the connect is queued, not made.
    EXPECT_FALSE(socket->has_game_channel());
    EXPECT_EQ(world->outbox.size(), 1u);
    frame();
    EXPECT_TRUE(socket->has_game_channel());
    EXPECT_TRUE(world->outbox.empty());
    ASSERT_TRUE(servers->zone().log().wait_accepted(1, kWait));
}

TEST_F(SocketFramesTest, FramesNeverWaitForSilentOrStalledServers) {
    servers::LoopbackOptions options;
    options.profile.next_account_versions = {version_reply::Silent{}};
    options.profile.token_policy = servers::TokenPolicy::kAnyToken;
    start_servers(std::move(options));
    build_tree();
    socket->connect_auth("127.0.0.1", servers->account_port());
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(wait_ready_zone_sessions(1));
    servers->zone().stop_reading(servers->zone().log().sessions()[0].id);
    const engine::PackedByteArray payload(1024, 0x42);
    for (int i = 0; i < 10'000; ++i) socket->send_game(payload);

    using Clock = std::chrono::steady_clock;
    auto longest = Clock::duration::zero();
    for (int i = 0; i < 300; ++i) {
        const auto start = Clock::now();
        frame();
        longest = std::max(longest, Clock::now() - start);
        if (i % 30 == 0) socket->send_game(payload);
    }
    // A frame that waited on the network would block for good, so the
    // bound only has to stay clear of a loaded machine's slowest frame.
    EXPECT_LT(longest, 5s);
    // Letting go of the zone connection ends it although the server reads nothing.
    DebugRecorder debug;
    socket->disconnect_game();
    ASSERT_TRUE(pump_until([&] { return warning_contains("Game server disconnected"); }, 10s));
}

}  // namespace
}  // namespace vx::test
