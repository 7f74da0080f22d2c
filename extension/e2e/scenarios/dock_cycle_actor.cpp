/*
 * Takes the local player's ship through one docking cycle, with timed stretches of flight before
 * and after it. Requests and the waits for their effect sit in separate phases. An undock counts
 * as done only when the player is no longer docked and the ship exists again.
 */
#include "extension/e2e/scenarios/dock_cycle_actor.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {
constexpr float kRunLimit = 60.0f;
}

StepOutcome DockCycleActor::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, kRunLimit,
                                [] { return fmt::format("actor timeout {}s", one_decimal(kRunLimit)); })) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            // Stored first because both undock checks look the ship up by this id. A player who is
            // already flying skips the initial undock and goes straight to phase 3.
            my_player_id = world_local_player_id(ctx);
            return state.go_to(world_is_docked(ctx) ? 1 : 3);
        case 1:
            world_request_undock(ctx);
            return state.go_to(2);
        case 2:
            return wait_for(state, !world_is_docked(ctx) && world_ship_exists(ctx, my_player_id), 5.0f, 3,
                            "actor: initial undock failed");
        case 3:
            // Keeps the ship in flight for six seconds, so that it can be seen before it docks.
            return state.timer >= 6.0f ? state.go_to(4) : StepOutcome::pending();
        case 4: {
            const std::int64_t station = world_nearest_station_id(ctx);
            // A negative id means that there is no station to dock at.
            if (station < 0) return StepOutcome::fail("actor: no station found");
            world_dock_at(ctx, station);
            return state.go_to(5);
        }
        case 5:
            // The timer also covers the approach: docking seen at 0.4 waits until 1.0, while
            // docking seen at 3.0 moves on at once.
            if (world_is_docked(ctx)) return state.timer >= 1.0f ? state.go_to(6) : StepOutcome::pending();
            if (state.timer > 5.0f) return StepOutcome::fail("actor: is_docked never became true");
            return StepOutcome::pending();
        case 6:
            world_request_undock(ctx);
            return state.go_to(7);
        case 7: {
            const bool docked = world_is_docked(ctx);
            if (!docked && world_ship_exists(ctx, my_player_id)) return state.go_to(8);
            if (state.timer > 5.0f) {
                return StepOutcome::fail(docked ? "actor: still docked after undock" : "actor: ship missing after undock");
            }
            return StepOutcome::pending();
        }
        default:
            return state.timer >= 5.0f ? StepOutcome::pass() : StepOutcome::pending();
    }
}

}  // namespace vx
