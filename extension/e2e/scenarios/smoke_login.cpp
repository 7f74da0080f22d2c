#include "extension/e2e/scenarios/smoke_login.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_text.hpp"

namespace vx {

StepOutcome SmokeLogin::step(const ScenarioContext& ctx) {
    // The pass test comes first, so a log-in completing in the step that
    // crosses the limit still passes.
    if (ready_gate_open(ctx)) return StepOutcome::pass();
    if (ctx.elapsed > limit) return StepOutcome::fail(fmt::format("login did not complete within {}s", one_decimal(limit)));
    return StepOutcome::pending();
}

}  // namespace vx
