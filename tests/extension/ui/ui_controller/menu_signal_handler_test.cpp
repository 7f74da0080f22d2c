/*
 * Calls the menu handler's slots by name with the arguments a menu signal would carry, then checks
 * what was written into the world and what was sent through the bridge. The fixture keeps the
 * receiving end of the bridge's channel, so each request is decoded from its serialized bytes.
 * World fields show only the latest call, while requests pile up in call order until they are
 * read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "core/protocol/account_request.hpp"
#include "engine/os/random_number_generator.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/ui/ui_controller/menu_signal_handler.hpp"
#include "extension/world/signup_email.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace uitest {
namespace {

class MenuSignalTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = add_autoload<vx::VxWorld>("World");
        bridge = add_autoload<vx::VxAuthBridge>("AuthBridge");
        // The bridge owns the sending half and the fixture the receiving half, so requests end up
        // here and need no server.
        auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
        bridge->set_sender(std::move(tx));
        frames = std::move(rx);
        handler = add_autoload<vx::MenuSignalHandler>("MenuSignalHandler");
        // Tests expect these values in the world after a call, which shows that the handler copies
        // its own settings there.
        handler->game_host = "zone.example";
        handler->game_port = 2201;
        handler->zone_id = 321;
        frame();
    }

    // Empties the channel, so a second call returns only what was sent in between. A frame that
    // fails to decode fails the test and is left out, so check the size before indexing.
    std::vector<vx::AccountRequest> requests() {
        std::vector<vx::AccountRequest> list;
        for (const auto& f : frames.drain()) {
            auto decoded = vx::AccountRequest::deserialize(f.bytes());
            EXPECT_TRUE(decoded.ok());
            if (decoded.ok()) list.push_back(std::move(decoded.value()));
        }
        return list;
    }

    vx::VxWorld* world = nullptr;
    vx::VxAuthBridge* bridge = nullptr;
    vx::MenuSignalHandler* handler = nullptr;
    vx::Receiver<vx::FrameBuffer> frames;
};

// Upper-casing here can lengthen a name: the ß becomes SS, so 11 typed characters are stored as
// 12. The request keeps the typed spelling.
TEST_F(MenuSignalTest, LogInStoresTheNameUpperCasedAndSendsItAsTyped) {
    // Set beforehand so that the false below proves the log-in clears it, as after an earlier
    // guest press.
    world->direct_zone_token = true;
    handler->call("_on_login_requested", engine::String("jörg straße"), engine::String("pw"));
    EXPECT_EQ(world->username, "JÖRG STRASSE");
    EXPECT_EQ(world->password, "pw");
    EXPECT_EQ(world->game_host, "zone.example");
    EXPECT_EQ(world->game_port, 2201);
    EXPECT_FALSE(world->register_then_login);
    EXPECT_FALSE(world->direct_zone_token);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    const auto* login = std::get_if<vx::AccountRequest::Login>(&sent[0].value);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->username, "jörg straße");
    EXPECT_EQ(login->password, "pw");
}

// The log-in must come second: it has to clear the flag that the sign-up has just set.
TEST_F(MenuSignalTest, SignUpTurnsAutoLoginOnAndALaterLogInOff) {
    handler->call("_on_signup_requested", engine::String("ann"), engine::String("pw"), engine::String("a@b.c"));
    EXPECT_EQ(world->username, "ANN");
    EXPECT_TRUE(world->register_then_login);
    EXPECT_FALSE(world->direct_zone_token);
    handler->call("_on_login_requested", engine::String("ann"), engine::String("pw"));
    EXPECT_FALSE(world->register_then_login);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    const auto* signup = std::get_if<vx::AccountRequest::Signup>(&sent[0].value);
    ASSERT_NE(signup, nullptr);
    EXPECT_EQ(signup->username, "ann");
    EXPECT_EQ(signup->email, "a@b.c");
}

TEST_F(MenuSignalTest, EachGuestPressDrawsANewNameWithTheGuestPassword) {
    // A fixed seed makes the engine's random draws repeat from run to run, so the names cannot
    // coincide just now and then.
    engine::seed(99);
    handler->guest_password = "configured";
    handler->call("_on_guest_login_requested");
    const std::string first = world->username;
    handler->call("_on_guest_login_requested");
    const std::string second = world->username;
    EXPECT_NE(first, second);
    // The first digit is never zero, which gives the range GUEST10000 to GUEST99999.
    const std::regex guest("GUEST[1-9][0-9]{4}");
    EXPECT_TRUE(std::regex_match(first, guest)) << first;
    EXPECT_TRUE(std::regex_match(second, guest)) << second;
    EXPECT_EQ(world->password, "configured");
    // A guest picks no row, so the zone comes from the handler's own setting. Both flags are set
    // here, whereas a typed sign-up sets only the first.
    EXPECT_EQ(world->zone_id, 321);
    EXPECT_TRUE(world->register_then_login);
    EXPECT_TRUE(world->direct_zone_token);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* signup = std::get_if<vx::AccountRequest::Signup>(&sent[i].value);
        ASSERT_NE(signup, nullptr);
        EXPECT_EQ(signup->username, i == 0 ? first : second);
        EXPECT_EQ(signup->password, "configured");
        EXPECT_EQ(signup->email, "test@example.invalid");
    }
    EXPECT_STREQ(vx::kAutoSignupEmail, "test@example.invalid");
    EXPECT_STREQ(vx::kDefaultGuestPassword, "trolk");
}

TEST_F(MenuSignalTest, ZoneJoinWritesTheZoneAndAsksForAToken) {
    handler->call("_on_zone_join_requested", std::int64_t{77});
    EXPECT_EQ(world->zone_id, 77);
    EXPECT_EQ(world->game_host, "zone.example");
    EXPECT_EQ(world->game_port, 2201);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    const auto* token = std::get_if<vx::AccountRequest::RequestZoneToken>(&sent[0].value);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->zone_id, 77u);
}

// Each half removes one partner and checks that the other still gets its part of the work. Errors
// are checked once at the end and cover both halves.
TEST_F(MenuSignalTest, AMissingWorldAndAMissingBridgeAreIndependent) {
    world->free();
    handler->call("_on_login_requested", engine::String("a"), engine::String("b"));
    EXPECT_EQ(requests().size(), 1u);

    // The handler has to find this second world under the same name; a pointer kept from the first
    // would be dangling.
    world = add_autoload<vx::VxWorld>("World");
    bridge->free();
    handler->call("_on_zone_join_requested", std::int64_t{5});
    EXPECT_EQ(world->zone_id, 5);
    EXPECT_TRUE(out->errors().empty());
}

}  // namespace
}  // namespace uitest
