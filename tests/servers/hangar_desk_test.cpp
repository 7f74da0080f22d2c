/*
 * Sends trade and fitting requests to a hangar desk and checks both the messages it answers and
 * the account it changes. Each request works on a StoredAccount passed by reference, so later
 * steps in a test build on the funds, ships and inventory left by earlier ones. Expected amounts
 * are worked out from the definition registry or from the default food price of 100. A table of
 * refused requests checks that a failure leaves ships, funds and inventory untouched. The last
 * test changes the profile and looks at the account built from it.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "servers/hangar_desk.hpp"
#include "servers/new_account.hpp"

namespace vx {
namespace {

using servers::DeskAnswer;
using servers::HangarDesk;
using servers::ServerProfile;
using servers::StoredAccount;
using M = ClientMsg;

// Gives each test a fresh account with one ship, in slot 0, and short accessors into it. Slots 1
// to 3 start empty, which the refusal cases rely on.
class HangarDeskTest : public ::testing::Test {
protected:
    HangarDeskTest() : registry(DefRegistry::builtin()), desk(registry, profile) {
        account.name = "Pilot";
        account.account = servers::new_player_account(profile, registry, "");
    }

    // Prices the hull with its basic fittings, which is what a newly bought ship carries, and not
    // the hull alone.
    std::int64_t price_of(const char* hull) const { return ShipLoadout::basic_for_ship(registry, hull).price(registry); }
    std::int64_t& funds() { return account.account.funds; }
    // operator[] creates an empty list for a kind the account has not held yet, so this can be
    // asked about any kind but may add an entry.
    std::vector<std::string>& inventory(const std::string& kind) { return account.module_inventory[kind]; }
    // ship_at returns null for an empty slot, so use this on occupied slots; emptiness is tested
    // through ship_at itself.
    ShipLoadout& ship(std::uint8_t slot) { return *HangarDesk::ship_at(account.account, slot); }

    // Expects exactly one message of type T. An empty answer or another type throws and ends the
    // test. The reference points into the answer, so when a temporary is passed the result must be
    // copied or used within the same statement; callers that keep it do so with plain auto.
    template <class T>
    static const T& only(const DeskAnswer& answer) {
        EXPECT_EQ(answer.messages.size(), 1u);
        return std::get<T>(answer.messages.at(0).value);
    }

    // The registry and profile are declared before the desk because members are built in that
    // order and the desk is constructed from both. The desk also sees later changes to this
    // profile, as the cargo test shows.
    const DefRegistry registry;
    ServerProfile profile;
    HangarDesk desk;
    StoredAccount account;
};

TEST_F(HangarDeskTest, ShipTradeChargesPricesAndKeepsTheLastShip) {
    const std::int64_t start = funds();
    // Buying into the occupied slot 0 replaces the ship there.
    auto set = only<ServerMsg::HangarSlotSet>(desk.buy_ship(account, M::HangarBuyShip{"human_scout", 0}));
    EXPECT_EQ(set.hangar_slot, 0);
    EXPECT_EQ(set.loadout, ShipLoadout::basic_for_ship(registry, "human_scout"));
    // The full price is charged; the ship that was replaced earns nothing back.
    EXPECT_EQ(set.funds, start - price_of("human_scout"));

    set = only<ServerMsg::HangarSlotSet>(desk.buy_ship(account, M::HangarBuyShip{"human_hornet", 1}));
    EXPECT_EQ(set.funds, start - price_of("human_scout") - price_of("human_hornet"));
    // The answer alone would not prove the purchase, so the stored account is checked too.
    EXPECT_EQ(ship(1).ship_def_id, "human_hornet");

    const auto cleared = only<ServerMsg::HangarSlotCleared>(desk.sell_ship(account, M::HangarSellShip{1}));
    EXPECT_EQ(cleared.hangar_slot, 1);
    // A sale pays half the price in whole numbers, so an odd price rounds down: 1001 would pay
    // 500.
    EXPECT_EQ(cleared.aux_amount, price_of("human_hornet") / 2);
    // set now holds the answer to the second purchase, so its funds are the balance just before
    // the sale.
    EXPECT_EQ(cleared.funds, set.funds + price_of("human_hornet") / 2);
    EXPECT_EQ(HangarDesk::ship_at(account.account, 1), nullptr);

    // Selecting answers on every repeat, with the funds as they are.
    for (int repeat = 0; repeat < 2; ++repeat) {
        // The second round selects a slot that is already selected and must still get a full
        // answer, not silence or an error.
        const auto selected = only<ServerMsg::HangarSlotSelected>(desk.select_slot(account, M::HangarSelectSlot{0}));
        EXPECT_EQ(selected.hangar_slot, 0);
        EXPECT_EQ(selected.funds, cleared.funds);
    }
}

// Every refusal answers one error and leaves the account exactly as it was.
struct Refusal {
    const char* name;
    // Prepares the account for the case. Left empty when a new account already fits, so it must be
    // tested before it is called.
    std::function<void(StoredAccount&)> arrange;
    // Takes the desk as const: requests change the account handed to them, not the desk.
    std::function<DeskAnswer(const HangarDesk&, StoredAccount&)> request;
    ErrorCode code;
};

// The cases share one loop, so a new refusal needs just a row with its setup, request and expected
// code.
TEST_F(HangarDeskTest, RefusalsAnswerOneErrorAndChangeNothing) {
    // Several rows sit right at a limit. Slot 3 is the capital slot, so 4 is the first one out of
    // range. Food costs 100, so funds of 99 are one short. Selling 4 from a stack of 3 asks for
    // one too many. The rows for a missing mount and an empty hangar slot first put the module
    // into the inventory, so that its absence cannot be the reason for the refusal.
    const std::vector<Refusal> cases = {
        {"unknown hull", {}, [](auto& d, auto& a) { return d.buy_ship(a, M::HangarBuyShip{"no_such_hull", 1}); },
         ErrorCode::InvalidSlot},
        {"slot beyond the capital slot", {},
         [](auto& d, auto& a) { return d.buy_ship(a, M::HangarBuyShip{"human_scout", 4}); }, ErrorCode::InvalidSlot},
        {"ship too dear", [](StoredAccount& a) { a.account.funds = 10; },
         [](auto& d, auto& a) { return d.buy_ship(a, M::HangarBuyShip{"human_scout", 1}); },
         ErrorCode::InsufficientFunds},
        {"sell an empty slot", {}, [](auto& d, auto& a) { return d.sell_ship(a, M::HangarSellShip{2}); },
         ErrorCode::InvalidSlot},
        {"sell the last ship", {}, [](auto& d, auto& a) { return d.sell_ship(a, M::HangarSellShip{0}); },
         ErrorCode::CannotSellLastShip},
        {"select an empty slot", {}, [](auto& d, auto& a) { return d.select_slot(a, M::HangarSelectSlot{1}); },
         ErrorCode::InvalidSlot},
        {"select the empty capital slot", {},
         [](auto& d, auto& a) { return d.select_slot(a, M::HangarSelectSlot{3}); }, ErrorCode::InvalidSlot},
        {"buy an unknown module", {}, [](auto& d, auto& a) { return d.buy_module(a, M::BuyModule{"gun", "nope"}); },
         ErrorCode::InvalidSlot},
        {"buy a gun as a shield", {},
         [](auto& d, auto& a) { return d.buy_module(a, M::BuyModule{"shield", "laser"}); }, ErrorCode::InvalidSlot},
        {"module too dear", [](StoredAccount& a) { a.account.funds = 0; },
         [](auto& d, auto& a) { return d.buy_module(a, M::BuyModule{"gun", "mass_driver"}); },
         ErrorCode::InsufficientFunds},
        {"sell a module not held", {},
         [](auto& d, auto& a) { return d.sell_module(a, M::SellModule{"gun", "laser"}); }, ErrorCode::InvalidSlot},
        {"fit a module not held", {},
         [](auto& d, auto& a) { return d.equip_module(a, M::EquipModule{0, "gun", 0, "mass_driver"}); },
         ErrorCode::InvalidSlot},
        {"fit to a gun mount the hull lacks", [](StoredAccount& a) { a.module_inventory["gun"] = {"mass_driver"}; },
         [](auto& d, auto& a) { return d.equip_module(a, M::EquipModule{0, "gun", 7, "mass_driver"}); },
         ErrorCode::InvalidSlot},
        {"fit to an empty hangar slot", [](StoredAccount& a) { a.module_inventory["gun"] = {"mass_driver"}; },
         [](auto& d, auto& a) { return d.equip_module(a, M::EquipModule{2, "gun", 0, "mass_driver"}); },
         ErrorCode::InvalidSlot},
        {"take off an empty mount", [](StoredAccount& a) { a.account.ships[0]->guns[1] = ""; },
         [](auto& d, auto& a) { return d.unequip_module(a, M::UnequipModule{0, "gun", 1}); }, ErrorCode::InvalidSlot},
        {"take off an unknown kind", {},
         [](auto& d, auto& a) { return d.unequip_module(a, M::UnequipModule{0, "hull", 0}); }, ErrorCode::InvalidSlot},
        {"buy an unlisted good", {},
         [](auto& d, auto& a) { return d.trade_buy(a, M::TradeBuy{{}, "gold", 1}); }, ErrorCode::InvalidSlot},
        {"buy beyond the hold", {},
         [](auto& d, auto& a) { return d.trade_buy(a, M::TradeBuy{{}, "food", 100000}); }, ErrorCode::CargoFull},
        {"food too dear", [](StoredAccount& a) { a.account.funds = 99; },
         [](auto& d, auto& a) { return d.trade_buy(a, M::TradeBuy{{}, "food", 1}); }, ErrorCode::InsufficientFunds},
        {"sell cargo not held", {},
         [](auto& d, auto& a) { return d.trade_sell(a, M::TradeSell{{}, "food", 1}); }, ErrorCode::NotEnoughCargo},
        {"sell more than held", [](StoredAccount& a) { a.account.ships[0]->cargo = {SlotData{"food", 3}}; },
         [](auto& d, auto& a) { return d.trade_sell(a, M::TradeSell{{}, "food", 4}); }, ErrorCode::NotEnoughCargo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so its setup cannot leak into the next case.
        StoredAccount subject = account;
        if (c.arrange) c.arrange(subject);
        // Copied after the setup and before the request, so the comparison shows changes made by
        // the request alone.
        const StoredAccount before = subject;
        const DeskAnswer answer = c.request(desk, subject);
        // Must stop here on an empty answer, because the next line reads the first message.
        ASSERT_EQ(answer.messages.size(), 1u);
        const auto* error = std::get_if<ServerMsg::Error>(&answer.messages[0].value);
        ASSERT_NE(error, nullptr) << answer.messages[0].to_text();
        EXPECT_EQ(error->code, c.code);
        // Ships and funds are compared here and the module inventory below, since the two are
        // stored side by side in the StoredAccount.
        EXPECT_EQ(subject.account, before.account);
        EXPECT_EQ(subject.module_inventory, before.module_inventory);
    }
}

TEST_F(HangarDeskTest, FittingMovesModulesBetweenMountAndInventory) {
    const std::int64_t start = funds();
    // The module's price comes from the registry, so the test keeps working when the definition's
    // cost changes.
    const std::int64_t cost = registry.gun("mass_driver").cost;
    auto bought = only<ServerMsg::ModuleInventoryState>(desk.buy_module(account, M::BuyModule{"gun", "mass_driver"}));
    EXPECT_EQ(bought.type, "gun");
    EXPECT_EQ(bought.inv, std::vector<std::string>{"mass_driver"});
    EXPECT_EQ(bought.funds, start - cost);

    // The fitting answers the whole gun list, then the inventory holding
    // the displaced laser.
    DeskAnswer fitted = desk.equip_module(account, M::EquipModule{0, "gun", 0, "mass_driver"});
    // Both messages are read by index below, so a shorter answer has to end the test here.
    ASSERT_EQ(fitted.messages.size(), 2u);
    const auto& mounts = std::get<ServerMsg::HangarModules>(fitted.messages[0].value);
    EXPECT_EQ(mounts.hangar_slot, 0);
    EXPECT_EQ(mounts.module_type, "gun");
    // The scout starts with a laser in each of its two gun mounts. Fitting to mount 0 replaces the
    // first and leaves the second in its place.
    EXPECT_EQ(mounts.def_ids, (std::vector<std::string>{"mass_driver", "laser"}));
    // The mass driver has left the inventory for the mount and the old laser has taken its place,
    // so no module is lost or doubled.
    EXPECT_EQ(std::get<ServerMsg::ModuleInventoryState>(fitted.messages[1].value).inv,
              std::vector<std::string>{"laser"});

    // Taking it off leaves an empty mount in the list, not a shorter list.
    DeskAnswer taken = desk.unequip_module(account, M::UnequipModule{0, "gun", 0});
    ASSERT_EQ(taken.messages.size(), 2u);
    // The empty string keeps the other laser at index 1. A shorter list would move it to mount 0
    // and make later mount numbers point at the wrong gun.
    EXPECT_EQ(std::get<ServerMsg::HangarModules>(taken.messages[0].value).def_ids,
              (std::vector<std::string>{"", "laser"}));
    // A removed module goes to the end of the list, behind the laser already there; the order is
    // part of the check.
    EXPECT_EQ(std::get<ServerMsg::ModuleInventoryState>(taken.messages[1].value).inv,
              (std::vector<std::string>{"laser", "mass_driver"}));

    const auto sold = only<ServerMsg::ModuleInventoryState>(desk.sell_module(account, M::SellModule{"gun", "mass_driver"}));
    EXPECT_EQ(sold.inv, std::vector<std::string>{"laser"});
    // Fitting and removing cost nothing, so the difference is the purchase less half of it. With a
    // cost of 1001 the balance would be start - 1001 + 500.
    EXPECT_EQ(sold.funds, start - cost + cost / 2);
}

TEST_F(HangarDeskTest, MissileBanksKeepTheirRoundsAndSpecialsComeCharged) {
    const std::uint32_t rounds = ship(0).missiles.at(0).quantity;
    // With zero rounds the check that they are kept would pass for a bank that lost them.
    ASSERT_GT(rounds, 0u);
    // The answer is not looked at: if the purchase failed, the fitting below would be refused and
    // its message count would be wrong.
    desk.buy_module(account, M::BuyModule{"missile", "torp2"});
    const DeskAnswer fitted = desk.equip_module(account, M::EquipModule{0, "missile", 0, "torp2"});
    ASSERT_EQ(fitted.messages.size(), 2u);
    // The bank takes the new missile type but keeps the old number of rounds. The inventory holds
    // module names without counts, so the rounds cannot travel with the removed torp1.
    EXPECT_EQ(ship(0).missiles.at(0), (SlotData{"torp2", rounds}));
    EXPECT_EQ(inventory("missile"), std::vector<std::string>{"torp1"});

    // The scout has special mounts but nothing fitted; the list shows each.
    desk.buy_module(account, M::BuyModule{"special", "mine1"});
    const DeskAnswer mine = desk.equip_module(account, M::EquipModule{0, "special", 0, "mine1"});
    ASSERT_EQ(mine.messages.size(), 2u);
    const auto& specials = std::get<ServerMsg::HangarModules>(mine.messages[0].value).def_ids;
    // The list has one entry per special mount of the hull, though one is filled; this also guards
    // the index below.
    ASSERT_EQ(specials.size(), registry.ship("human_scout").special_slots);
    EXPECT_EQ(specials[0], "mine1");
    // Unlike a missile bank, a special takes its count from its own definition, as an empty mount
    // has no charge to pass on.
    EXPECT_EQ(ship(0).specials.at(0), (SlotData{"mine1", registry.special("mine1").count}));
    // The mine has moved to the ship and the mount was empty before, so nothing comes back.
    EXPECT_TRUE(inventory("special").empty());
}

TEST_F(HangarDeskTest, AlsoSlotFitsTheOtherShipWithoutASecondModule) {
    desk.buy_ship(account, M::HangarBuyShip{"human_hornet", 1});
    // A copy, not a reference, so it still shows the guns from before the fitting.
    const auto slot1_guns = ship(1).guns;
    desk.buy_module(account, M::BuyModule{"gun", "mass_driver"});
    // The last argument names a second hangar slot that gets the same module in the same mount,
    // although one was bought.
    const DeskAnswer fitted = desk.equip_module(account, M::EquipModule{0, "gun", 0, "mass_driver"}, 1);
    // One message more than a plain fitting: the mounts of slot 1 come second, after those of slot
    // 0.
    ASSERT_EQ(fitted.messages.size(), 3u);
    EXPECT_EQ(std::get<ServerMsg::HangarModules>(fitted.messages[1].value).hangar_slot, 1);
    EXPECT_EQ(ship(1).guns.at(0), "mass_driver");
    EXPECT_NE(ship(1).guns, slot1_guns);
    // Just the laser from slot 0 comes back. What slot 1 carried in that mount is not added, in
    // line with its new gun not being paid for.
    EXPECT_EQ(inventory("gun"), std::vector<std::string>{"laser"});
}

TEST_F(HangarDeskTest, AShipWithAClearedShieldStillSells) {
    desk.buy_ship(account, M::HangarBuyShip{"human_hornet", 1});
    desk.unequip_module(account, M::UnequipModule{1, "shield", 0});
    // A shield taken off leaves an empty id, which the sale has to cope with when it looks up the
    // ship's parts.
    ASSERT_EQ(ship(1).shield_id, "");
    const auto cleared = only<ServerMsg::HangarSlotCleared>(desk.sell_ship(account, M::HangarSellShip{1}));
    // price_of builds a fresh hornet with its basic fittings, so the expected payment is not
    // lowered for the shield that was removed.
    EXPECT_EQ(cleared.aux_amount, price_of("human_hornet") / 2);
}

TEST_F(HangarDeskTest, CargoStaysWithTheSelectedSlotsHull) {
    desk.buy_ship(account, M::HangarBuyShip{"human_hornet", 1});
    // Read after the hornet was paid for, so the sums below concern food alone.
    const std::int64_t start = funds();

    // The request names no slot. The food goes to slot 0, so buying a ship into slot 1 did not
    // change the selection.
    DeskAnswer bought = desk.trade_buy(account, M::TradeBuy{{}, "food", 10});
    ASSERT_EQ(bought.messages.size(), 2u);
    const auto& ok = std::get<ServerMsg::TradeOk>(bought.messages[0].value);
    EXPECT_EQ(ok.good, "food");
    EXPECT_EQ(ok.qty, 10u);
    // Ten units at 100 each.
    EXPECT_EQ(ok.funds, start - 1000);
    const auto& hold = std::get<ServerMsg::HangarCargo>(bought.messages[1].value);
    EXPECT_EQ(hold.hangar_slot, 0);
    EXPECT_EQ(hold.cargo, std::vector<SlotData>{(SlotData{"food", 10})});

    desk.select_slot(account, M::HangarSelectSlot{1});
    EXPECT_TRUE(ship(1).cargo.empty());
    // The food is still aboard the ship in slot 0, but a sale looks in the hold of the selected
    // ship, which is now slot 1.
    EXPECT_EQ(only<ServerMsg::Error>(desk.trade_sell(account, M::TradeSell{{}, "food", 1})).code,
              ErrorCode::NotEnoughCargo);
    // Selecting slot 0 again brings its ten units back within reach of the sales below.
    desk.select_slot(account, M::HangarSelectSlot{0});

    DeskAnswer sold = desk.trade_sell(account, M::TradeSell{{}, "food", 4});
    ASSERT_EQ(sold.messages.size(), 2u);
    // The purchase took 1000 and four units return 400, so goods sell at the full price, unlike
    // ships and modules.
    EXPECT_EQ(std::get<ServerMsg::TradeOk>(sold.messages[0].value).funds, start - 600);
    EXPECT_EQ(std::get<ServerMsg::HangarCargo>(sold.messages[1].value).cargo,
              std::vector<SlotData>{(SlotData{"food", 6})});
    // Selling the rest removes the stack.
    desk.trade_sell(account, M::TradeSell{{}, "food", 6});
    // A stack with quantity zero would fail here, so the entry itself has to go.
    EXPECT_TRUE(ship(0).cargo.empty());

    // The price list follows the profile; an overridden price applies both ways.
    EXPECT_EQ(desk.prices({}).listings, std::vector<TradeListing>{(TradeListing{"food", 100, {}})});
    // The earlier food is sold and the funds are back at start. The extra argument replaces the
    // listed price for this one request, so ten units cost 1010.
    EXPECT_EQ(std::get<ServerMsg::TradeOk>(desk.trade_buy(account, M::TradeBuy{{}, "food", 10}, 101).messages[0].value)
                  .funds,
              start - 1010);
    // Changed after the desk was built, yet it applies to the next sale: the desk reads the
    // profile at each request. Ten units at 101 return the 1010 just paid and bring the funds back
    // to start.
    profile.trade_prices["food"] = 101;
    EXPECT_EQ(std::get<ServerMsg::TradeOk>(desk.trade_sell(account, M::TradeSell{{}, "food", 10}).messages[0].value)
                  .funds,
              start);
}

TEST_F(HangarDeskTest, NewAccountsFollowTheProfile) {
    // A separate profile, so the account the fixture built from the default one plays no part.
    ServerProfile changed;
    changed.new_account_funds = 5;
    changed.new_account_missile_banks = false;
    // The unknown special is dropped while the known one before it is kept.
    changed.new_account_specials = {SlotData{"mine1", 1}, SlotData{"no_such_special", 1}};
    // An unknown hull leaves its slot empty instead of closing the gap, so the hornet stays in
    // slot 1 and the account still has two slots.
    changed.new_account_ships = {"no_such_hull", "human_hornet"};
    const PlayerAccount made = servers::new_player_account(changed, registry, "a@example.invalid");
    EXPECT_EQ(made.funds, 5);
    ASSERT_EQ(made.ships.size(), 2u);
    EXPECT_FALSE(made.ships[0].has_value());
    ASSERT_TRUE(made.ships[1].has_value());
    // Switching missile banks off leaves the list empty, not filled with banks of zero rounds.
    EXPECT_TRUE(made.ships[1]->missiles.empty());
    EXPECT_EQ(made.ships[1]->specials, std::vector<SlotData>{(SlotData{"mine1", 1})});
}

}  // namespace
}  // namespace vx
