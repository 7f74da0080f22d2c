/*
 * Walks from docking through a purchase and a slot swap to an undock, sending each request in one
 * phase and polling the world for its effect in a later one. The purchase is confirmed before the
 * swap is sent, and the swap before the undock, so the ship seen in flight can be checked against
 * the one bought.
 */
#include "extension/e2e/scenarios/ship_swap_undock.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

StepOutcome ShipSwapUndock::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 45.0f, [&] { return timeout_at(ctx); })) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            return dock_at_nearest(ctx, state, 1, "no station");
        case 1:
            return await_docked(ctx, state, 2, "dock did not settle");
        case 2:
            funds_before = world_account_funds(ctx);
            world_buy_ship_into(ctx, "human_scout", 0);
            return state.go_to(3);
        case 3: {
            const std::string ship = world_hangar_ship_def_at(ctx, 0);
            const std::int64_t funds = world_account_funds(ctx);
            // The ship id alone proves nothing if a scout was in the slot already; the lower
            // balance shows that the purchase went through.
            if (ship == "human_scout" && funds < funds_before) return state.go_to(4);
            if (state.timer > 6.0f) {
                // A delta of 0 beside the right ship points to a missing charge, a negative delta
                // beside another ship to a missing delivery.
                return StepOutcome::fail(fmt::format("buy stuck: slot='{}' funds_delta={}", ship, funds - funds_before));
            }
            return StepOutcome::pending();
        }
        case 4:
            world_swap_to_hangar_slot(ctx, 0);
            return state.go_to(5);
        case 5:
            return wait_for(state, world_account_selected_slot(ctx) == 0, 5.0f, 6, "swap did not register");
        case 6:
            world_request_undock(ctx);
            return state.go_to(7);
        default: {
            const bool docked = world_is_docked(ctx);
            const std::string ship = world_local_ship_def_id(ctx);
            // Both facts must hold in the same step; until the limit, a ship that is out but shows
            // another id is still waited for.
            if (!docked && ship == "human_scout") return StepOutcome::pass();
            if (state.timer > 5.0f) {
                if (docked) return StepOutcome::fail("still docked after undock");
                return StepOutcome::fail(fmt::format("undocked as '{}', expected '{}'", ship, "human_scout"));
            }
            return StepOutcome::pending();
        }
    }
}

}  // namespace vx
