/*
 * Follows a player from stored credentials to a queued game connection by calling the world's
 * handlers in place of the auth server. What the world sends goes through the auth bridge into a
 * channel whose receiving end the fixture keeps, so the tests judge it as decoded requests. What
 * stays in the world is read from its fields and its outbox. The last cases cover server errors
 * and time sync replies.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/protocol/account_request.hpp"
#include "engine/os/time.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::AccountRequest;
using vx::VxWorld;
using worldtest::WorldTest;

// A world with the account bridge autoloaded beside it, the bridge's frames
// read back as decoded requests.
class SessionTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = add_autoload<VxWorld>("World");
        bridge = add_autoload<vx::VxAuthBridge>("AuthBridge");
        auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
        bridge->set_sender(std::move(tx));
        frames = std::move(rx);
    }
    // Draining empties the channel, so each call returns just the requests made since the previous
    // one, and an empty result means nothing new was sent. A frame that fails to decode is
    // reported and skipped.
    std::vector<AccountRequest> sent() {
        std::vector<AccountRequest> requests;
        for (const vx::FrameBuffer& frame : frames.drain()) {
            auto decoded = AccountRequest::deserialize(frame.bytes());
            EXPECT_TRUE(decoded.ok());
            if (decoded.ok()) requests.push_back(std::move(decoded.value()));
        }
        return requests;
    }
    VxWorld* world = nullptr;
    vx::VxAuthBridge* bridge = nullptr;
    vx::Receiver<vx::FrameBuffer> frames;
};

// Upper-casing works on letters, not bytes: ß becomes SS, so the stored name is one letter longer.
// The password stays as typed, and the player id is still -1 because no login has happened.
TEST_F(SessionTest, CredentialsAreStoredWithTheNameUpperCased) {
    world->set_auth_credentials("straße pilot", "Secret", 7, "10.0.0.1", 2300);
    EXPECT_EQ(world->username, "STRASSE PILOT");
    EXPECT_EQ(world->password, "Secret");
    EXPECT_EQ(world->zone_id, 7);
    EXPECT_EQ(world->game_host, "10.0.0.1");
    EXPECT_EQ(world->game_port, 2300);
    EXPECT_EQ(world->get_local_player_id(), -1);
}

// A connect clears auth_lost even when it sends nothing. With the flag and a name set,
// on_auth_connected sends the signup and login_after_register the login; with the flag off the
// same two calls send nothing, although the name is still there.
TEST_F(SessionTest, TheAutomaticSignUpAndLogInNeedTheFlagAndAName) {
    world->auth_lost = true;
    world->register_then_login = true;
    world->on_auth_connected();  // no name yet
    EXPECT_FALSE(world->auth_lost);
    EXPECT_TRUE(sent().empty());

    world->username = "PILOT";
    world->password = "pw";
    world->on_auth_connected();
    world->login_after_register();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    const auto* signup = std::get_if<AccountRequest::Signup>(&requests[0].value);
    ASSERT_NE(signup, nullptr);
    EXPECT_EQ(signup->email, "test@example.invalid");
    EXPECT_NE(std::get_if<AccountRequest::Login>(&requests[1].value), nullptr);

    world->register_then_login = false;
    world->on_auth_connected();
    world->login_after_register();
    EXPECT_TRUE(sent().empty());
    // The password never reaches the output.
    for (const auto& record : out->records()) EXPECT_EQ(record.message.find("pw"), std::string::npos);
}

TEST_F(SessionTest, ApplyLoginFillsTheHangarAndAsksForTheZone) {
    // Both lists are filled for slot 1, which the account leaves without a ship, to show that the
    // login does not wipe them along with it.
    world->hangar_specials[1] = {"flare"};
    world->hangar_cargo[1] = {{"food", 2}};
    vx::PlayerAccount account;
    account.funds = 12345;
    account.selected_ship = 2;
    const auto scout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    account.ships = {scout, std::nullopt, scout, scout};  // the fourth is ignored
    account.capital_ship = scout;
    world->direct_zone_token = true;
    world->zone_id = 200;
    world->apply_login(100001, account, 99);
    EXPECT_EQ(world->funds, 12345);
    EXPECT_EQ(world->selected_slot, 2);
    EXPECT_EQ(world->hangar_ship_def_at(0), "human_scout");
    EXPECT_EQ(world->hangar_ship_def_at(1), "");
    EXPECT_EQ(world->hangar_ship_def_at(2), "human_scout");
    EXPECT_EQ(world->hangar_ship_def_at(3), "human_scout");
    EXPECT_EQ(world->hangar_guns[0], scout.guns);
    EXPECT_EQ(world->hangar_special_at(1, 0), "flare");  // specials and cargo stay
    EXPECT_EQ(world->hangar_cargo_qty(1, "food"), 2);
    EXPECT_TRUE(world->login_done);
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    const auto* token = std::get_if<AccountRequest::RequestZoneToken>(&requests[0].value);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->zone_id, 200u);

    // The flag chooses the step after login: a token for the stored zone directly, or the zone
    // list first.
    world->direct_zone_token = false;
    world->apply_login(100001, account, 99);
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(std::get_if<AccountRequest::RequestZoneList>(&requests[0].value), nullptr);
}

// Host and port must be set before the token arrives, since the connect command is built from
// them. Reading the token leaves it in place, while taking the last error empties it. One pending
// result is kept, so the second error replaces the first.
TEST_F(SessionTest, ZoneTokenQueuesTheConnectAndServerErrorsArePending) {
    world->game_host = "127.0.0.1";
    world->game_port = 2201;
    world->on_zone_token("tok", 201);
    EXPECT_EQ(world->get_auth_token(), "tok");
    EXPECT_EQ(world->get_auth_token(), "tok");
    EXPECT_EQ(world->zone_id, 201);
    EXPECT_EQ(world->take_outbox(),
              (std::vector<vx::WorldCommand>{{vx::WorldCommand::ConnectGame{"127.0.0.1", 2201}}}));

    world->on_server_error("CannotSellLastShip");
    world->on_server_error("NotEnoughFunds");
    EXPECT_EQ(out->prints(), (std::vector<std::string>{"[SERVER ERROR] CannotSellLastShip",
                                                      "[SERVER ERROR] NotEnoughFunds"}));
    EXPECT_EQ(world->pending_hangar_result, (vx::HangarResult{vx::HangarResult::ServerError{"NotEnoughFunds"}}));
    EXPECT_EQ(world->take_last_server_error(), "NotEnoughFunds");
    EXPECT_EQ(world->take_last_server_error(), "");
}

// The test does not hand the clock to the world, so each call has to find it: the first drops the
// reply, the second reaches the clock added in between. It reads 1040 ms by then, 40 ms after the
// 1000 in the reply.
TEST_F(SessionTest, TimeSyncRepliesReachTheClockWhenThereIsOne) {
    world->forward_time_sync(1000, 5000);  // no clock: nothing, silently
    auto* clock = add_autoload<vx::VxClockSync>("ClockSync");
    engine::Time::get_singleton()->use_manual_clock(1040 * 1000);
    world->forward_time_sync(1000, 6000);
    EXPECT_NE(clock->median_offset(), 0);
    EXPECT_TRUE(out->warnings().empty());
}

}  // namespace
