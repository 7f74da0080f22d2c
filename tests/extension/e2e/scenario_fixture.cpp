#include "scenario_fixture.hpp"

#include <fmt/format.h>

#include "core/def/identities.hpp"
#include "engine/input/input.hpp"

namespace e2etest {

void ScenarioTest::SetUp() {
    WorldTest::SetUp();
    // A table test runs several timelines in one test: each starts afresh.
    elapsed = 0.0f;
    // The latch keeps server errors from one step to the next, so one left from an earlier
    // timeline would reach the next scenario.
    latch = {};
    calls.clear();
    world = add_autoload<vx::VxWorld>("World");
    game_bridge = add_wired_game_bridge();
    auth_bridge = add_autoload<vx::VxAuthBridge>("AuthBridge");
    // The real socket starts its async runtime when ready; the scenarios only
    // call it by name, so a plain node stands in and the recorder sees the call.
    socket = add_autoload<engine::Node>("NetworkSocket");
    // The observer is global, so the previous one is kept for TearDown to put back. The callback
    // captures `this` and must not outlive the fixture. A call with two arguments is recorded as
    // method(a, b), one without as method().
    previous_observer = vx::set_scenario_call_observer(
        [this](const engine::Object*, std::string_view method, std::span<const engine::Variant> args) {
            std::string text = std::string(method) + "(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (i > 0) text += ", ";
                text += args[i].stringify();
            }
            calls.push_back(text + ")");
        });
}

void ScenarioTest::TearDown() {
    // Comes first, so that nothing during the rest of the teardown can call back into this
    // fixture.
    vx::set_scenario_call_observer(std::move(previous_observer));
    // The input singleton is shared by all tests in the process; a key a scenario left pressed
    // would carry over into the next test.
    engine::Input::get_singleton()->reset();
    WorldTest::TearDown();
}

// Built anew for each step. The bridges and the socket are passed as handles made from instance
// ids, the world as a plain pointer. The latch is passed by address, so its errors outlast the
// single context.
vx::ScenarioContext ScenarioTest::context(float dt) {
    vx::ScenarioContext ctx;
    ctx.role = "test";
    ctx.actor_username = actor_username;
    ctx.world = world;
    ctx.game_bridge = engine::Handle<vx::VxGameBridge>(game_bridge->get_instance_id());
    ctx.auth_bridge = engine::Handle<vx::VxAuthBridge>(auth_bridge->get_instance_id());
    ctx.network_socket = engine::Handle<vx::VxNetworkSocket>(socket->get_instance_id());
    ctx.zone_id = zone_id;
    ctx.elapsed = elapsed;
    ctx.dt = dt;
    ctx.server_errors = &latch;
    return ctx;
}

// Each step but a beat's last must be pending, and the last must give the beat's outcome: three
// steps expecting a pass mean pending, pending, pass. A beat with no steps only runs its `before`.
void ScenarioTest::run(vx::Scenario& scenario, const std::vector<Beat>& beats) {
    int step_number = 0;
    for (std::size_t b = 0; b < beats.size(); ++b) {
        const Beat& beat = beats[b];
        if (beat.before) beat.before();
        for (int i = 0; i < beat.steps; ++i) {
            ++step_number;
            // Absorbing before the step lets the scenario see an error that `before` has just
            // caused. The clock also moves first, so the elapsed time already includes this step's
            // dt.
            latch.absorb(world);
            elapsed += beat.dt;
            const vx::StepOutcome got = scenario.step(context(beat.dt));
            const bool last = i + 1 == beat.steps;
            const vx::StepOutcome want = last ? beat.expect : pending();
            if (!(got == want)) {
                ADD_FAILURE() << "beat " << b << ", step " << step_number << " (elapsed " << elapsed
                              << "): expected " << (want.is_pending() ? "Pending" : want.is_pass() ? "Pass" : "Fail")
                              << " '" << want.message() << "', got "
                              << (got.is_pending() ? "Pending" : got.is_pass() ? "Pass" : "Fail") << " '"
                              << got.message() << "'";
                return;
            }
            // A scenario that has passed or failed is over: later beats, with their `before`
            // actions, are not played.
            if (!got.is_pending()) return;
        }
    }
}

