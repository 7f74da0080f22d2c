/*
 * Steps the login, dock-cycle and new-player scenarios through scripted beats and checks at which
 * step each ends and with what text. The scenarios first wait at a gate for a local player who is
 * docked or in space; tests open it by docking or flying, or hold it shut to reach a timeout.
 * After that the test changes ships, docking, player entries or the hangar between steps to steer
 * them. World and elapsed time are shared by scenarios run in the same test.
 */
#include <gtest/gtest.h>

#include "extension/e2e/scenarios/dock_cycle_actor.hpp"
#include "extension/e2e/scenarios/dock_cycle_observer.hpp"
#include "extension/e2e/scenarios/new_player_loadout.hpp"
#include "extension/e2e/scenarios/smoke_login.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::kLocal;
using e2etest::pass;
using e2etest::pending;
using e2etest::ScenarioTest;

class LoginScenarioTest : public ScenarioTest {
  public:
    // Filled in by a case's set-up and read by its undo action. The undo lambdas capture the
    // fixture, not this value, because it is still -1 when the case table is built.
    std::int64_t station = -1;
};

TEST_F(LoginScenarioTest, SmokePassesDockedWithoutAShipInSpace) {
    vx::SmokeLogin smoke;
    run(smoke, {
                   {.steps = 3, .dt = 0.1f},
                   {.before = [&] { dock_local(); }, .expect = pass()},
               });
}

TEST_F(LoginScenarioTest, SmokeLimitIsStrictAndTheLoginStillWinsTheCrossingStep) {
    {
        vx::SmokeLogin smoke;
        // The next step takes the time to 46.0 and brings the login as well, and it passes: a
        // finished login is looked at before the limit.
        run(smoke, {
                       {.steps = 45, .dt = 1.0f},  // elapsed 45.0 is not past the limit
                       {.before = [&] { fly_local(); }, .dt = 1.0f, .expect = pass()},
                   });
    }
    elapsed = 0.0f;
    // The ship and the player id left by the first run would let the second scenario pass at once,
    // so both go, and the clock starts again.
    world->world.take_ship(kLocal);
    world->set_local_player(-1);
    vx::SmokeLogin late;
    // The message shows the limit, not the elapsed 46.0.
    run(late, {{.steps = 46, .dt = 1.0f, .expect = fail("login did not complete within 45.0s")}});
}

TEST_F(LoginScenarioTest, ActorStartingDockedUndocksFliesDocksAndUndocks) {
    // Docking here also leaves a station in the world, which the actor needs in phase 4; the test
    // adds none itself.
    dock_local();
    set_hangar(0, "human_scout");
    vx::DockCycleActor actor;
    // The checks in a before run ahead of that beat's steps, so they see what the previous phase
    // did. The second flight passes on its tenth step: 4.5 s are still too short, 5.0 s are
    // enough.
    run(actor, {
                   {.dt = 0.5f},                                                       // 0: docked, to 1
                   {.dt = 0.5f},                                                       // 1: undock request
                   {.dt = 0.5f},                                                       // 2: flying again
                   {.steps = 12, .dt = 0.5f},                                          // 3: six seconds of flight
                   {.dt = 0.5f},                                                       // 4: dock at the nearest
                   {.before = [&] { EXPECT_TRUE(world->is_docked()); }, .steps = 2, .dt = 0.5f},  // 5: one second docked
                   {.dt = 0.5f},                                                       // 6: undock
                   {.dt = 0.5f},                                                       // 7: in space
                   {.steps = 9, .dt = 0.5f},                                           // 8: flies 4.5 s
                   {.before = [&] { EXPECT_FALSE(world->is_docked()); }, .dt = 0.5f, .expect = pass()},
               });
}

