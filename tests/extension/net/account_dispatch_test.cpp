// What each account-server reply does to the world, through the socket's
// dispatch, with the account bridge wired to a channel the test reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using Reply = AccountResponse;
using Request = AccountRequest;

// Each test builds replies by hand and passes them to the static dispatch with a handle to the
// fixture's world. The effects are then read from three places: the world's own fields, its outbox
// of commands, and the requests that reached the channel behind the account bridge.
class AccountDispatchTest : public SocketTest {
protected:
    void SetUp() override {
        SocketTest::SetUp();
        build_tree();
        // The bridge gets a clone, so the fixture's own sender stays usable and keeps the channel
        // open.
        auth_bridge->set_sender(requests.tx.clone());
        handle = world;
    }
    void dispatch(Reply reply) { VxNetworkSocket::dispatch_account_response(handle, std::move(reply)); }
    // The requests the world sent through the account bridge since last asked.
    std::vector<Request> sent() {
        // Taking the frames empties the queue, so each call covers just one step of a test. A
        // frame that fails to decode is reported and left out of the result.
        std::vector<Request> out;
        for (const Bytes& frame : requests.frames()) {
            auto decoded = Request::deserialize(frame);
            EXPECT_TRUE(decoded.ok());
            if (decoded.ok()) out.push_back(std::move(*decoded));
        }
        return out;
    }

    OutboundChannel requests;
    // Points at the fixture's world; the last test passes an empty handle instead.
    engine::Handle<VxWorld> handle;
};

TEST_F(AccountDispatchTest, LogInAsksForTheZoneListOrForATokenByTheDirectFlag) {
    PlayerAccount account;
    account.funds = 1234;
    // Both passes share one world, so the first pass's request must be drained before the second
    // one counts its own.
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        world->direct_zone_token = direct;
        // The direct request carries this zone id, 201, which comes from the world and not from
        // the reply.
        world->zone_id = 201;
        dispatch(Reply::LoginOk{100001, account, 55});
        EXPECT_EQ(world->funds, 1234);
        EXPECT_EQ(world->session_timestamp, 55u);
        EXPECT_TRUE(world->login_done);
        const std::vector<Request> requests_sent = sent();
        ASSERT_EQ(requests_sent.size(), 1u);
        if (direct) {
            EXPECT_EQ(requests_sent[0], Request(Request::RequestZoneToken{201}));
        } else {
            EXPECT_EQ(requests_sent[0], Request(Request::RequestZoneList{}));
        }
    }
}

TEST_F(AccountDispatchTest, SignUpAnswersLogInOnlyAfterTheAutomaticSignUp) {
    // The world keeps these for the automatic log-in. The request below shows the name in upper
    // case and the password unchanged.
    world->set_auth_credentials("pilot", "pw", 200, "127.0.0.1", 2200);
    for (bool automatic : {false, true}) {
        // A name that already exists is treated like a fresh account: with the flag set, both lead
        // to a log-in with the stored credentials.
        for (Reply reply : {Reply(Reply::AccountCreated{}), Reply(Reply::NameExists{})}) {
            SCOPED_TRACE(std::string(reply.name()) + (automatic ? " automatic" : " manual"));
            // Set before every reply, so no pass relies on what an earlier reply left in the flag.
            world->register_then_login = automatic;
            dispatch(reply);
            const std::vector<Request> requests_sent = sent();
            if (automatic) {
                ASSERT_EQ(requests_sent.size(), 1u);
                EXPECT_EQ(requests_sent[0], Request(Request::Login{"PILOT", "pw"}));
            } else {
                EXPECT_TRUE(requests_sent.empty());
            }
        }
    }
}

