// The world's queued requests as the socket sends them: one client message
// per request, the zone log-in through the game bridge, the connect request,
// and nothing kept for a connection that is not there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using Cmd = WorldCommand;
using Msg = ClientMsg;

class SocketOutboxTest : public SocketTest {
protected:
    void SetUp() override {
        SocketTest::SetUp();
        servers::LoopbackOptions options;
        options.profile.token_policy = servers::TokenPolicy::kAnyToken;
        // The log-in is left unanswered, so joining brings no zone reply that would mix with the
        // frames a test sends itself.
        options.profile.on_zone<ClientMsg::ZoneLogin>(
            [](const servers::RequestContext&, const ClientMsg&) { return servers::HandlerReply<ServerMsg>::ignore(); });
        start_servers(std::move(options));
        build_tree();
    }
    // Connected to the zone server, with the automatic zone log-in arrived.
    void join() {
        socket->connect_game("127.0.0.1", servers->zone_port());
        ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
        // Waiting for the log-in here gives tests a settled arrival count; otherwise it could land
        // among the messages they check.
        ASSERT_TRUE(servers->zone().log().wait_arrivals(1, kWait));
    }
};

TEST_F(SocketOutboxTest, EveryRequestKindBecomesItsMessage) {
    join();
    // Owner tag 3, owner id 1, seq 1.
    const std::uint64_t station = (1ull << 20) + (1ull << 2) + 3;
    // The same id as `station`, field by field: 1048576 + 4 + 3 = 1048583, with the tag in the low
    // two bits, the owner id from bit 2 and the sequence from bit 20. The two checks below confirm
    // the owner half before the trade rows rely on it.
    const BaseId unpacked{IdOwner::from_tag(3, 1), 1};
    ASSERT_EQ(unpacked.owner.tag(), 3);
    ASSERT_EQ(unpacked.owner.id(), 1u);
    struct Row {
        Cmd command;
        Msg expected;
    };
    // Some rows are more than a copy: an empty dock name becomes nullopt, ShipChange swaps its
    // fields and gains a 0, Position gains an empty last field, and the trade rows turn the packed
    // station into a BaseId.
    const std::vector<Row> rows = {
        {{Cmd::ZoneLogin{"token-1"}}, Msg::ZoneLogin{"token-1"}},
        {{Cmd::BuyShip{"human_hornet", 2}}, Msg::HangarBuyShip{"human_hornet", 2}},
        {{Cmd::SellShip{1}}, Msg::HangarSellShip{1}},
        {{Cmd::SwapSlot{3}}, Msg::HangarSelectSlot{3}},
        {{Cmd::Docked{"Loopback Starbase", 100001}}, Msg::TrackerDocked{100001, std::string("Loopback Starbase")}},
        {{Cmd::Docked{"", 100001}}, Msg::TrackerDocked{100001, std::nullopt}},
        {{Cmd::Undocked{100001, 1.5f, 2.5f, 0.25f, 40.0f}}, Msg::TrackerUndocked{100001, 1.5f, 2.5f, 0.25f, 40.0f}},
        {{Cmd::Position{100001, 10.0f, 20.0f, 1.0f, 55.0f, "UL", "s", 123456, 3.0f, 4.0f, 9}},
         Msg::Position{100001, 10.0f, 20.0f, 1.0f, 55.0f, "UL", "s", 123456, 3.0f, 4.0f, 9, {}}},
        {{Cmd::TeamChange{100001, 2}}, Msg::TrackerTeamChange{100001, 2}},
        {{Cmd::ShipChange{"human_scout", 100001}}, Msg::TrackerShipChange{100001, "human_scout", 0}},
        {{Cmd::BuyModule{"gun", "gun1"}}, Msg::BuyModule{"gun", "gun1"}},
        {{Cmd::SellModule{"shield", "shield2"}}, Msg::SellModule{"shield", "shield2"}},
        {{Cmd::EquipModule{1, "gun", 2, "gun3"}}, Msg::EquipModule{1, "gun", 2, "gun3"}},
        {{Cmd::UnequipModule{0, "turret", 1}}, Msg::UnequipModule{0, "turret", 1}},
        {{Cmd::TradePrices{station}}, Msg::TradeRequestPrices{unpacked}},
        {{Cmd::TradeBuy{station, "ore", 5}}, Msg::TradeBuy{unpacked, "ore", 5}},
        {{Cmd::TradeSell{station, "ore", 6}}, Msg::TradeSell{unpacked, "ore", 6}},
    };
    // The log already holds the automatic log-in, so the rows' messages are found from this offset
    // on.
    const std::size_t before = servers->zone().log().arrivals().size();
    // Everything is queued before a single frame, so the test also shows that one frame empties
    // the whole outbox and keeps its order; row i must be arrival before + i.
    for (const Row& row : rows) world->queue_command(row.command);
    frame();
    EXPECT_TRUE(world->outbox.empty());
    ASSERT_TRUE(servers->zone().log().wait_arrivals(before + rows.size(), kWait));
    const auto arrivals = servers->zone().log().arrivals();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].command.kind());
        // An arrival may hold no decoded message, so this must pass before the next line
        // dereferences it.
        ASSERT_TRUE(arrivals[before + i].message);
        EXPECT_EQ(arrivals[before + i].message->value, rows[i].expected.value)
            << arrivals[before + i].message->to_text();
    }
}

