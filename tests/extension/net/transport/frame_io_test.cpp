/*
 * Runs the connection task against a local test server and checks how frames cross in both
 * directions and how a connection ends. Each test scripts the server in a lambda that runs
 * alongside the test body, so its results come back through atomics that the body polls or reads
 * once the server has finished. On the client side, frames go in with send() and come out with
 * next_frame(), and close_outbound() lets the task end while the server keeps the connection open.
 * Every test expects the statuses connected, then disconnected, even after a read or send error.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "extension/net/transport/frame_format.hpp"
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

// A connection that came up ends with this pair whatever ended it; tests that care about the cause
// look at the debug events.
const std::vector<SocketStatus> kConnectedThenDisconnected{{SocketStatus::GameConnected{}},
                                                           {SocketStatus::GameDisconnected{}}};

// Byte i is seed + 7 * i modulo 256, so frames of the same size but different seeds differ from
// the first byte.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

TEST(FrameIo, BytesRightAfterTheVersionReplyAreTheFirstFrame) {
    TestServer server([](TestConnection& c) {
        EXPECT_TRUE(c.read_client_version());
        // One write holds the version reply 0, 1, then a frame of length 3 and one of length 0.
        // The client can therefore receive frame bytes in the same read as the reply, and must
        // pass them on to the decoder instead of dropping them.
        c.write(Bytes{0, 1, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0});
        c.wait_for_close();
    });
    TaskHarness task;
    task.start_game(server.addr());
    EXPECT_EQ(task.next_frame(), FrameBuffer(Bytes{'a', 'b', 'c'}));
    const auto empty = task.next_frame();
    // An absent value would mean that no frame came, which is not the same as a frame without
    // bytes.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty()) << "a length of 0 arrives as an empty frame";
    task.close_outbound();
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
}

TEST(FrameIo, AnEmptyOutboundFrameIsFourZeroBytes) {
    std::atomic<bool> got{false};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        // If the empty frame were skipped, these four bytes would be 0, 0, 0, 1, the length of the
        // next frame.
        EXPECT_EQ(c.read_exact(4), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(c.read_exact(5), (Bytes{0, 0, 0, 1, 42}));
        got = true;
        c.wait_for_close();
    });
    TaskHarness task;
    // Both frames are queued before the task starts and wait in the channel until the version
    // exchange is done.
    task.send({});
    task.send({42});
    task.start_game(server.addr());
    EXPECT_TRUE(test::wait_until([&] { return got.load(); }));
    task.close_outbound();
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
}

TEST(FrameIo, FramesOfExactlyTheCapPassBothWays) {
    const Bytes big = pattern(kMaxFramePayload, 3);
    std::atomic<bool> server_got{false};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        // The server writes first and reads afterwards, while the client takes this frame before
        // it sends its own, so two huge writes never wait on each other.
        c.write_frame(big);
        const auto frame = c.read_frame();
        EXPECT_TRUE(frame && *frame == big);
        server_got = true;
        c.wait_for_close();
    });
    TaskHarness task;
    task.start_game(server.addr());
    const auto frame = task.next_frame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, FrameBuffer(big));
    task.send(big);
    // Close only after the server has the whole frame, so that the ending cannot cut it short.
    EXPECT_TRUE(test::wait_until([&] { return server_got.load(); }));
    task.close_outbound();
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
}

// How the server ends the inbound side, and what the client makes of it.
TEST(FrameIo, InboundEndings) {
    struct Case {
        const char* name;
        std::function<void(TestConnection&)> script;
        std::size_t frames_before;
        DebugLevel level;
        std::string event;
    };
    // Each script ends the inbound side in its own way. frames_before is the number of whole
    // frames that must still be delivered; level and event describe the last debug event.
    const Case cases[] = {
        {"clean close between frames",
         [](TestConnection& c) {
             c.write_frame(Bytes{1});
             c.close();
         },
         1, DebugLevel::kInfo, "server disconnected"},
        {"close inside a frame",
         [](TestConnection& c) {
             c.write_frame(Bytes{1});
             // The header promises 10 bytes and 3 follow, so the stream ends with 7 missing.
             c.write_frame_header(10);
             c.write(Bytes{1, 2, 3});
             c.close();
         },
         1, DebugLevel::kWarning, "read error: bytes remaining on stream"},
        {"close inside a header",
         [](TestConnection& c) {
             // Two of the four length bytes: no length is known yet, but the stream still ends
             // with bytes that belong to no whole frame.
             c.write(Bytes{0, 0});
             c.close();
         },
         0, DebugLevel::kWarning, "read error: bytes remaining on stream"},
        // Only the header is sent and the connection stays open: the client
        // must end it from the header alone, not wait for a payload.
        {"a length one over the cap",
         [](TestConnection& c) {
             c.write_frame_header(kMaxFramePayload + 1);
             EXPECT_TRUE(c.wait_for_close());
         },
         0, DebugLevel::kWarning, "read error: frame size too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case, made before the task starts, so the last event below belongs
        // to this case.
        DebugRecorder debug;
        TestServer server([&](TestConnection& connection) {
            EXPECT_TRUE(connection.accept_version());
            c.script(connection);
        });
        TaskHarness task;
        task.start_game(server.addr());
        // The outbound sender stays: the server's side alone ends the loop.
        EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
        // Frames received before the end stay queued and can be read after the task is over.
        for (std::size_t i = 0; i < c.frames_before; ++i) EXPECT_TRUE(task.next_frame().has_value());
        // No waiting is needed here: the task has ended, so nothing more can arrive.
        EXPECT_FALSE(task.next_frame(std::chrono::milliseconds(0)).has_value());
        const auto events = debug.events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().message, c.event);
        EXPECT_EQ(events.back().level, c.level);
        // For the oversized length this also shows that the server saw the client close, since its
        // script waits for that.
        EXPECT_TRUE(server.wait_finished(1));
    }
}

// The frames are queued and the channel closed before the task starts, so
// the first batch is exactly those frames; the count is read once the task
// has ended and every flush has been counted.
TEST(FrameIo, ThreeQueuedFramesGoOutInOneFlush) {
    std::atomic<int> frames{0};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        while (c.read_frame()) ++frames;
    });
    TaskHarness task;
    task.send({1});
    task.send({2, 2});
    task.send({3, 3, 3});
    task.close_outbound();
    task.start_game(server.addr());
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
    // The server counts until the connection closes, so its script must be over before the count
    // is compared.
    EXPECT_TRUE(server.wait_finished(1));
    EXPECT_EQ(frames, 3);
    // Flushing after each frame would make this 3.
    EXPECT_EQ(task.stats().take_flushes(), 1u);
}

TEST(FrameIo, BatchesLargerThanTheBufferAreWrittenOutCompletelyAndInOrder) {
    // Payloads of 1000 to 1049 bytes make 51225 bytes, and with 50 headers 51425 go over the wire.
    constexpr int kFrames = 50;
    std::atomic<int> in_order{0};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        for (int i = 0; i < kFrames; ++i) {
            const auto frame = c.read_frame();
            // Size and seed both depend on the position, so a frame that is lost, damaged or out
            // of place is not counted.
            if (frame && *frame == pattern(1000 + i, static_cast<std::uint8_t>(i))) ++in_order;
        }
        c.wait_for_close();
    });
    TaskHarness task;
    for (int i = 0; i < kFrames; ++i) task.send(pattern(1000 + i, static_cast<std::uint8_t>(i)));
    // With everything queued and the channel closed before the start, the writer finds all frames
    // waiting, which the flush count below depends on.
    task.close_outbound();
    task.start_game(server.addr());
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
    EXPECT_TRUE(server.wait_finished(1));
    EXPECT_EQ(in_order, kFrames);
    EXPECT_EQ(task.stats().take_flushes(), 1u) << "the early writes of a big batch are not flushes";
}

TEST(FrameIo, AnOversizedOutboundFrameEndsTheConnectionAndNothingBehindItIsSent) {
    std::atomic<int> frames{0};
    std::atomic<bool> closed{false};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        while (c.read_frame()) ++frames;
        closed = true;
    });
    DebugRecorder debug;
    TaskHarness task;
    task.start_game(server.addr());
    task.send({1});
    // The first frame must have arrived before the oversized one is queued; otherwise the two
    // could share a batch, and the count would depend on how that batch is handled.
    ASSERT_TRUE(test::wait_until([&] { return frames == 1; }));
    task.send(Bytes(kMaxFramePayload + 1));
    task.send({2});
    // The outbound side is not closed by the test: the refused frame alone has to end the
    // connection.
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
    // The flag is set after the server's read loop, so from here on the count is final and a late
    // second frame would have been seen.
    EXPECT_TRUE(test::wait_until([&] { return closed.load(); }));
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(debug.contains("send failed"));
}

TEST(FrameIo, ADroppedInboundReceiverDropsFramesButKeepsTheConnection) {
    std::atomic<bool> reply_sent{false};
    std::atomic<bool> server_got{false};
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        const auto first = c.read_frame();  // the client is up and its receiver gone
        EXPECT_TRUE(first.has_value());
        c.write_frame(Bytes{1});
        c.write_frame(Bytes{2});
        reply_sent = true;
        const auto second = c.read_frame();
        server_got = second.has_value();
        c.wait_for_close();
    });
    DebugRecorder debug;
    TaskHarness task;
    // Dropped before the start, so not one inbound frame can find a receiver.
    task.drop_inbound();
    task.start_game(server.addr());
    task.send({7});
    // One message for each of the two replies: waiting for both proves that the drops happened
    // before the next frame is sent.
    ASSERT_TRUE(test::wait_until([&] {
        const auto messages = debug.messages();
        return std::count(messages.begin(), messages.end(),
                          "inbound channel send failed (receiver dropped): channel closed") == 2;
    }));
    // The server reads this only if the connection outlived both drops.
    task.send({8});
    EXPECT_TRUE(test::wait_until([&] { return server_got.load(); })) << "the connection is still up";
    task.close_outbound();
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
}

TEST(FrameIo, ATaskWhoseSendersAreGoneBeforeItConnectsStillConnectsThenEnds) {
    TestServer server([](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        EXPECT_TRUE(c.wait_for_close());
    });
    TaskHarness task;
    task.close_outbound();  // replaced while still connecting
    task.start_game(server.addr());
    // The outbound channel is closed from the beginning, yet the task must finish the version
    // exchange and report connected before it ends.
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
    EXPECT_TRUE(server.wait_finished(1));
}

TEST(FrameIo, NoEventCarriesPayloadBytes) {
    // The marker takes three paths: an inbound frame that is dropped, an inbound frame cut off
    // after 14 of its 100 bytes, and an outbound frame.
    const std::string marker = "PAYLOAD-MARKER";
    const Bytes secret(marker.begin(), marker.end());
    TestServer server([&](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        c.write_frame(secret);  // dropped: the receiver is gone
        c.write_frame_header(100);
        c.write(secret);  // cut short
        c.close();
    });
    DebugRecorder debug;
    TaskHarness task;
    task.drop_inbound();
    task.send(secret);
    task.start_game(server.addr());
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
    for (const auto& event : debug.events()) {
        EXPECT_EQ(event.message.find(marker), std::string::npos) << event.message;
        // Field values are searched as well, since a payload could be logged there while the
        // message stays plain.
        for (const auto& f : event.fields) EXPECT_EQ(f.value.find(marker), std::string::npos) << f.name;
    }
}

}  // namespace
}  // namespace vx
