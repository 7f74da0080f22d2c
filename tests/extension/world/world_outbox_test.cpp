/*
 * Checks the commands that VxWorld queues when the player asks for something. A request method
 * validates its arguments and adds commands to the outbox, and take_outbox hands them over and
 * leaves it empty. Hangar and trade requests leave the local hangar, funds and selection alone,
 * while a team change is also applied locally at once. Values that don't fit their field are
 * refused with a warning, and nothing is queued.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::VxWorld;
using vx::WorldCommand;
using worldtest::WorldTest;

class OutboxTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = add_autoload<VxWorld>("World");
    }
    // Taking also empties the queue, so each comparison sees only the commands queued since the
    // previous take.
    std::vector<WorldCommand> take() { return world->take_outbox(); }
    VxWorld* world = nullptr;
};

TEST_F(OutboxTest, InstallModuleQueuesBuyEquipAndTheDisplacedSale) {
    world->hangar_guns[0] = {"gun"};
    world->hangar_shields[0] = "shield1";
    struct Row {
        const char* type;
        std::int64_t module_slot;
        const char* id;
        std::vector<WorldCommand> expected;
    };
    // The order is buy, equip, then sell what was displaced. Gun slot 1 is empty, so nothing is
    // sold there, while slot 0 gives up "gun". Shield slot 5 still displaces the single shield and
    // is passed on unchanged. The "engine" type is queued as given, with no sale because nothing
    // is found in its place.
    const std::vector<Row> rows = {
        {"gun", 1, "mass_driver",
         {{WorldCommand::BuyModule{"gun", "mass_driver"}},
          {WorldCommand::EquipModule{0, "gun", 1, "mass_driver"}}}},
        {"gun", 0, "mass_driver",
         {{WorldCommand::BuyModule{"gun", "mass_driver"}},
          {WorldCommand::EquipModule{0, "gun", 0, "mass_driver"}},
          {WorldCommand::SellModule{"gun", "gun"}}}},
        {"shield", 5, "shield2",
         {{WorldCommand::BuyModule{"shield", "shield2"}},
          {WorldCommand::EquipModule{0, "shield", 5, "shield2"}},
          {WorldCommand::SellModule{"shield", "shield1"}}}},
        {"engine", 0, "x",
         {{WorldCommand::BuyModule{"engine", "x"}}, {WorldCommand::EquipModule{0, "engine", 0, "x"}}}},
    };
    // All rows can run against one hangar because installing never alters it.
    for (const Row& row : rows) {
        world->install_module(0, row.type, row.module_slot, row.id);
        EXPECT_EQ(take(), row.expected) << row.type << " " << row.module_slot;
    }
    // The world computes nothing itself: the hangar is unchanged.
    EXPECT_EQ(world->hangar_guns[0], std::vector<std::string>{"gun"});
}

TEST_F(OutboxTest, UninstallModuleQueuesUnequipAndSaleOrNothing) {
    world->hangar_missile_banks[1] = {{"torp1", 5}};
    world->uninstall_module(1, "missile", 0);
    // The unequip command names only the slot, so the id for the sale is looked up in the hangar.
    // The bank's count of 5 is not part of either command.
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::UnequipModule{1, "missile", 0}},
                                                 {WorldCommand::SellModule{"missile", "torp1"}}}));
    world->uninstall_module(1, "gun", 0);      // empty gun slot
    world->uninstall_module(1, "engine", 0);   // not a module type
    world->uninstall_module(1, "missile", 1);  // past the banks
    world->uninstall_module(-1, "missile", 0);
    // When no module is found, both commands are left out, so a sale never goes out alone.
    EXPECT_TRUE(take().empty());
}

TEST_F(OutboxTest, InRangeRequestsQueueInCallOrderAndChangeNothingElse) {
    world->buy_ship_into("human_scout", 0);
    world->sell_hangar_ship(3);
    world->swap_to_hangar_slot(2);
    world->request_trade_prices(1 << 20);
    // This is the largest quantity that fits in 32 bits, and the 0 in the next call is the
    // smallest; both ends are accepted.
    world->request_trade_buy(1 << 20, "food", 4294967295LL);
    world->request_trade_sell(1 << 20, "iron", 0);
    const std::vector<WorldCommand> expected = {
        {WorldCommand::BuyShip{"human_scout", 0}},
        {WorldCommand::SellShip{3}},
        {WorldCommand::SwapSlot{2}},
        {WorldCommand::TradePrices{1 << 20}},
        {WorldCommand::TradeBuy{1 << 20, "food", 4294967295u}},
        {WorldCommand::TradeSell{1 << 20, "iron", 0}},
    };
    EXPECT_EQ(take(), expected);
    // Asking changes no account state. Funds, ships and the selection change when a hangar result
    // is applied.
    EXPECT_EQ(world->funds, 0);
    EXPECT_FALSE(world->hangar_ship_defs[0].has_value());
    EXPECT_EQ(world->selected_slot, 0);
}

// A value too wide for its wire field would be cut to another valid request
// (slot 260 selling slot 4, quantity 2^32 + 5 buying 5 units); it is
// refused with a warning instead.
TEST_F(OutboxTest, OutOfRangeFieldsAreRefusedWithAWarning) {
    // With an id set, the team call below can only be refused for its value and not for a missing
    // player.
    world->local_player.local_id = 100001;
    world->sell_hangar_ship(260);
    world->buy_ship_into("human_scout", -1);
    // 256 is the first value past 8 bits and would be cut to slot 0.
    world->swap_to_hangar_slot(256);
    world->request_trade_buy(0, "food", (1LL << 32) + 5);
    world->request_trade_sell(0, "food", -1);
    world->install_module(300, "gun", 0, "gun");
    world->install_module(0, "gun", 1LL << 32, "gun");
    world->uninstall_module(0, "gun", -1);
    // Cut to 8 bits, 258 would become team 2, so the team has to stay at 1.
    world->set_local_ship_team(258);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world->local_team, 1);
    const auto warnings = out->warnings();
    // Nine calls give nine warnings in call order, so index 3 belongs to the fourth call,
    // request_trade_buy.
    ASSERT_EQ(warnings.size(), 9u);
    EXPECT_NE(warnings[0].find("sell_hangar_ship"), std::string::npos);
    // The warning names the refused value as well as the method.
    EXPECT_NE(warnings[0].find("260"), std::string::npos);
    EXPECT_NE(warnings[3].find("request_trade_buy"), std::string::npos);
    EXPECT_NE(warnings[8].find("set_local_ship_team"), std::string::npos);
}

TEST_F(OutboxTest, SetLocalShipTeam) {
    world->set_local_ship_team(2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(out->warnings(), std::vector<std::string>{"set_local_ship_team: no local player id"});

    // Docked: the id is known but no ship flies; the entry is created.
    world->local_player.local_id = 100001;
    world->set_local_ship_team(2);
    EXPECT_EQ(world->local_team, 2);
    // The entry must exist before its team is read on the next line.
    ASSERT_NE(world->world.player_entry(100001), nullptr);
    EXPECT_EQ(world->world.player_entry(100001)->team, 2);
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::TeamChange{100001, 2}}}));
    EXPECT_EQ(out->prints(), std::vector<std::string>{"[team] set_local_ship_team: pid=100001 team=2"});
}

TEST_F(OutboxTest, SetLocalShipPositionStampsTheWallClock) {
    // A fixed clock makes the timestamp predictable. The value is wider than 32 bits, so the check
    // below also shows that it isn't cut.
    world->set_wall_clock([]() -> std::uint64_t { return 1700000000123ULL; });
    world->set_local_ship_position(1.0f, 2.0f, 0.5f);
    EXPECT_TRUE(take().empty());  // no local id yet

    world->local_player.local_id = 100001;
    world->set_local_ship_position(10.0f, 20.0f, 1.5f);  // no ship: still queued
    const auto queued = take();
    // One command means that the call made without a local id was dropped and not held back until
    // the id was known.
    ASSERT_EQ(queued.size(), 1u);
    const auto* position = std::get_if<WorldCommand::Position>(&queued[0].value);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->player_id, 100001u);
    EXPECT_EQ(position->x, 10.0f);
    EXPECT_EQ(position->y, 20.0f);
    EXPECT_EQ(position->heading, 1.5f);
    // The caller passes only position and heading. With no ship to read from, the velocity is 0,
    // and the keys and error check stay empty and 0.
    EXPECT_EQ(position->velocity, 0.0f);
    EXPECT_EQ(position->timestamp, 1700000000123ULL);
    EXPECT_TRUE(position->keys.empty());
    EXPECT_EQ(position->error_check, 0u);
}

}  // namespace
