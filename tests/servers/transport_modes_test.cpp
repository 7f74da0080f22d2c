/*
 * Drives a client against loopback servers whose replies are scripted and checks what arrives at
 * the client's end. A table of cases covers the version exchange and the frame loop: each case
 * queues a version reply, waits until the server has read the client's version, acts on that
 * session, then compares statuses, frames and debug text. The remaining tests cover a silent
 * server, a version reply released early, the encoding of the message alternatives and handlers
 * installed per request type. The server log is the meeting point, since it supplies session ids
 * and tells the test when a step has happened on the server.
 */
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "extension/net/transport/frame_format.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/protocol_client.hpp"
#include "support/net/debug_recorder.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using servers::LoopbackOptions;
using servers::LoopbackServers;
using servers::SessionId;
using servers::VersionMode;
namespace vr = servers::version_reply;
using Bytes = std::vector<std::uint8_t>;

// Makes a payload whose bytes differ by position, so lost or shifted data shows up in a
// comparison. The sum wraps at 256: with seed 3 the bytes start 3, 10, 17, and index 37 gives 3 +
// 259 = 262, stored as 6. As 7 is odd, the pattern repeats only after 256 bytes.
Bytes filled(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// What the server does to one session, seen from the client's connection
// task: its statuses, its debug events and the frames it hands on.
struct ModeCase {
    const char* name = "";
    // The reply queued for the zone connection; a case that leaves it out gets the normal version
    // answer.
    VersionMode version = vr::Normal{};
    // Runs once the server has logged the client's version; empty means the server does nothing
    // more to the session.
    std::function<void(LoopbackServers&, SessionId)> act = {};
    // The failure text after "addr: ", or none for a connection.
    std::optional<std::string> failure = {};
    // Payloads the client must receive, in this order. They are compared only after a successful
    // connection, so failure cases leave them empty.
    std::vector<Bytes> frames = {};
    // A debug event that must appear (the frame loop's reason to end).
    std::optional<std::string> debug = {};
    // True when the session must end with GameDisconnected; false also demands that no extra frame
    // arrives and that the session stays open.
    bool disconnects = false;
};

std::vector<ModeCase> mode_cases() {
    // The largest payload the protocol allows; the case below that announces one byte more must be
    // refused.
    const Bytes big = filled(kMaxFramePayload, 3);
    return {
        {.name = "normal", .act = {}},
        {.name = "version_00_02", .version = vr::Bytes{0, 2},
         .failure = "protocol version mismatch: local 0.1 != peer 0.2"},
        {.name = "version_01_01", .version = vr::Bytes{1, 1},
         .failure = "protocol version mismatch: local 0.1 != peer 1.1"},
        {.name = "one_byte", .version = vr::OneByte{}, .failure = "version read failed: early eof"},
        {.name = "frame_in_version_write", .version = vr::WithFrame{{9, 8, 7}},
         .act = [](LoopbackServers& s, SessionId id) { s.zone().send_payloads(id, {{1}}); },
         .frames = {{9, 8, 7}, {1}}},
        {.name = "held_then_released",
         .version = vr::Held{},
         .act = [](LoopbackServers& s, SessionId id) { s.zone().release_version(id); }},
        {.name = "empty_frame", .act = [](LoopbackServers& s, SessionId id) { s.zone().send_payloads(id, {{}}); },
         .frames = {{}}},
        {.name = "largest_frame", .act = [big](LoopbackServers& s, SessionId id) { s.zone().send_payloads(id, {big}); },
         .frames = {big}},
        {.name = "header_over_the_cap",
         .act = [](LoopbackServers& s, SessionId id) {
             // Only a header is sent, with no payload behind it, so the client has to give up on
             // the announced length alone instead of waiting for the data.
             s.zone().send_length_header(id, static_cast<std::uint32_t>(kMaxFramePayload + 1));
         },
         .debug = "read error: frame size too big", .disconnects = true},
        {.name = "half_a_frame_then_close",
         .act = [](LoopbackServers& s, SessionId id) {
             // The header announces ten bytes and just five follow, so the close falls inside a
             // frame and the client must report leftover bytes rather than a plain disconnect.
             s.zone().send_raw(id, {0, 0, 0, 10, 1, 2, 3, 4, 5});
             s.zone().close(id);
         },
         .debug = "read error: bytes remaining on stream", .disconnects = true},
        {.name = "close_between_frames",
         .act = [](LoopbackServers& s, SessionId id) {
             // The payload goes out before the close, so the client must still deliver {4, 2} and
             // only then see the end, which here falls on a frame boundary.
             s.zone().send_payloads(id, {{4, 2}});
             s.zone().close(id);
         },
         .frames = {{4, 2}}, .debug = "server disconnected", .disconnects = true},
        {.name = "three_frames_in_one_write",
         .act = [](LoopbackServers& s, SessionId id) { s.zone().send_payloads(id, {{1}, {2, 2}, {3, 3, 3}}); },
         .frames = {{1}, {2, 2}, {3, 3, 3}}},
        {.name = "reset",
         .act = [](LoopbackServers& s, SessionId id) { s.zone().reset(id); },
         .disconnects = true},
    };
}

class TransportModes : public ::testing::TestWithParam<ModeCase> {};

// Runs one table entry from connection to end. The order of checks matters: the connection status
// comes first, then the frames, then the debug event and the disconnect that follow them.
TEST_P(TransportModes, ClientSeesWhatTheServerDoes) {
    const ModeCase& c = GetParam();
    // Created before the client starts, so that it is already recording when the connection's
    // debug events are emitted.
    test::DebugRecorder debug;
    LoopbackOptions options;
    // This list is for coming connections and holds one entry, which the single client below
    // takes.
    options.profile.next_zone_versions.push_back(c.version);
    LoopbackServers servers(std::move(options));
    test::TaskHarness client;
    client.start_game(servers.zone_addr());

    const auto& log = servers.zone().log();
    // Waiting for the client's version, not merely for the connection, gives the test a session id
    // to act on and places the action after the request has been read.
    ASSERT_TRUE(log.wait([](const auto&, const auto& sessions) { return !sessions.empty() && sessions[0].client_version; },
                         test::kWait));
    const SessionId id = log.sessions()[0].id;
    if (std::holds_alternative<vr::Held>(c.version)) {
        // Nothing until the release.
        EXPECT_FALSE(client.next_status(100ms).has_value());
    }
    if (c.act) c.act(servers, id);

    auto status = client.next_status();
    ASSERT_TRUE(status.has_value());
    if (c.failure) {
        // The failure text carries the address in front, so a one-byte reply gives the zone
        // address, then ": version read failed: early eof". No frames or disconnect follow a
        // failed connection, hence the return.
        EXPECT_EQ(*status, (SocketStatus{SocketStatus::GameFailed{servers.zone_addr() + ": " + *c.failure}}));
        return;
    }
    ASSERT_EQ(*status, SocketStatus{SocketStatus::GameConnected{}});
    for (const auto& expected : c.frames) {
        auto frame = client.next_frame();
        ASSERT_TRUE(frame.has_value());
        // Comparing sizes separately gives two readable numbers when the largest frame is cut
        // short; the content check on the next line only says true or false.
        EXPECT_EQ(frame->size(), expected.size());
        EXPECT_TRUE(*frame == FrameBuffer(expected));
    }
    if (c.debug) {
        EXPECT_TRUE(debug.wait_for(*c.debug)) << *c.debug;
    }
    if (c.disconnects) {
        // Reads on until the client's task is over, so the disconnect is checked as the final
        // status and not just as one among others.
        const auto statuses = client.statuses_until_end();
        ASSERT_TRUE(client.ended());
        EXPECT_EQ(statuses.back(), SocketStatus{SocketStatus::GameDisconnected{}});
    } else {
        // Silence can only be tested by waiting: 50 ms without a frame counts as nothing more
        // coming, and the open session shows that the server has not ended it either.
        EXPECT_FALSE(client.next_frame(50ms).has_value()) << "no extra frame";
        EXPECT_TRUE(log.session(id)->open());
    }
}

// The case name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TransportModes, ::testing::ValuesIn(mode_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransportModes, SilentServerNeverAnswersTheVersion) {
    LoopbackOptions options;
    options.profile.default_version = vr::Silent{};
    LoopbackServers servers(std::move(options));
    test::TaskHarness client;
    client.start_game(servers.zone_addr());
    // Within 200 ms the client may report neither success nor failure, as it is still waiting for
    // the version. The open session in the server's log shows that the TCP connection itself was
    // made.
    EXPECT_FALSE(client.next_status(200ms).has_value());
    EXPECT_EQ(servers.zone().log().open_count(), 1u);
}

