/*
 * Follows one ship by polling whether it exists, and passes once it has been present, then absent,
 * then present again. The two flags only go from false to true, so a stage once reached is not
 * lost.
 */
#include "extension/e2e/scenarios/dock_cycle_observer.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

StepOutcome DockCycleObserver::step(const ScenarioContext& ctx) {
    // Tested before the ready gate, so time spent waiting for the gate counts too.
    if (ctx.elapsed > 60.0f) {
        return StepOutcome::fail(fmt::format("observer timeout (actor_pid={} alive={} gone={})", actor_pid,
                                             flag_text(alive), flag_text(gone)));
    }
    if (!ready_gate_open(ctx)) return StepOutcome::pending();
    if (actor_pid < 0) {
        if (ctx.actor_username.empty()) return StepOutcome::fail("observer: actor_username not in config");
        const std::int64_t found = world_player_id_by_name(ctx, ctx.actor_username);
        // An id below 1 is treated as not found yet and looked up again on the next step.
        if (found < 1) return StepOutcome::pending();
        actor_pid = found;
    }
    const bool present = world_ship_exists(ctx, actor_pid);
    if (!alive) {
        // Absence counts only after the ship has been seen.
        alive = present;
        return StepOutcome::pending();
    }
    if (!gone) {
        gone = !present;
        return StepOutcome::pending();
    }
    return present ? StepOutcome::pass() : StepOutcome::pending();
}

}  // namespace vx