// Places the station straight into the world's list. The id is derived from `seq` alone, so two
// stations in one test need different numbers. The packed id returned is the form that dock_at
// takes.
std::int64_t ScenarioTest::add_station(std::uint32_t seq, float x, float y) {
    vx::Station station;
    station.id = vx::BaseId{vx::IdOwner{}, seq};
    station.def_id = "starbase";
    station.x = x;
    station.y = y;
    station.hull = 10.0f;
    world->world.stations.push_back(station);
    return static_cast<std::int64_t>(station.id.to_packed());
}

void ScenarioTest::fly(std::int64_t id, float x, float y, const std::string& hull,
                       std::optional<vx::ShipLoadout> loadout) {
    // The local player has to be known before its ship is spawned as the local kind; any other id
    // becomes a remote ship.
    if (id == kLocal) world->set_local_player(kLocal);
    world->spawn_ship(id, fmt::format("PILOT{}", id), 1, hull, id == kLocal ? vx::ShipKind::Local : vx::ShipKind::Remote,
                      x, y, 0.0f, std::nullopt, std::move(loadout));
}

void ScenarioTest::dock_local() {
    world->set_local_player(kLocal);
    // Docking may queue commands for the server. They are thrown away, so that a later look at the
    // outbox shows only what the scenario asked for.
    world->dock_at(add_station(1, 0.0f, 0.0f));
    (void)world->take_outbox();
}

void ScenarioTest::set_funds(std::int64_t funds) {
    world->apply_module_inventory("funds_only", {}, funds);
}

// An empty hull clears the slot. Without `funds` the current balance is sent again, so the update
// leaves the money as it was. The slot is narrowed to eight bits when clearing, so it must lie
// within 0 to 255.
void ScenarioTest::set_hangar(std::int64_t slot, const std::string& hull, std::optional<std::int64_t> funds) {
    const std::int64_t new_funds = funds.value_or(world->account_funds());
    if (hull.empty()) {
        world->apply_hangar_update(vx::HangarResult::SlotCleared{static_cast<std::uint8_t>(slot), 0, new_funds});
        return;
    }
    world->apply_hangar_update(vx::HangarResult::SlotSet{hull, slot, new_funds});
    // The loadout follows the hull, so the slot is already filled when its modules arrive.
    world->apply_hangar_slot_loadout(slot, vx::ShipLoadout::basic_for_ship(world->registry, hull));
}

void ScenarioTest::select_slot(std::uint8_t slot) {
    world->apply_hangar_update(vx::HangarResult::SlotSelected{slot, 0, world->account_funds()});
}

void ScenarioTest::set_guns_inventory(std::vector<std::string> ids) {
    world->apply_module_inventory("gun", std::move(ids), world->account_funds());
}

void ScenarioTest::set_inventory(const std::string& module_type, std::vector<std::string> ids,
                                 std::optional<std::int64_t> funds) {
    world->apply_module_inventory(module_type, std::move(ids), funds.value_or(world->account_funds()));
}

// Starts from the hull's basic loadout, not from the slot's present one, so a second call discards
// the edits of the first. The slot must already hold a ship.
void ScenarioTest::edit_slot_loadout(std::int64_t slot, const std::function<void(vx::ShipLoadout&)>& edit) {
    vx::ShipLoadout loadout = vx::ShipLoadout::basic_for_ship(world->registry, world->hangar_ship_def_at(slot));
    edit(loadout);
    world->apply_hangar_slot_loadout(slot, std::move(loadout));
}

void ScenarioTest::undo_dock(float x, float y) {
    // -1 is the value for "not docked"; it is set directly, without an undock request.
    world->docked_station_id = -1;
    fly_local(x, y);
}

void ScenarioTest::undo_undock(std::int64_t station) {
    world->dock_at(station);
    (void)world->take_outbox();
}

void ScenarioTest::add_projectile() { world->world.projectiles.push_back(vx::Projectile{}); }

// Empties the whole outbox but returns only the buy, sell and swap requests, in their order. Other
// commands are dropped, so a test that needs them must read the outbox itself first.
std::vector<vx::WorldCommand> ScenarioTest::take_hangar_requests() {
    std::vector<vx::WorldCommand> out;
    for (vx::WorldCommand& command : world->take_outbox()) {
        if (std::holds_alternative<vx::WorldCommand::BuyShip>(command.value) ||
            std::holds_alternative<vx::WorldCommand::SellShip>(command.value) ||
            std::holds_alternative<vx::WorldCommand::SwapSlot>(command.value)) {
            out.push_back(std::move(command));
        }
    }
    return out;
}

}  // namespace e2etest
