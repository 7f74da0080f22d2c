/*
 * Runs the account and zone connection tasks against a scripted local server and checks the
 * statuses, error texts and debug events they produce. A Kind row holds what differs between the
 * two tasks, so most cases are written once and looped over both. TaskHarness starts a task and
 * collects its statuses, a TestServer handler plays the peer, and a DebugRecorder is created
 * before the start so that it catches the first event. Closing the outbound side is how a test
 * ends a healthy connection. The last test wires the channels itself, because it needs a status
 * receiver that is already gone.
 */
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/net/debug_recorder.hpp"
#include "support/net/test_server.hpp"
#include "support/net/task_harness.hpp"

namespace vx {
namespace {

using test::Bytes;
using test::DebugRecorder;
using test::TaskHarness;
using test::TestConnection;
using test::TestServer;

// The account task without TLS and the zone task run the same steps; every
// case here runs against both.
struct Kind {
    const char* name;
    bool auth;
    SocketStatus connected;
    SocketStatus disconnected;
    // A function rather than a value, because the failed status carries the address and error of
    // the case at hand.
    std::function<SocketStatus(std::string)> failed;
    const char* connecting;
    const char* connected_text;
    // This and version_failed are patterns whose {} is filled with the case's error text.
    const char* connect_failed;
    const char* version_failed;
};

const Kind kKinds[] = {
    {"auth", true, {SocketStatus::AuthConnected{}}, {SocketStatus::AuthDisconnected{}},
     [](std::string text) { return SocketStatus{SocketStatus::AuthFailed{std::move(text)}}; },
     "connecting to auth server", "auth connected (plaintext)", "auth connect failed: {}",
     "auth version handshake failed: {}"},
    {"game", false, {SocketStatus::GameConnected{}}, {SocketStatus::GameDisconnected{}},
     [](std::string text) { return SocketStatus{SocketStatus::GameFailed{std::move(text)}}; },
     "connecting to zone server", "game connected", "game connect failed: {}", "game version handshake failed: {}"},
};

void start(TaskHarness& task, const Kind& kind, const std::string& addr) {
    if (kind.auth) {
        // The last argument turns TLS off, which the start event later shows as use_tls "false".
        task.start_auth(addr, "127.0.0.1", false);
    } else {
        task.start_game(addr);
    }
}

// The pattern must contain {}, since replace throws when find returns npos. "game connect failed:
// {}" with "Connection refused" becomes "game connect failed: Connection refused".
std::string fill(std::string pattern, const std::string& value) {
    return pattern.replace(pattern.find("{}"), 2, value);
}

// Returns a pointer into the event, so the event must outlive its use; null means there is no
// field of that name.
const DebugField* field(const DebugEvent& event, std::string_view name) {
    for (const auto& f : event.fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// A server that answers the version with `reply` and then either closes or
// stays until the client goes.
TestServer::Handler answer_version(Bytes reply, bool then_close) {
    // Captured by value, because the handler runs after this function has returned.
    return [reply, then_close](TestConnection& c) {
        EXPECT_TRUE(c.read_client_version());
        if (!reply.empty()) c.write(reply);
        // Without this wait the handler returns and the connection ends, which the client sees as
        // an early eof if the two version bytes are not complete.
        if (!then_close) c.wait_for_close();
    };
}

TEST(ConnectionTask, VersionExchange) {
    struct Case {
        const char* name;
        TestServer::Handler server;
        std::string error;  // empty: the version is accepted
    };
    const Case cases[] = {
        {"0.1 accepted", answer_version({0, 1}, false), ""},
        {"0.2 refused", answer_version({0, 2}, false), "protocol version mismatch: local 0.1 != peer 0.2"},
        {"1.1 refused", answer_version({1, 1}, false), "protocol version mismatch: local 0.1 != peer 1.1"},
        {"one byte then close", answer_version({0}, true), "version read failed: early eof"},
        {"close without a reply", answer_version({}, true), "version read failed: early eof"},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            DebugRecorder debug;
            TestServer server(c.server);
            TaskHarness task;
            start(task, kind, server.addr());
            if (c.error.empty()) {
                ASSERT_EQ(task.next_status(), kind.connected);
                // The server waits for the client to leave, so the task has to be ended from this
                // side or the next call would have nothing to wait for.
                task.close_outbound();
                // The list covers the whole run, including the connected status that next_status
                // has already taken.
                EXPECT_EQ(task.statuses_until_end(), (std::vector{kind.connected, kind.disconnected}));
                EXPECT_TRUE(debug.contains(kind.connected_text));
            } else {
                // A failed handshake reports one status only, with no connected or disconnected
                // around it. The status text starts with the address, while the debug message
                // holds just the error.
                EXPECT_EQ(task.statuses_until_end(), (std::vector{kind.failed(server.addr() + ": " + c.error)}));
                EXPECT_TRUE(debug.contains(fill(kind.version_failed, c.error)));
                EXPECT_FALSE(debug.contains(kind.connected_text));
            }
            EXPECT_TRUE(task.ended());
        }
    }
}

TEST(ConnectionTask, ConnectFailures) {
    // A port nobody listens on: a server that is gone again.
    std::string refused_addr;
    {
        TestServer gone([](TestConnection&) {});
        refused_addr = gone.addr();
    }
    struct Case {
        std::string addr;
        std::string error;
    };
    // Without a colon the whole address is invalid; with one, only the port is at fault: negative,
    // one above the 65535 maximum, or empty.
    const Case cases[] = {
        {refused_addr, "Connection refused"},
        {"127.0.0.1", "invalid socket address"},
        {"127.0.0.1:-2", "invalid port value"},
        {"127.0.0.1:65536", "invalid port value"},
        {"127.0.0.1:", "invalid port value"},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.addr);
            DebugRecorder debug;
            TaskHarness task;
            start(task, kind, c.addr);
            EXPECT_EQ(task.statuses_until_end(), (std::vector{kind.failed(c.addr + ": " + c.error)}));
            const auto events = debug.events();
            // Just the start and the failure are logged. The assertion also guards the indexing
            // below.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].message, kind.connecting);
            EXPECT_EQ(events[1].message, fill(kind.connect_failed, c.error));
            EXPECT_EQ(events[1].level, DebugLevel::kError);
            ASSERT_NE(field(events[1], "addr"), nullptr);
            EXPECT_EQ(field(events[1], "addr")->value, c.addr);
        }
    }
}

TEST(ConnectionTask, StartEventsNameTheAddressAndTheTlsChoice) {
    TestServer server(answer_version({0, 1}, false));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        DebugRecorder debug;
        TaskHarness task;
        start(task, kind, server.addr());
        ASSERT_EQ(task.next_status(), kind.connected);
        task.close_outbound();
        task.statuses_until_end();

        const auto events = debug.events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].message, kind.connecting);
        EXPECT_EQ(events[0].level, DebugLevel::kInfo);
        ASSERT_NE(field(events[0], "addr"), nullptr);
        EXPECT_EQ(field(events[0], "addr")->value, server.addr());
        if (kind.auth) {
            ASSERT_NE(field(events[0], "use_tls"), nullptr);
            EXPECT_EQ(field(events[0], "use_tls")->value, "false");
        } else {
            // The zone task has no TLS choice to report, so addr is its only field.
            EXPECT_EQ(events[0].fields.size(), 1u);
        }
        EXPECT_EQ(events[1].message, kind.connected_text);
        // Ending because every outbound sender went leaves no event of its own.
        EXPECT_EQ(events.size(), 2u);
    }
}