TEST_F(LoginScenarioTest, ActorWaitsRunOutWithTheirTexts) {
    // Flying next to a station, the six seconds flown and the dock asked: phase 5.
    const std::vector<Beat> through_dock = {{.dt = 0.5f}, {.steps = 12, .dt = 0.5f}, {.dt = 0.5f}};
    // Docked for a second and the undock asked: phase 7.
    const std::vector<Beat> through_undock = e2etest::joined(through_dock, {{.steps = 3, .dt = 0.5f}});
    // Keeps the station's id, because undo_undock needs to know where to put the player back.
    const auto flying = [this] {
        station = add_station(1, 10.0f, 0.0f);
        fly_local();
    };
    // No ship is flown first, so the actor takes its docked branch and begins with an undock.
    const auto docked = [this] {
        station = add_station(1, 10.0f, 0.0f);
        world->set_local_player(kLocal);
        world->dock_at(station);
    };
    // A case is a lead-in, the beats that must fail, and a set-up for the world. Each lead-in
    // stops right after a request, and the undo action then takes its effect away, so the wait
    // that follows can only run out.
    run_cases<vx::DockCycleActor>({
        {{{.steps = 2, .dt = 0.5f}}, {e2etest::slow(11, "actor: initial undock failed", [this] { undo_undock(station); })}, docked},
        {through_dock, {e2etest::slow(11, "actor: is_docked never became true", [this] { undo_dock(); })}, flying},
        {through_undock, {e2etest::slow(11, "actor: still docked after undock", [this] { undo_undock(station); })}, flying},
        // Back in space under another player id: the actor's own ship is gone
        // while the gate stays open for the new one.
        {through_undock,
         {e2etest::slow(11, "actor: ship missing after undock",
                        [this] {
                            remove(kLocal);
                            world->set_local_player(kLocal + 1);
                            fly(kLocal + 1);
                        })},
         flying},
    });
}

TEST_F(LoginScenarioTest, ActorFlyingWithoutStationsFailsAfterItsFlight) {
    // This fixture adds no station. The actor does not look for one until the six seconds are
    // flown, so the failure comes at step 14 and not at the start.
    fly_local();
    vx::DockCycleActor actor;
    run(actor, {
                   {.dt = 0.5f},              // 0: flying, straight to the flight
                   {.steps = 12, .dt = 0.5f},  // 3
                   {.dt = 0.5f, .expect = fail("actor: no station found")},
               });
}

TEST_F(LoginScenarioTest, ActorHeldAtTheGateTimesOutWithItsLimit) {
    world->set_local_player(kLocal);  // known id, but neither docked nor in space
    vx::DockCycleActor actor;
    // The text gives the 60.0 limit although 61 seconds have passed, unlike the new-player
    // timeout, which shows the elapsed time.
    run(actor, {{.steps = 61, .dt = 1.0f, .expect = fail("actor timeout 60.0s")}});
}

TEST_F(LoginScenarioTest, ObserverWithoutActorNameFailsPastTheGate) {
    vx::DockCycleObserver observer;
    // The actor's name is looked at once the gate is open. It is missing from the start, yet the
    // first two steps give no verdict.
    run(observer, {
                      {.steps = 2},  // gate closed: no local player yet
                      {.before = [&] { fly_local(); }, .expect = fail("observer: actor_username not in config")},
                  });
}

TEST_F(LoginScenarioTest, ObserverWhoseActorNeverArrivesTimesOut) {
    actor_username = "ACE";
    fly_local();
    vx::DockCycleObserver observer;
    // The name is configured but no player entry matches it, so the id stays -1 and neither flag
    // is ever set.
    run(observer, {{.steps = 61, .dt = 1.0f, .expect = fail("observer timeout (actor_pid=-1 alive=false gone=false)")}});
}

TEST_F(LoginScenarioTest, ObserverSeesAppearDisappearAppearOneStepEach) {
    constexpr std::int64_t kActor = 100002;
    actor_username = "ace";  // the world's name lookup ignores case
    fly_local();
    vx::DockCycleObserver observer;
    // A player entry gives the observer an id, but the actor counts as alive only with a ship in
    // space. One step is enough to notice each change, and the pass needs the ship to come back
    // after it was gone.
    run(observer, {
                      {.steps = 2},  // the actor is not known yet
                      {.before = [&] { world->upsert_player_entry(kActor, "ACE", 1, 0, 0, ""); }},  // docked: no ship
                      {.steps = 2},
                      {.before = [&] { fly(kActor, 50.0f, 0.0f); }},  // alive
                      {.steps = 3},                                  // still there: not gone
                      {.before = [&] { remove(kActor); }},           // gone
                      {.steps = 2},
                      {.before = [&] { fly(kActor, 60.0f, 0.0f); }, .expect = pass()},
                  });
}

