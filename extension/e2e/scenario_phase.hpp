#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "extension/e2e/scenario_context.hpp"
#include "extension/e2e/step_outcome.hpp"

namespace vx {

// Where a phase goes once it is done: another phase, or the end of a
// passing run (the default). Implicit from a phase number, so a call names
// its next phase plainly.
struct PhaseExit {
    constexpr PhaseExit() = default;
    constexpr PhaseExit(std::uint8_t phase) : next(phase) {}
    std::optional<std::uint8_t> next;
};
inline constexpr PhaseExit kRunPasses{};

// The phase number and phase timer most scenarios keep, and the start of
// every step they share: the timer grows by dt first, the run limit is
// compared strictly right after, then the ready gate holds the scenario
// while the local player is neither docked nor flying.
struct PhaseState {
    std::uint8_t phase = 0;
    float timer = 0.0f;  // seconds since the phase was entered

    // Moves to another phase with a fresh timer; the step returns Pending.
    StepOutcome go_to(std::uint8_t next) {
        phase = next;
        timer = 0.0f;
        return StepOutcome::pending();
    }
    // Leaves the phase for `exit`: the next phase, or Pass.
    StepOutcome leave(PhaseExit exit) { return exit.next ? go_to(*exit.next) : StepOutcome::pass(); }
};

// Local player id known and 1 or more, and either docked or its ship in the zone state.
bool ready_gate_open(const ScenarioContext& ctx);

// The two run-limit texts most scenarios share: "timeout at {:.1}s" with
// the context's elapsed time, and the same followed by " (phase {})".
std::string timeout_at(const ScenarioContext& ctx);
std::string timeout_at_phase(const ScenarioContext& ctx, const PhaseState& state);

// Grows the timer, checks the run limit (elapsed > limit fails with the
// timeout message) and, when `gate` is set, the ready gate. Gives the outcome
// to return at once, or none when the current phase should run.
std::optional<StepOutcome> begin_step(PhaseState& state, const ScenarioContext& ctx, float run_limit,
                                      const std::function<std::string()>& timeout_message, bool gate = true);

// Docks at the station nearest the local ship and moves to `next` at once;
// fails with `no_station` when there is none (no local ship in space).
StepOutcome dock_at_nearest(const ScenarioContext& ctx, PhaseState& state, std::uint8_t next,
                            const char* no_station);

}  // namespace vx
