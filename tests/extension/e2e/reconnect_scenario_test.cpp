#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/e2e/scenarios/zone_reconnect.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::kLocal;
using e2etest::pass;
using e2etest::ScenarioTest;

using ReconnectTest = ScenarioTest;

TEST_F(ReconnectTest, ThreeCyclesThenPassWithoutAFourthDisconnect) {
    fly_local();
    vx::ZoneReconnect scenario;
    std::vector<Beat> beats = {{.steps = 2}};  // 0: gate, 1: disconnect
    std::int64_t id = kLocal;
    for (int cycle = 0; cycle < 3; ++cycle) {
        const std::int64_t gone = id;
        beats.push_back({.before = [this, gone] { remove(gone); world->set_local_player(-1); }, .steps = 3});
        // The player may come back with another id; the next cycle waits for that ship.
        id = kLocal + 10 * (cycle + 1);
        const std::int64_t back = id;
        const bool last = cycle == 2;
        beats.push_back({.before = [this, back] { world->set_local_player(back); fly(back); },
                         .steps = last ? 1 : 2,
                         .expect = last ? pass() : e2etest::pending()});
    }
    run(scenario, beats);
    const std::vector<std::string> once = {"disconnect_game()", "request_zone_token(7)"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(take_calls(), expected);
}

TEST_F(ReconnectTest, DockedStartRequestsTheTokenAndWaitsForAFlyingReturn) {
    dock_local();
    vx::ZoneReconnect scenario;
    run(scenario, {
                      {.steps = 4, .dt = 1.0f},   // gate, disconnect, no ship: gone at once, token
                      {.steps = 20, .dt = 1.0f},  // timer 20.0 is not past the limit
                      {.dt = 1.0f, .expect = fail("ship did not return within 20.0s (cycle 0)")},
                  });
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"disconnect_game()", "request_zone_token(7)"}));
}

TEST_F(ReconnectTest, ShipThatStaysAfterTheDisconnectFailsWithThePhaseTimer) {
    fly_local();
    vx::ZoneReconnect scenario;
    // Steps of 1/8 s add up exactly: 10.0 is not past the limit, 10.125 is.
    run(scenario, {{.steps = 2, .dt = 0.125f},
                   {.steps = 81, .dt = 0.125f, .expect = fail("ship still present 10.1s after disconnect (cycle 0)")}});
}

TEST_F(ReconnectTest, RunLimitNamesCycleAndPhase) {
    vx::ZoneReconnect held;  // never logged in: the gate holds phase 0
    run(held, {{.steps = 121, .dt = 1.0f, .expect = fail("timeout at cycle 0 phase 0")}});
}

}  // namespace
