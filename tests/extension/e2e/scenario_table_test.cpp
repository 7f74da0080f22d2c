/*
 * Checks the lookup from scenario id to scenario object, then runs each scenario it gives against
 * a world that stays silent. The lookup tests need no world: they compare the dynamic type behind
 * the returned pointer, try ids that differ slightly from real ones, and ask twice for the same
 * id. The timeline test takes its scenarios from the same lookup and hands them to the fixture's
 * `run`, which compares the outcome of each step. A new scenario therefore needs a row in both
 * tables, one for its type and one for its limit and timeout text.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "extension/e2e/scenario_table.hpp"
#include "extension/e2e/scenarios/cargo_across_hangar_slots.hpp"
#include "extension/e2e/scenarios/dock_cycle_actor.hpp"
#include "extension/e2e/scenarios/dock_cycle_observer.hpp"
#include "extension/e2e/scenarios/equip_on_undock.hpp"
#include "extension/e2e/scenarios/missile_upgrade.hpp"
#include "extension/e2e/scenarios/module_trade.hpp"
#include "extension/e2e/scenarios/new_player_loadout.hpp"
#include "extension/e2e/scenarios/sector_map_counts.hpp"
#include "extension/e2e/scenarios/ship_buy_sell.hpp"
#include "extension/e2e/scenarios/ship_swap_undock.hpp"
#include "extension/e2e/scenarios/smoke_login.hpp"
#include "extension/e2e/scenarios/special_mine.hpp"
#include "extension/e2e/scenarios/zone_reconnect.hpp"
#include "scenario_fixture.hpp"

namespace {

// Holding a reference is sound because the object that typeid yields lives until the program ends.
struct TableCase {
    const char* id;
    const std::type_info& type;
};

TEST(ScenarioTable, EveryIdGivesItsOwnType) {
    const TableCase cases[] = {
        {"0001-actor", typeid(vx::DockCycleActor)},       {"0001-observer", typeid(vx::DockCycleObserver)},
        {"0002", typeid(vx::NewPlayerLoadout)},           {"0003", typeid(vx::ShipSwapUndock)},
        {"0004", typeid(vx::ShipBuySell)},                {"0005", typeid(vx::ModuleTrade)},
        {"0006", typeid(vx::CargoAcrossHangarSlots)},     {"0007", typeid(vx::SectorMapCounts)},
        {"0008", typeid(vx::ZoneReconnect)},              {"0009", typeid(vx::EquipOnUndock)},
        {"0010", typeid(vx::MissileUpgrade)},             {"0011", typeid(vx::SpecialMine)},
        {"smoke", typeid(vx::SmokeLogin)},
    };
    for (const TableCase& c : cases) {
        const auto scenario = vx::scenario_for_id(c.id);
        ASSERT_NE(scenario, nullptr) << c.id;
        // typeid reports the dynamic type when it is given a polymorphic object. Applied to the
        // pointer itself it would name the pointer type, and every row would fail.
        const vx::Scenario& held = *scenario;
        EXPECT_EQ(typeid(held), c.type) << c.id;
    }
}

TEST(ScenarioTable, NearMissesGiveNone) {
    for (const char* id : {"0001", "0012", "SMOKE", "Smoke", "smoke ", " smoke", "", "0001-ACTOR", "00010"}) {
        EXPECT_EQ(vx::scenario_for_id(id), nullptr) << "'" << id << "'";
    }
    // The explicit length keeps the trailing null byte in the string. Built from the bare literal
    // it would end at "smoke", which is a valid id.
    EXPECT_EQ(vx::scenario_for_id(std::string("smoke\0", 6)), nullptr);
}

TEST(ScenarioTable, EveryCallMakesAFreshObject) {
    const auto first = vx::scenario_for_id("0004");
    const auto second = vx::scenario_for_id("0004");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both objects are still alive here, so equal addresses could not come from reused memory.
    EXPECT_NE(first.get(), second.get());
}

// A world that never answers: no local player ever arrives. Every scenario
// ends at its own run limit (compared strictly, in steps of 0.5 s) with its
// own timeout text; none waits for ever.
using NeverAnsweringWorldTest = e2etest::ScenarioTest;

TEST_F(NeverAnsweringWorldTest, EveryScenarioEndsAtItsRunLimit) {
    struct Case {
        const char* id;
        float limit;
        std::string text;
    };
    const Case cases[] = {
        {"smoke", 45.0f, "login did not complete within 45.0s"},
        {"0001-actor", 60.0f, "actor timeout 60.0s"},
        {"0001-observer", 60.0f, "observer timeout (actor_pid=-1 alive=false gone=false)"},
        {"0002", 30.0f, "timeout at 30.5s (phase 0)"},
        {"0003", 45.0f, "timeout at 45.5s"},
        {"0004", 60.0f, "timeout at 60.5s"},
        {"0005", 90.0f, "timeout at 90.5s (phase 0)"},
        {"0006", 75.0f, "timeout at 75.5s"},
        {"0007", 45.0f, "timeout at 45.5s"},
        {"0008", 120.0f, "timeout at cycle 0 phase 0"},
        {"0009", 120.0f, "timeout at 120.5s (phase 0)"},
        {"0010", 90.0f, "timeout at 90.5s (phase 0)"},
        {"0011", 90.0f, "timeout at 90.5s (phase 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The framework has already set the fixture up once, so each round first tears that down,
        // or the round before it.
        TearDown();
        SetUp();
        actor_username = "ACTOR";
        const auto scenario = vx::scenario_for_id(c.id);
        ASSERT_NE(scenario, nullptr);
        // For a limit of 45.0 this gives 90 + 1 = 91 steps. Step 90 lands on exactly 45.0 s and
        // must still be pending, and step 91 at 45.5 s fails. Steps of 0.5 add up without rounding
        // error in a float, so the boundary is exact.
        const int steps = static_cast<int>(c.limit / 0.5f) + 1;  // the first step past the limit
        run(*scenario, {{.steps = steps, .dt = 0.5f, .expect = e2etest::fail(c.text)}});
    }
}

}  // namespace
