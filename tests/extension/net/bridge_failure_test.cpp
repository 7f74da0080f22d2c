// How the bridges fail: unwired, on a closed channel, with a message too big
// for a frame, with calls the binding refuses, and while already borrowed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/borrow_guard.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/frame_format.hpp"
#include "net_node_fixture.hpp"

namespace vx::test {
namespace {

using engine::CallError;
using testing::ElementsAre;
using testing::IsEmpty;

// A chat message whose encoding is `size` bytes: tag, channel, a four-byte
// length and the text.
std::string chat_text_for_encoding_of(std::size_t size) { return std::string(size - 6, 'x'); }

// Both bridges start without a sender, and each test decides when to wire them. The far ends of
// the two channels stay in the fixture, so a test can count the frames that arrived or drop a
// receiver to close a channel.
class BridgeFailureTest : public NetNodeTest {
protected:
    void SetUp() override {
        NetNodeTest::SetUp();
        game = make<VxGameBridge>("GameBridge");
        auth = make<VxAuthBridge>("AuthBridge");
    }
    // Moves both senders out of the fixture, so it works once per test. A test that needs another
    // sender makes its own channel.
    void wire() {
        game->set_sender(std::move(game_out.tx));
        auth->set_sender(std::move(auth_out.tx));
    }

    OutboundChannel game_out;
    OutboundChannel auth_out;
    VxGameBridge* game = nullptr;
    VxAuthBridge* auth = nullptr;
};

TEST_F(BridgeFailureTest, UnwiredBridgesDoNothingAtAll) {
    call(*game, "send_chat_global", {"hello"});
    call(*game, "send_position_inactive", {});
    // The direct C++ send is as silent as the bound calls when no sender is set.
    game->send(ClientMsg::TimeSyncRequest{5});
    call(*auth, "request_zone_list", {});
    auth->login("a", "b");
    // Even a message too big for a frame: it is never encoded.
    game->send_zone_login(std::string(kMaxFramePayload + 1, 't'));
    EXPECT_TRUE(out->records().empty());
    EXPECT_EQ(game->sent_bytes(), 0u);
    EXPECT_EQ(game->sent_messages(), 0u);

    // Unwiring with an empty sender, after a wired send, behaves the same.
    wire();
    call(*game, "send_position_inactive", {});
    game->set_sender(Sender<FrameBuffer>());
    call(*game, "send_position_inactive", {});
    // Only the wired send arrived. The count it left stays at 1, since unwiring neither resets the
    // counters nor lets the later call add to them.
    EXPECT_EQ(game_out.frames().size(), 1u);
    EXPECT_EQ(game->sent_messages(), 1u);
    EXPECT_TRUE(out->records().empty());
}

TEST_F(BridgeFailureTest, ClosedChannelWarnsOncePerCall) {
    wire();
    game_out.rx = Receiver<FrameBuffer>();  // the connection task has ended
    auth_out.rx = Receiver<FrameBuffer>();
    call(*game, "send_chat_global", {"hi"});           // 5 bytes
    call(*game, "send_jump_drive", {1.0, 2.0});        // 9 bytes
    call(*auth, "request_zone_list", {});
    auth->signup("a", "b", "c");
    // Both bridges stay wired after a failed send, so the second call on each warns again instead
    // of falling silent.
    EXPECT_THAT(out->warnings(), ElementsAre("game_bridge: channel closed, message dropped",
                                             "game_bridge: channel closed, message dropped",
                                             "auth_bridge: channel closed, message dropped",
                                             "auth_bridge: channel closed, message dropped"));
    EXPECT_THAT(out->errors(), IsEmpty());
    // The game bridge counts what it handed on, delivered or not.
    GameBridgeCounters counters = game->take_counters();
    // The chat is tag, channel, length and two letters, 5 bytes; the jump is a tag and two 4-byte
    // floats, 9 bytes.
    EXPECT_EQ(counters.sent_bytes, 14u);
    EXPECT_EQ(counters.sent_messages, 2u);
    // Taking the counters also sets them back to zero.
    EXPECT_EQ(game->sent_bytes(), 0u);
}

TEST_F(BridgeFailureTest, MessagesBeyondTheFrameLimitAreRefused) {
    wire();
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* prefix;
    };
    // The limit is 8388608, so the encoding is 8388609 bytes and the text 8388603. A length of
    // that size needs four bytes, which with tag and channel makes the 6 that the helper
    // subtracts.
    const std::string one_byte_over = chat_text_for_encoding_of(kMaxFramePayload + 1);
    // The text alone fills the whole limit, so the tag and the length push either log-in over it.
    const std::string huge(kMaxFramePayload, 't');
    const Case cases[] = {
        {"chat one byte over", [&] { call(*game, "send_chat_global", {one_byte_over}); },
         "game_bridge: serialize failed: "},
        {"zone log-in", [&] { game->send_zone_login(huge); }, "game_bridge: serialize failed: "},
        {"account log-in", [&] { auth->login("pilot", huge); }, "auth_bridge: serialize failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below belongs to one call.
        out->clear();
        c.send();
        ASSERT_EQ(out->warnings().size(), 1u);
        const std::string warning = out->warnings()[0];
        EXPECT_THAT(warning, testing::StartsWith(c.prefix));
        EXPECT_THAT(warning, testing::HasSubstr("8388608"));  // the limit
        EXPECT_THAT(game_out.frames(), IsEmpty());
        EXPECT_THAT(auth_out.frames(), IsEmpty());
        // A message that cannot be encoded is not counted, unlike one that was encoded and then
        // met a closed channel.
        EXPECT_EQ(game->sent_messages(), 0u);
        EXPECT_EQ(game->sent_bytes(), 0u);
    }

    // A message of exactly the limit is a valid frame and goes out.
    out->clear();
    call(*game, "send_chat_global", {chat_text_for_encoding_of(kMaxFramePayload)});
    std::vector<Bytes> frames = game_out.frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), kMaxFramePayload);
    // The limit itself is allowed, and the count is that of the payload alone.
    EXPECT_EQ(game->sent_bytes(), kMaxFramePayload);
    EXPECT_TRUE(out->records().empty());
}