TEST_F(AccountDispatchTest, RepliesThatBecomeThePendingEvent) {
    struct Row {
        Reply reply;
        HangarResult pending;
        // What number() gives for the pending result.
        int code;
    };
    const Row rows[] = {
        {Reply::LoginFailed{"R"}, HangarResult::LoginFailed{"R"}, 8},
        {Reply::PasswordChanged{}, HangarResult::PasswordChanged{}, 4},
        {Reply::PasswordChangeFailed{}, HangarResult::PasswordChangeFailed{}, 5},
        {Reply::Banned{"3 days"}, HangarResult::Banned{"3 days"}, 3},
        {Reply::ZoneTokenDenied{"full"}, HangarResult::ZoneJoinDenied{"full"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply.name());
        // Emptied first, or a reply that sets nothing could pass on the result of the row before.
        world->pending_hangar_result = HangarResult();
        dispatch(row.reply);
        EXPECT_EQ(world->pending_hangar_result, row.pending);
        EXPECT_EQ(world->pending_hangar_result.number(), row.code);
    }
    // The output is not cleared between rows, so this covers the whole table: of these replies,
    // only the failed log-in prints a warning.
    EXPECT_THAT(out->warnings(), testing::ElementsAre("login failed: R"));

    // The later of two events in one frame is the one pending.
    dispatch(Reply::PasswordChanged{});
    dispatch(Reply::Banned{"forever"});
    EXPECT_EQ(world->pending_hangar_result, HangarResult(HangarResult::Banned{"forever"}));
}

TEST_F(AccountDispatchTest, ZoneListsAndTokens) {
    dispatch(Reply::ZoneList{});
    // An empty list is still a list, distinct from having received none. The test must stop here
    // if it is absent, since the next line looks inside it.
    ASSERT_TRUE(world->zone_list);
    EXPECT_TRUE(world->zone_list->empty());
    ZoneEntry zone;
    zone.zone_id = 7;
    dispatch(Reply::ZoneList{{zone, zone}});
    // Entries are not merged by id: two with zone id 7 both stay.
    EXPECT_EQ(world->zone_list->size(), 2u);

    // The token reply carries no address, so the connect command takes host and port from the
    // world.
    world->game_host = "zone.example";
    world->game_port = 2301;
    dispatch(Reply::ZoneToken{"tok", 7});
    EXPECT_EQ(world->zone_token, "tok");
    EXPECT_EQ(world->zone_id, 7);
    // The match is on the whole outbox, so the two zone lists queued no command.
    EXPECT_THAT(world->outbox, testing::ElementsAre(WorldCommand{WorldCommand::ConnectGame{"zone.example", 2301}}));
}

TEST_F(AccountDispatchTest, UnhandledRepliesChangeNothingAndShowNoToken) {
    // Has to exist before the replies are dispatched, as it collects their debug messages.
    DebugRecorder debug;
    const Reply rows[] = {
        Reply::ForgotPasswordSent{1}, Reply::SaveOk{2}, Reply::Leaderboard{"kills", {}},
        Reply::TransferFundsOk{1, 2, 3}, Reply::TransferFundsFailed{"no"}, Reply::AddBountyOk{1, 2, 3},
        Reply::AddBountyFailed{"no"}, Reply::SquadInfo{"sq", {}, std::nullopt, std::nullopt, {}},
        Reply::SquadActionOk{"join"}, Reply::SquadActionFailed{"join", "no"}, Reply::SquadBaseLocateOk{},
        Reply::SquadBaseNotFound{"sq"}, Reply::ZoneTokenValid{}, Reply::ZoneTokenInvalid{"secret-token"},
        Reply::RelayBroadcast{{1, 2}}, Reply::RegisterZoneOk{}, Reply::RegisterZoneDenied{"no"},
    };
    // A value that none of the replies carries, so a reply that wrote to the funds would show.
    world->funds = 99;
    for (const Reply& reply : rows) dispatch(reply);
    EXPECT_EQ(world->funds, 99);
    EXPECT_TRUE(world->pending_hangar_result.is_empty());
    EXPECT_FALSE(world->zone_list);
    EXPECT_TRUE(world->outbox.empty());
    EXPECT_TRUE(sent().empty());
    EXPECT_THAT(out->records(), testing::IsEmpty());

    const std::vector<std::string> messages = debug.messages();
    // One message per reply, in dispatch order. The loop uses the same index for both lists, so it
    // must not run on a different count.
    ASSERT_EQ(messages.size(), std::size(rows));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(messages[i].rfind("unhandled AccountResponse: " + std::string(rows[i].name()), 0), 0u) << messages[i];
        EXPECT_EQ(messages[i].find("secret-token"), std::string::npos);
    }
    // Row 13, counted from 0, is the invalid token. Its 12 characters appear only as a length.
    EXPECT_EQ(messages[13], "unhandled AccountResponse: ZoneTokenInvalid { zone_token: <12 bytes> }");
}

TEST_F(AccountDispatchTest, WithoutAWorldOnlyTheLogInFailureIsPrinted) {
    const engine::Handle<VxWorld> none;
    VxNetworkSocket::dispatch_account_response(none, Reply::LoginFailed{"R"});
    VxNetworkSocket::dispatch_account_response(none, Reply::ZoneToken{"tok", 1});
    VxNetworkSocket::dispatch_account_response(none, Reply::AccountCreated{});
    EXPECT_THAT(out->warnings(), testing::ElementsAre("login failed: R"));
    // The fixture's world exists, but the empty handle does not lead to it, so it stays untouched.
    EXPECT_TRUE(world->pending_hangar_result.is_empty());
    EXPECT_TRUE(world->outbox.empty());
}

}  // namespace
}  // namespace vx::test
