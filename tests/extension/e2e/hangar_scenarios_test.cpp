/*
 * Steps the buy-sell and swap-undock scenarios through scripted beats while the test plays the
 * server: between steps it changes hangar slots, funds, the selected slot or the last error, and
 * the scenario has to react. A beat can name the verdict it must end in, down to the exact text,
 * so the step counts matter as much as the values. World and elapsed time belong to the fixture
 * and carry over between runs, which is why several tests rebuild or reset them before the next
 * scenario.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/e2e/scenarios/ship_buy_sell.hpp"
#include "extension/e2e/scenarios/ship_swap_undock.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::kLocal;
using e2etest::pass;
using e2etest::pending;
using e2etest::ScenarioTest;
using e2etest::slow;
using vx::WorldCommand;

// Flying next to station 1 with a new account's scout already in slot 0.
class HangarScenarioTest : public ScenarioTest {
  protected:
    // The base set-up has to come first, since the station, ship and hangar go into the world it
    // prepares. Later amounts count from these 10000 funds.
    void SetUp() override {
        ScenarioTest::SetUp();
        add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
    }
    // The sells among the hangar requests.
    std::vector<WorldCommand> sells() {
        // The order of the requests is kept, so a test can tell which slot was sold first.
        std::vector<WorldCommand> out;
        for (WorldCommand& c : take_hangar_requests()) {
            if (std::holds_alternative<WorldCommand::SellShip>(c.value)) out.push_back(c);
        }
        return out;
    }
    // Docking, buy A (the old scout with the old funds is not yet the
    // answer) and buy B: the shared start of the buy-and-sell timelines,
    // ending in phase 6.
    std::vector<Beat> through_both_purchases() {
        // Funds go 10000, 9000, 7000: buy A costs 1000 and buy B 2000. The lambdas hold the
        // fixture and reach its world when they run, so the beats still work after TearDown and
        // SetUp, but must not outlive the fixture.
        return {
            {.steps = 3},  // dock, docked, buy A requested
            {.steps = 4},  // slot 0 still shows the scout with unchanged funds: waiting
            {.before = [this] { set_hangar(0, "human_scout", 9000); }},  // the purchase lands: to 4
            {.steps = 2},                                                  // buy B requested, waiting
            {.before = [this] { set_hangar(1, "human_hornet", 7000); }},  // to 6
        };
    }
};

TEST_F(HangarScenarioTest, BuySellPassesWhenTheLastSaleIsRefused) {
    vx::ShipBuySell scenario;
    auto beats = through_both_purchases();
    // A stale error from before the sales. If phase 6 did not clear it, the wait in phase 9 would
    // take it for the answer to the last sale and fail on the wrong error name.
    server_error("LeftOver");
    beats.push_back({.steps = 1});                                                 // 6: clears, sells slot 1
    beats.push_back({.before = [this] { set_hangar(1, "", 8000); }});              // 7: credited: to 8
    beats.push_back({.steps = 3});                                                 // 8: sells slot 0; 9 waits
    beats.push_back({.before = [this] { server_error("CannotSellLastShip"); }, .expect = pass()});
    run(scenario, beats);
    const auto out = sells();
    // An assert, not an expect: the indexing below needs both entries. The refused sale of slot 0
    // still counts, as it was requested.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], WorldCommand{WorldCommand::SellShip{1}});
    EXPECT_EQ(out[1], WorldCommand{WorldCommand::SellShip{0}});
}

TEST_F(HangarScenarioTest, BuySellFailures) {
    struct Case {
        const char* name;
        std::vector<Beat> tail;  // after the purchases
    };
    std::vector<Case> cases;
    // Without a funds argument set_hangar leaves the 7000 as they are, so the slot clears but
    // nothing is credited.
    cases.push_back({"no credit", {{.steps = 1}, {.before = [this] { set_hangar(1, ""); }, .expect = fail("sell did not credit: 7000\u21927000")}}});
    // The credit to 8000 is in order here, which leaves the emptied slot 0 as the one thing wrong.
    cases.push_back({"slot 0 mutated",
                     {{.steps = 1}, {.before = [this] { set_hangar(1, "", 8000); set_hangar(0, ""); }, .expect = fail("sell B mutated slot 0")}}});
    // One step requests the sale, then 13 steps of 0.5 s make 6.5 s, the first step past a limit
    // of 6.0 s.
    cases.push_back({"slot 1 stuck", {{.steps = 1}, {.steps = 13, .dt = 0.5f, .expect = fail("sell B did not clear slot 1")}}});
    // The two steps after the credit reach phase 8 and request the last sale. A sale that goes
    // through, slot 0 empty and funds at 9000, does not end the wait: the failure comes when 5.5 s
    // have gone by without an error.
    cases.push_back({"sold the last ship",
                     {{.steps = 1}, {.before = [this] { set_hangar(1, "", 8000); }, .steps = 2},
                      {.before = [this] { set_hangar(0, "", 9000); }, .steps = 11, .dt = 0.5f,
                       .expect = fail("server did not reject sell-last")}}});
    cases.push_back({"other error",
                     {{.steps = 1}, {.before = [this] { set_hangar(1, "", 8000); }, .steps = 2},
                      {.before = [this] { server_error("NotDocked"); }, .expect = fail("expected CannotSellLastShip, got 'NotDocked'")}}});
    // The right error alone is not enough to pass: slot 0 must still hold its ship. Funds stay at
    // 8000, so the slot is what fails.
    cases.push_back({"reject but emptied",
                     {{.steps = 1}, {.before = [this] { set_hangar(1, "", 8000); }, .steps = 2},
                      {.before = [this] { set_hangar(0, ""); server_error("CannotSellLastShip"); },
                       .expect = fail("last-ship reject but slot 0 emptied")}}});
    // Slot 0 keeps its ship here, so the funds check decides, and a difference of 1 from 8000 is
    // enough.
    cases.push_back({"reject but funds moved",
                     {{.steps = 1}, {.before = [this] { set_hangar(1, "", 8000); }, .steps = 2},
                      {.before = [this] { set_funds(8001); server_error("CannotSellLastShip"); },
                       .expect = fail("last-ship reject but funds changed")}}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world and starts at time zero. The calls stay paired, because the
        // test framework made the first SetUp and will make the last TearDown.
        TearDown();
        SetUp();
        elapsed = 0.0f;
        vx::ShipBuySell scenario;
        auto beats = through_both_purchases();
        beats.insert(beats.end(), c.tail.begin(), c.tail.end());
        run(scenario, beats);
    }
}

TEST_F(HangarScenarioTest, BuyThatNeverDeductsFailsAtTheLimitWithBothFunds) {
    // The new account's scout is already in slot 0: it is not taken as the
    // purchase, and the funds failure comes only at the 6.0 s limit.
    vx::ShipBuySell scenario;
    // Steps of 0.5 add up without rounding error, so twelve of them give exactly 6.0 and the
    // thirteenth is clearly past it.
    run(scenario, {
                      {.steps = 3},
                      {.steps = 12, .dt = 0.5f},  // timer 6.0: not past the limit
                      {.dt = 0.5f, .expect = fail("buy A did not deduct funds: 10000\u219210000")},
                  });
}

TEST_F(HangarScenarioTest, BuyThatNeverLandsFailsAtTheLimit) {
    // With slot 0 empty the missing ship is reported, not the unchanged funds as in the test
    // above.
    set_hangar(0, "");
    vx::ShipBuySell a;
    run(a, {{.steps = 3}, {.steps = 13, .dt = 0.5f, .expect = fail("buy A did not land")}});
    elapsed = 0.0f;
    TearDown();
    SetUp();
    vx::ShipBuySell b;
    // Buy A lands at 9000 and buy B is requested in the second step. The hornet then appears with
    // no funds given, so the ship is there but 9000 stays 9000 until the limit.
    run(b, {{.steps = 3},
            {.before = [this] { set_hangar(0, "human_scout", 9000); }, .steps = 2},
            {.before = [this] { set_hangar(1, "human_hornet"); }, .steps = 13, .dt = 0.5f,
             .expect = fail("buy B did not deduct funds: 9000\u21929000")}});
}

TEST_F(HangarScenarioTest, BothStartDockedFailWithNoStation) {
    // SetUp has added station 1, yet a docked start gives this verdict in the very first step.
    // Both scenarios run on the same world.
    dock_local();
    vx::ShipBuySell buy_sell;
    run(buy_sell, {{.expect = fail("no station")}});
    vx::ShipSwapUndock swap;
    run(swap, {{.expect = fail("no station")}});
}

TEST_F(HangarScenarioTest, SwapUndockFliesTheBoughtScout) {
    set_hangar(0, "");
    // Starting on slot 1 makes the swap to slot 0 a real change that has to be awaited;
    // select_slot(0) below is the server's answer.
    select_slot(1);
    vx::ShipSwapUndock scenario;
    run(scenario, {
                      {.steps = 3},  // dock, docked, buy
                      {.before = [this] { set_hangar(0, "human_scout", 9500); }},  // to 4
                      {.steps = 2},                                                // swap requested, waiting
                      {.before = [this] { select_slot(0); }},                      // to 6
                      {.steps = 1},                                                // undock
                      {.expect = pass()},
                  });
    bool swapped = false;
    // The buy is among these requests too, so the loop looks for a match anywhere and does not
    // check position or number.
    for (const WorldCommand& c : take_hangar_requests()) swapped |= c == WorldCommand{WorldCommand::SwapSlot{0}};
    EXPECT_TRUE(swapped);
}

TEST_F(HangarScenarioTest, SwapUndockFailures) {
    vx::ShipSwapUndock stuck;
    // The scout was in slot 0 from the start, so the slot looks right and the zero change in funds
    // shows that nothing was bought.
    run(stuck, {{.steps = 3}, {.steps = 13, .dt = 0.5f, .expect = fail("buy stuck: slot='human_scout' funds_delta=0")}});
    TearDown();
    SetUp();
    elapsed = 0.0f;
    // The selection stays on slot 2 to the end, so the requested swap to slot 0 never shows and
    // its wait runs out after 5.5 s.
    select_slot(2);
    vx::ShipSwapUndock no_swap;
    run(no_swap, {{.steps = 3},
                  {.before = [this] { set_hangar(0, "human_scout", 9500); }, .steps = 2},
                  {.steps = 11, .dt = 0.5f, .expect = fail("swap did not register")}});
}

TEST_F(HangarScenarioTest, SwapUndockDockAndUndockFailures) {
    // Bought and swapped: phase 6, the undock next.
    const std::vector<Beat> through_swap = {
        {.steps = 3},
        {.before = [this] { set_hangar(0, "human_scout", 9500); }, .steps = 3},
    };
    // A case is a lead-in and then the beats that must fail. The undo actions have to come after
    // the step that docks or undocks, hence the single step before slow(11). The hornet must be in
    // place before the undock, so that case has no such step and counts it in its 12.
    run_cases<vx::ShipSwapUndock>({
        {{}, {{.steps = 1}, slow(11, "dock did not settle", [this] { undo_dock(); })}},
        {through_swap, {{.steps = 1}, slow(11, "still docked after undock", [this] { undo_undock(static_cast<std::int64_t>(world->world.stations.front().id.to_packed())); })}},
        // The server swapped another hull into slot 0 before the undock.
        {through_swap,
         {slow(12, "undocked as 'human_hornet', expected 'human_scout'", [this] { set_hangar(0, "human_hornet"); })}},
    });
    run_cases<vx::ShipBuySell>({{{{.steps = 1}}, {slow(11, "dock did not settle", [this] { undo_dock(); })}}});
}

TEST_F(HangarScenarioTest, TimeoutNamesTheElapsedTime) {
    // Without a local player the scenario cannot start, so the overall time limit is what ends it.
    world->set_local_player(-1);
    vx::ShipSwapUndock scenario;
    run(scenario, {{.steps = 46, .dt = 1.0f, .expect = fail("timeout at 46.0s")}});
}

}  // namespace