TEST_F(BridgeFailureTest, TheBindingRefusesBadCallsBeforeTheMethodRuns) {
    // Wired on purpose: with a sender in place, the empty channels at the end show that the
    // methods never ran, and not merely that there was nowhere to send.
    wire();
    struct Case {
        engine::Object* target;
        const char* method;
        std::vector<engine::Variant> args;
        CallError::Kind kind;
    };
    // Counts are checked as well as types, and nothing is converted to fit: the text "1" is no
    // float, 2.0 is no int although it is whole, and a plain array and a packed one do not stand
    // in for each other.
    const Case cases[] = {
        {game, "send_jump_drive", {1.0}, CallError::TOO_FEW_ARGUMENTS},
        {game, "send_jump_drive", {1.0, 2.0, 3.0}, CallError::TOO_MANY_ARGUMENTS},
        {game, "send_jump_drive", {"1", 2.0}, CallError::INVALID_ARGUMENT},
        {game, "send_chat_private", {"42", "hi"}, CallError::INVALID_ARGUMENT},
        {game, "send_tracker_team_change", {1, 2.5}, CallError::INVALID_ARGUMENT},
        {game, "send_flare_retarget", {1, engine::Array()}, CallError::INVALID_ARGUMENT},
        {game, "send_position", {1, 1.0, 2.0, 3.0, 4.0, "", "", 5, 6.0, 7.0, 0, engine::PackedInt64Array{}},
         CallError::INVALID_ARGUMENT},
        {auth, "add_bounty", {1}, CallError::TOO_FEW_ARGUMENTS},
        {auth, "transfer_funds", {1, 2.0}, CallError::INVALID_ARGUMENT},
        {auth, "squad_create", {"name", 7}, CallError::INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        out->clear();
        CallResult r = call(*c.target, c.method, c.args);
        // The caller gets the error kind back, while the message is printed as well.
        EXPECT_EQ(r.error.kind, c.kind) << r.error.message;
        // Reported once, naming the class and the method.
        EXPECT_THAT(out->errors(),
                    ElementsAre(testing::StartsWith(c.target->get_class().str() + "::" + c.method + ": ")));
    }
    EXPECT_THAT(game_out.frames(), IsEmpty());
    EXPECT_THAT(auth_out.frames(), IsEmpty());
    EXPECT_EQ(game->sent_messages(), 0u);
}

TEST_F(BridgeFailureTest, ACallWhileBorrowedIsRefused) {
    wire();
    {
        // The guards hold both objects until the end of this block. The block must close before
        // the last call, or that call would be refused too.
        auto borrowed_game = engine::borrow_mut(*game);
        auto borrowed_auth = engine::borrow_mut(*auth);
        CallResult g = call(*game, "send_chat_global", {"hi"});
        CallResult a = call(*auth, "squad_leave", {});
        EXPECT_EQ(g.error.kind, CallError::INSTANCE_BUSY);
        EXPECT_EQ(a.error.kind, CallError::INSTANCE_BUSY);
    }
    // One error for each refused call, with nothing queued or counted.
    EXPECT_EQ(out->errors().size(), 2u);
    EXPECT_THAT(game_out.frames(), IsEmpty());
    EXPECT_THAT(auth_out.frames(), IsEmpty());
    EXPECT_EQ(game->sent_messages(), 0u);

    // Free again, the same call goes out.
    EXPECT_TRUE(call(*game, "send_chat_global", {"hi"}).error.ok());
    EXPECT_EQ(game_out.frames().size(), 1u);
}

TEST_F(BridgeFailureTest, ReplacingTheSenderLetsTheOldChannelClose) {
    wire();
    // Declared in the test because the fixture's own game sender has already been moved away.
    OutboundChannel next;
    game->set_sender(std::move(next.tx));
    // The bridge held the old channel's only sender.
    EXPECT_TRUE(game_out.rx.is_closed());
    call(*game, "send_position_inactive", {});
    // The bridge works on with the new sender; 0x01 is the whole payload of an inactive position.
    EXPECT_THAT(next.frames(), ElementsAre(Bytes{0x01}));
}

}  // namespace
}  // namespace vx::test
