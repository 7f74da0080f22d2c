#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "extension/e2e/scenarios/cargo_across_hangar_slots.hpp"
#include "extension/e2e/scenarios/missile_upgrade.hpp"
#include "extension/e2e/scenarios/sector_map_counts.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::pass;
using e2etest::ScenarioTest;
using vx::WorldCommand;

// Flying next to station 1 with a scout in slot 0 and a hornet in slot 1.
class TradeScenarioTest : public ScenarioTest {
  protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        station = add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
        set_hangar(1, "human_hornet");
    }
    std::size_t swaps_to(std::uint8_t slot) {
        std::size_t n = 0;
        for (const WorldCommand& c : take_hangar_requests()) n += c == WorldCommand{WorldCommand::SwapSlot{slot}};
        return n;
    }
    void set_bank(const std::string& missile, std::uint32_t ammo) {
        vx::ShipLoadout loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
        loadout.missiles.clear();
        if (!missile.empty()) loadout.missiles.push_back(vx::SlotData{missile, ammo});
        world->apply_hangar_slot_loadout(0, loadout);
    }
    std::int64_t station = -1;
};

TEST_F(TradeScenarioTest, BothStartDockedFailWithNoStation) {
    dock_local();
    vx::CargoAcrossHangarSlots cargo;
    run(cargo, {{.expect = fail("no station")}});
    vx::MissileUpgrade missile;
    run(missile, {{.expect = fail("no station")}});
}

TEST_F(TradeScenarioTest, CargoSwapRepeatsUntilActiveAndAnOverchargeFails) {
    select_slot(1);
    vx::CargoAcrossHangarSlots scenario;
    run(scenario, {
                      {.steps = 6},  // dock, docked, buy A, A there, buy B, B there
                      {.before = [this] { take_hangar_requests(); }, .steps = 3},  // slot 1 still active
                      {.before = [this] {
                           EXPECT_EQ(swaps_to(0), 3u);
                           select_slot(0);
                       }},                // the fourth request sees slot 0: to 7
                      {.steps = 2},       // food bought, waiting
                      {.before = [this] {
                           world->set_hangar_cargo(0, {vx::SlotData{"food", 10}});
                           set_funds(10000 - 1010);
                       },
                       .expect = fail("funds expected 9000 got 8990")},
                  });
    EXPECT_EQ(take_calls(), (std::vector<std::string>{fmt::format("send_trade_buy({}, food, 10)", station)}));
}

TEST_F(TradeScenarioTest, CargoLeakIntoSlotOneIsNamedFirst) {
    vx::CargoAcrossHangarSlots scenario;
    run(scenario, {
                      {.steps = 7},  // already on slot 0: one swap request, to 7
                      {.steps = 1},
                      {.before = [this] {
                           world->set_hangar_cargo(0, {vx::SlotData{"food", 10}});
                           set_funds(9000);
                       }},                                    // to 9
                      {.before = [this] { select_slot(1); }},  // to 10
                      {.before = [this] { world->set_hangar_cargo(1, {vx::SlotData{"food", 1}}); }, .steps = 2,
                       .expect = fail("slot 1 cargo leaked")},
                  });
}

TEST_F(TradeScenarioTest, MissileBankTextWithItsTabSatisfiesTheEquip) {
    vx::MissileUpgrade scenario;
    run(scenario, {
                      {.steps = 3},  // dock, docked, buy torp1
                      {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 9000); }},  // to 4
                      {.steps = 2},                                        // equip requested, waiting
                      {.before = [this] { set_bank("torp1", 3); }},        // "torp1\t3": to 6
                      {.steps = 2},                                        // undock, in space
                  });
    EXPECT_FALSE(world->is_docked());
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(missile, torp1)",
                                                      "send_equip_module(0, missile, 0, torp1)"}));
}

TEST_F(TradeScenarioTest, EmptyBankWaitsOutItsLimitWithTheServerError) {
    set_bank("", 0);  // no bank at all: its text is empty
    vx::MissileUpgrade scenario;
    run(scenario, {
                      {.steps = 3},
                      {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 9000); }, .steps = 2},
                      {.before = [this] { server_error("SlotLocked"); }, .steps = 13, .dt = 0.5f,
                       .expect = fail("equip missile failed: bank0='' err='SlotLocked'")},
                  });
}

TEST_F(TradeScenarioTest, MissileBoughtWithoutAFundsChangeFailsAtOnce) {
    vx::MissileUpgrade scenario;
    run(scenario, {{.steps = 3},
                   {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 10000); },
                    .expect = fail("buy missile did not deduct funds")}});
}

TEST_F(TradeScenarioTest, SectorMapMissingFailsPastTheGate) {
    vx::SectorMapCounts scenario;
    run(scenario, {{.expect = fail("SectorMap autoload missing")}});
}

}  // namespace