TEST_F(LoginScenarioTest, ObserverTimeoutNamesWhatItSaw) {
    constexpr std::int64_t kActor = 100002;
    actor_username = "ACE";
    fly_local();
    world->upsert_player_entry(kActor, "ACE", 1, 0, 0, "");
    fly(kActor);
    vx::DockCycleObserver observer;
    // Two steps see the ship and 59 more see it missing, 61 s in all. The flags record what has
    // been seen, so alive stays true after the ship is gone.
    run(observer, {
                      {.steps = 2, .dt = 1.0f},
                      {.before = [&] { remove(kActor); }, .steps = 59, .dt = 1.0f,
                       .expect = fail("observer timeout (actor_pid=100002 alive=true gone=true)")},
                  });
}

// A new account's hangar as the zone server sends it, docked at station 1.
class NewPlayerTest : public ScenarioTest {
  protected:
    // The good state that every check accepts: docked, a scout in slot 0 and positive funds. Each
    // failure case spoils one part of it.
    void SetUp() override {
        ScenarioTest::SetUp();
        dock_local();
        set_hangar(0, "human_scout", 5000);
    }
};

TEST_F(NewPlayerTest, DefaultHangarPasses) {
    vx::NewPlayerLoadout loadout;
    // The gate and the four checks take one step each: docked, hangar slots, loadout, funds. The
    // fifth step therefore passes.
    run(loadout, {{.steps = 4}, {.expect = pass()}});
}

TEST_F(NewPlayerTest, EachCheckFailsWithItsOwnText) {
    struct Case {
        const char* name;
        // Runs after SetUp and before the scenario's first step.
        std::function<void()> spoil;
        // Counted from 1, with the gate as step 1. The steps before it must pass without a
        // verdict, which shows that the earlier checks still accept the spoiled state.
        int failing_step;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"flying", [this] { world->request_undock(); }, 2, "new player is not docked"},
        {"no ship", [this] { set_hangar(0, ""); }, 3, "hangar slot 0: expected 'human_scout', got ''"},
        {"other ship", [this] { set_hangar(0, "human_hornet"); }, 3,
         "hangar slot 0: expected 'human_scout', got 'human_hornet'"},
        {"slot 2 filled", [this] { set_hangar(2, "human_hornet"); }, 3,
         "hangar slot 2 should be empty, got 'human_hornet'"},
        {"one gun slot",
         [this] {
             auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
             // Starts from the scout's basic loadout, so the number of guns is all that differs.
             loadout.guns.resize(1);
             world->apply_hangar_slot_loadout(0, loadout);
         },
         4, "expected 2 gun slots on scout, got 1"},
        {"second gun",
         [this] {
             auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
             // Still two guns, so the count check passes and the type at index 1 is what fails.
             loadout.guns = {"laser", "mass_driver"};
             world->apply_hangar_slot_loadout(0, loadout);
         },
         4, "gun slot 1: expected 'laser', got 'mass_driver'"},
        {"capacitor",
         [this] {
             auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
             loadout.capacitor_id = "capacitor2";
             world->apply_hangar_slot_loadout(0, loadout);
         },
         4, "capacitor: expected 'capacitor1', got 'capacitor2'"},
        {"no funds", [this] { set_funds(0); }, 5, "expected positive funds, got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the good state, so that one case's fault does not reach the next.
        TearDown();
        SetUp();
        c.spoil();
        vx::NewPlayerLoadout loadout;
        run(loadout, {{.steps = c.failing_step, .expect = fail(c.text)}});
    }
}

TEST_F(NewPlayerTest, TimeoutNamesElapsedAndPhase) {
    world->set_local_player(-1);  // the gate never opens
    vx::NewPlayerLoadout loadout;
    // The phase in the text shows where the scenario was stuck: it is still 0 after 31 steps.
    run(loadout, {{.steps = 31, .dt = 1.0f, .expect = fail("timeout at 31.0s (phase 0)")}});
}

}  // namespace