// A test may let the held reply go as soon as the connection is accepted,
// before the client's version request is read: the reply then follows the
// request instead of the release being lost.
TEST(TransportModes, AReleaseBeforeTheVersionRequestIsKept) {
    LoopbackOptions options;
    options.profile.next_zone_versions = {vr::Held{}};
    LoopbackServers servers(std::move(options));
    // A bare socket replaces the usual client here because that one sends its version by itself,
    // while this test has to choose the moment.
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), servers.zone_port()});
    ASSERT_TRUE(servers.zone().log().wait_accepted(1, test::kWait));
    const SessionId id = servers.zone().log().sessions()[0].id;
    servers.zone().release_version(id);
    // The release has run on the server thread before the request goes.
    std::this_thread::sleep_for(50ms);
    // Guards the premise of the test: if the server already had a version at this point, the
    // release would not have come first.
    EXPECT_FALSE(servers.zone().log().session(id)->client_version.has_value());

    // Version 0.1, the same as the local version in the mismatch texts above, so a normal reply
    // echoes these two bytes.
    const std::array<std::uint8_t, 2> request{0, 1};
    asio::write(socket, asio::buffer(request));
    // Ready only once the reply has gone; the read below then cannot block.
    ASSERT_TRUE(servers.zone().log().wait([id](const auto&, const auto& sessions) {
        return !sessions.empty() && sessions[0].id == id && sessions[0].ready;
    }, test::kWait));
    std::array<std::uint8_t, 2> reply{};
    asio::read(socket, asio::buffer(reply));
    EXPECT_EQ(reply, request);
}