TEST(ConnectionTask, AClosedStatusChannelDoesNotStopTheTask) {
    TestServer server([](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        c.write_frame(Bytes{9});
        c.wait_for_close();
    });
    auto [status_tx, status_rx] = make_channel<SocketStatus>();
    auto [out_tx, out_rx] = make_channel<FrameBuffer>();
    auto [in_tx, in_rx] = make_channel<FrameBuffer>();
    // Dropped before the spawn, so even the task's first status finds no receiver.
    status_rx = Receiver<SocketStatus>();  // the socket node is gone
    AsyncRuntime runtime(2);
    runtime.spawn(run_game_connection(server.addr(), std::move(status_tx), std::move(out_rx), std::move(in_tx),
                                      std::make_shared<WireStats>()));
    std::optional<FrameBuffer> frame;
    // The predicate stores the frame as it polls, because try_recv removes it from the queue and a
    // second call would not find it.
    EXPECT_TRUE(test::wait_until([&] { return (frame = in_rx.try_recv()).has_value(); }));
    EXPECT_EQ(frame, FrameBuffer(Bytes{9}));
    // Dropping the last outbound sender ends the task, which closes the connection and lets the
    // server's handler return.
    out_tx = Sender<FrameBuffer>();
    EXPECT_TRUE(server.wait_finished(1));
}

}  // namespace
}  // namespace vx