TEST_F(SocketOutboxTest, ConnectRequestsOpenANewZoneConnectionAndDropTheOldFrames) {
    join();
    const servers::SessionId first = servers->zone().log().sessions()[0].id;
    // Frames of the first connection that arrive but are not taken yet.
    servers->zone().send_payloads(first, {{0xFF}, {0xFF}});
    // wait_until is used rather than pump_until because a frame would take the two queued
    // payloads, and the test needs them still waiting when the connection is replaced.
    ASSERT_TRUE(wait_until([&] { return socket->queued_game_frames() == 2; }));
    world->queue_command({Cmd::ConnectGame{"127.0.0.1", servers->zone_port()}});
    frame();
    // Had the old payloads been handed over, each would have raised this warning and been counted
    // in rx_frames.
    EXPECT_FALSE(warning_contains("failed to deserialize ServerMsg"));
    EXPECT_EQ(socket->traffic_window().rx_frames, 0u);
    EXPECT_TRUE(servers->zone().log().wait_ended(first, kWait));
    // The log spans both connections: one log-in from join and one sent automatically on the new
    // connection make 2.
    ASSERT_TRUE(pump_until([&] { return received<Msg::ZoneLogin>(servers->zone().log()).size() == 2; }));
}

// The requests are queued before any zone connection exists. One frame must still empty the outbox
// without counting a send, so nothing is left to go out on a later connection.
TEST_F(SocketOutboxTest, RequestsWithoutAZoneConnectionAreDropped) {
    world->queue_command({Cmd::TradeBuy{5, "ore", 1}});
    world->queue_command({Cmd::ZoneLogin{"lost"}});
    world->queue_command({Cmd::SwapSlot{1}});
    // The world is found by the first connect; the account server will do.
    socket->connect_auth("127.0.0.1", servers->account_port());
    frame();
    EXPECT_TRUE(world->outbox.empty());
    EXPECT_EQ(socket->traffic_window().tx_messages, 0u);

    // Joining later sends only the new log-in.
    join();
    // Gives a wrongly kept request time to arrive before the exact count is checked.
    pump_for(std::chrono::milliseconds(100));
    const auto arrivals = servers->zone().log().arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Msg::ZoneLogin>(arrivals[0].message->value));
}

TEST_F(SocketOutboxTest, WithoutTheGameBridgeTheZoneLogInIsLost) {
    tree->get_root()->remove_child(game_bridge);
    // Once removed, the bridge no longer belongs to the tree, so the test frees it and clears the
    // fixture's pointer.
    game_bridge->free();
    game_bridge = nullptr;
    socket->connect_game("127.0.0.1", servers->zone_port());
    ASSERT_TRUE(pump_until([&] { return world->game_connected; }));
    // The connected event has been handled by now; the extra frames leave time for a log-in sent
    // by some other path to show up. The loss is also silent: no error is printed.
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(servers->zone().log().arrivals().empty());
    EXPECT_THAT(out->errors(), testing::IsEmpty());
}

}  // namespace
}  // namespace vx::test
