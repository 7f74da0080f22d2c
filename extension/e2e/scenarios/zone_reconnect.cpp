/*
 * Repeats a loop of disconnecting, waiting for the local ship to vanish, requesting a zone token
 * and waiting for a ship to return. Phase 0 runs once, and each finished cycle goes back to phase
 * 1. ship_id carries the ship to watch from one cycle into the next disconnect.
 */
#include "extension/e2e/scenarios/zone_reconnect.hpp"

#include <fmt/format.h>

#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {
constexpr std::uint32_t kCycles = 3;
constexpr float kGoneLimit = 10.0f;
constexpr float kReturnLimit = 20.0f;
}  // namespace

StepOutcome ZoneReconnect::step(const ScenarioContext& ctx) {
    // The ready gate holds only the first phase: after a disconnect the local
    // ship is meant to be gone.
    if (auto early = begin_step(state, ctx, 120.0f,
                                [&] { return fmt::format("timeout at cycle {} phase {}", cycle, state.phase); },
                                false)) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            if (!ready_gate_open(ctx)) return StepOutcome::pending();
            ship_id = world_local_player_id(ctx);
            return state.go_to(1);
        case 1:
            call_by_name(ctx.network_socket, "disconnect_game");
            return state.go_to(2);
        case 2:
            // The old ship has to be gone before a token is requested; otherwise the last phase
            // could take it for the returned one.
            if (!world_ship_exists(ctx, ship_id)) return state.go_to(3);
            if (state.timer > kGoneLimit) {
                return StepOutcome::fail(fmt::format("ship still present {}s after disconnect (cycle {})",
                                                     one_decimal(state.timer), cycle));
            }
            return StepOutcome::pending();
        case 3:
            call_by_name(ctx.auth_bridge, "request_zone_token", ctx.zone_id);
            return state.go_to(4);
        default: {
            const std::int64_t local = world_local_player_id(ctx);
            // Stricter than the existence check, which accepts id 0: here both 0 and -1 mean that
            // there is no local player yet.
            if (local >= 1 && world_ship_exists(ctx, local)) {
                // The returned ship may have another id, and the next cycle must watch that one
                // disappear.
                ship_id = local;
                cycle += 1;
                // Counted before the test, so cycles 1 and 2 start another round and cycle 3
                // passes.
                return cycle >= kCycles ? StepOutcome::pass() : state.go_to(1);
            }
            if (state.timer > kReturnLimit) {
                return StepOutcome::fail(
                    fmt::format("ship did not return within {}s (cycle {})", one_decimal(kReturnLimit), cycle));
            }
            return StepOutcome::pending();
        }
    }
}

}  // namespace vx
