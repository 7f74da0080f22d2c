#pragma once

// A scene tree with the "World", "GameBridge" (wired, so its requests can be
// decoded) and "AuthBridge" autoloads, a network socket stand-in, and a
// recorder of every call by name a scenario makes. A timeline runs a scenario
// the way the runner does: the run's error latch absorbs the world's error
// before each step, elapsed grows by each step's dt, and each step's outcome
// is compared with the one expected.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario.hpp"
#include "extension/e2e/server_error_latch.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace e2etest {

inline constexpr std::int64_t kLocal = 100001;

// One stretch of a timeline: `steps` steps of `dt`, `before` run once
// before the first of them, each of them expected Pending except the last,
// which must give `expect`.
struct Beat {
    std::function<void()> before = {};
    int steps = 1;
    float dt = 0.1f;
    vx::StepOutcome expect = vx::StepOutcome::pending();
};

inline vx::StepOutcome pending() { return vx::StepOutcome::pending(); }
inline vx::StepOutcome pass() { return vx::StepOutcome::pass(); }
inline vx::StepOutcome fail(std::string text) { return vx::StepOutcome::fail(std::move(text)); }

// A waiting phase that runs out: `steps` steps of 0.5 s, the last failing with `text`.
inline Beat slow(int steps, std::string text, std::function<void()> before = {}) {
    return Beat{.before = std::move(before), .steps = steps, .dt = 0.5f, .expect = fail(std::move(text))};
}

inline std::vector<Beat> joined(std::vector<Beat> head, const std::vector<Beat>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One timeline of a table of cases: `prepare` sets the world up after the
// fixture is reset, `start` reaches the phase under test and `tail` tests it.
struct TimelineCase {
    std::vector<Beat> start;
    std::vector<Beat> tail = {};
    std::function<void()> prepare = {};
};

// Public, so the timeline builders of a test file can set the world up.
class ScenarioTest : public worldtest::WorldTest {
  public:
    void SetUp() override;
    void TearDown() override;

    vx::ScenarioContext context(float dt);
    // Runs the beats in order; stops at the first outcome that ends the run.
    void run(vx::Scenario& scenario, const std::vector<Beat>& beats);
    // Runs each case on a freshly reset fixture with a new scenario of type
    // S, then `after_each`.
    template <class S>
    void run_cases(const std::vector<TimelineCase>& cases, const std::function<void()>& after_each = {}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "case " << i);
            TearDown();
            SetUp();
            if (cases[i].prepare) cases[i].prepare();
            S scenario;
            run(scenario, joined(cases[i].start, cases[i].tail));
            if (after_each) after_each();
        }
    }

    // ---- world set-up ----
    std::int64_t add_station(std::uint32_t seq, float x, float y);
    void fly(std::int64_t id, float x = 0.0f, float y = 0.0f, const std::string& hull = "human_scout",
             std::optional<vx::ShipLoadout> loadout = std::nullopt);
    void fly_local(float x = 0.0f, float y = 0.0f) { fly(kLocal, x, y); }
    // The local player docked at a new station 1 at the origin.
    void dock_local();
    void remove(std::int64_t id) { world->world.take_ship(static_cast<std::uint64_t>(id)); }
    void set_funds(std::int64_t funds);
    // Slot contents as the server's hangar answer sets them (an empty hull
    // clears the slot), with the funds the answer carries (unchanged by default).
    void set_hangar(std::int64_t slot, const std::string& hull, std::optional<std::int64_t> funds = std::nullopt);
    void select_slot(std::uint8_t slot);
    void set_guns_inventory(std::vector<std::string> ids);
    // One module kind's unequipped items, with the funds the answer carries
    // (unchanged by default).
    void set_inventory(const std::string& module_type, std::vector<std::string> ids,
                       std::optional<std::int64_t> funds = std::nullopt);
    // The slot's loadout: its hull's basic one with `edit` applied.
    void edit_slot_loadout(std::int64_t slot, const std::function<void(vx::ShipLoadout&)>& edit);
    // The local ship in space, or nullptr.
    vx::Ship* local_ship() { return world->world.ship_by_id(static_cast<std::uint64_t>(kLocal)); }
    // A dock the server never confirms: the player is back in space where it was.
    void undo_dock(float x = 0.0f, float y = 0.0f);
    // An undock the server never confirms: the player is docked again.
    void undo_undock(std::int64_t station);
    void add_projectile();
    void server_error(const std::string& name) { world->on_server_error(name); }

    // The calls by name since the last call, as "method(arg, arg)".
    std::vector<std::string> take_calls() { return std::exchange(calls, {}); }
    std::vector<vx::WorldCommand> take_outbox() { return world->take_outbox(); }
    // Only the hangar requests (buy, sell, swap) of the outbox.
    std::vector<vx::WorldCommand> take_hangar_requests();

    vx::VxWorld* world = nullptr;
    vx::VxGameBridge* game_bridge = nullptr;
    vx::VxAuthBridge* auth_bridge = nullptr;
    engine::Node* socket = nullptr;
    std::string actor_username;
    std::int64_t zone_id = 7;
    float elapsed = 0.0f;
    vx::ServerErrorLatch latch;
    std::vector<std::string> calls;
    vx::ScenarioCallObserver previous_observer;
};

}  // namespace e2etest
