/*
 * Opens a scenario's step with the shared time and readiness checks, and words the failure of a
 * run that took too long. A scenario returns at once whatever outcome begin_step gives, and runs
 * the body of its current phase only when there is none. Phase and timer live in the caller's
 * PhaseState, so nothing is remembered here between steps.
 */
#include "extension/e2e/scenario_phase.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"
#include "extension/world/world.hpp"

namespace vx {

bool ready_gate_open(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    if (!w) return false;
    const std::int64_t local = w->get_local_player_id();
    if (local < 1) return false;
    return world_is_docked(ctx) || world_ship_exists(ctx, local);
}

std::string timeout_at(const ScenarioContext& ctx) { return fmt::format("timeout at {}s", one_decimal(ctx.elapsed)); }

std::string timeout_at_phase(const ScenarioContext& ctx, const PhaseState& state) {
    return fmt::format("timeout at {}s (phase {})", one_decimal(ctx.elapsed), state.phase);
}

std::optional<StepOutcome> begin_step(PhaseState& state, const ScenarioContext& ctx, float run_limit,
                                      const std::function<std::string()>& timeout_message, bool gate) {
    state.timer += ctx.dt;
    // Checked before the gate, so a run whose player never appears still ends. The timer has
    // already grown by then, so time spent behind the gate counts toward the current phase's
    // waits.
    if (ctx.elapsed > run_limit) return StepOutcome::fail(timeout_message());
    if (gate && !ready_gate_open(ctx)) return StepOutcome::pending();
    return std::nullopt;
}

StepOutcome dock_at_nearest(const ScenarioContext& ctx, PhaseState& state, std::uint8_t next,
                            const char* no_station) {
    const std::int64_t station = world_nearest_station_id(ctx);
    if (station < 0) return StepOutcome::fail(no_station);
    world_dock_at(ctx, station);
    return state.go_to(next);
}

}  // namespace vx