TEST(TransportModes, EveryMessageOfBothDirectionsEncodes) {
    // The scripting API sends any alternative: each default value of all
    // 82 zone and 27 account replies reaches the client and decodes as sent.
    LoopbackServers servers;
    test::ZoneClient zone;
    test::AccountClient account;
    test::connect_zone(zone, servers);
    test::connect_account(account, servers);
    ASSERT_TRUE(zone.connected());
    ASSERT_TRUE(account.connected());
    const SessionId zone_id = servers.zone().log().sessions()[0].id;
    const SessionId account_id = servers.account().log().sessions()[0].id;

    // The index sequence constructs alternative 0, then 1 and so on, each with its default value.
    // A new alternative therefore joins the list by itself.
    std::vector<ServerMsg> zone_messages;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (zone_messages.emplace_back(std::in_place_index<I>), ...);
    }(std::make_index_sequence<std::variant_size_v<ServerMsg::Variant>>());
    std::vector<AccountResponse> account_messages;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (account_messages.emplace_back(std::in_place_index<I>), ...);
    }(std::make_index_sequence<std::variant_size_v<AccountResponse::Variant>>());
    // These counts are meant to fail when an alternative is added or removed, so they must be
    // changed together with the protocol.
    ASSERT_EQ(zone_messages.size(), 82u);
    ASSERT_EQ(account_messages.size(), 27u);

    servers.zone().send(zone_id, zone_messages);
    servers.account().send(account_id, account_messages);
    // Messages are compared in the order they were sent, so a single lost or extra one also shifts
    // the comparisons after it.
    for (const auto& expected : zone_messages) {
        auto got = zone.next();
        ASSERT_TRUE(got.has_value()) << expected.name();
        EXPECT_EQ(*got, expected);
    }
    for (const auto& expected : account_messages) {
        auto got = account.next();
        ASSERT_TRUE(got.has_value()) << expected.name();
        EXPECT_EQ(*got, expected);
    }
}

TEST(TransportModes, ScriptedHandlersAnswerIgnoreOrHandBack) {
    LoopbackOptions options;
    // Chat gets a scripted notice after a delay; a time sync is ignored;
    // a zone login falls through to the built-in join.
    options.profile.on_zone<ClientMsg::TimeSyncRequest>(
        [](const auto&, const auto&) { return servers::HandlerReply<ServerMsg>::ignore(); });
    // Handing back to the built-in code must behave as if no handler were installed: the welcome
    // and the join below come from there.
    options.profile.on_zone<ClientMsg::ZoneLogin>(
        [](const auto&, const auto&) { return servers::HandlerReply<ServerMsg>::builtin(); });
    // The notice quotes the player id from the request context. The test compares it with the id
    // in the welcome, so it also proves that the context knows who is logged in; 0 would mean
    // nobody.
    options.profile.on_zone<ClientMsg::Chat>([](const servers::RequestContext& context, const ClientMsg&) {
        return servers::HandlerReply<ServerMsg>::answer(
            {ServerMsg::ServerNotice{"pid " + std::to_string(context.player_id.value_or(0))}, ServerMsg::HangarDone{}},
            100ms);
    });
    options.profile.on_account<AccountRequest::RequestLeaderboard>([](const auto&, const AccountRequest&) {
        return servers::HandlerReply<AccountResponse>::answer({AccountResponse::Leaderboard{"kills", {}}});
    });
    // Lets the made-up token "x" log in, so that the test needs no account for the zone.
    options.profile.token_policy = servers::TokenPolicy::kAnyToken;
    LoopbackServers servers(std::move(options));

    test::AccountClient account;
    test::connect_account(account, servers);
    account.send(AccountRequest::RequestLeaderboard{"kills"});
    auto board = account.expect<AccountResponse::Leaderboard>();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->category, "kills");

    test::ZoneClient zone;
    test::connect_zone(zone, servers);
    zone.send(ClientMsg::TimeSyncRequest{1});
    // Sent after the time sync on purpose: if the sync were answered, its reply would arrive ahead
    // of the welcome.
    zone.send(ClientMsg::ZoneLogin{"x"});
    auto welcome = zone.expect<ServerMsg::ZoneWelcome>();
    ASSERT_TRUE(welcome) << "the ignored time sync sent nothing ahead of the join";
    // Reads past the rest of the join, so that the notice is the next thing to arrive after the
    // chat line.
    ASSERT_TRUE(zone.wait_for<ServerMsg::PlayerJoined>());
    // Taken before the send, so the measured time includes the whole delay. Only a lower bound is
    // checked, which a slow machine can't break.
    const auto sent = std::chrono::steady_clock::now();
    zone.send(ClientMsg::Chat{ChatChannel{ChatChannel::Global{}}, "hi"});
    auto notice = zone.expect<ServerMsg::ServerNotice>();
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 100ms);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "pid " + std::to_string(welcome->player_id));
    EXPECT_TRUE(zone.expect<ServerMsg::HangarDone>());
}

}  // namespace
}  // namespace vx
