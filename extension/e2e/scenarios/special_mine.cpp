/*
 * Tests special slot 0 twice with the same key, first empty and then holding a mine. Between the
 * two presses the ship docks, the mine is bought and fitted, and the ship undocks again.
 * projectiles_before serves as the baseline for both presses and funds_before for the purchase, so
 * each is handed to the requesting phase and then to the phase that checks the result.
 */
#include "extension/e2e/scenarios/special_mine.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

StepOutcome SpecialMine::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 90.0f, [&] { return timeout_at_phase(ctx, state); })) {
        return *early;
    }
    // Read again on every step, so each phase works with the id the world reports now.
    const std::int64_t ship = world_local_player_id(ctx);
    switch (state.phase) {
        case 0:
            // A ship already in flight sends no request and meets the first condition of the next
            // phase as it is.
            if (world_is_docked(ctx)) world_request_undock(ctx);
            return state.go_to(1);
        case 1:
            // The ship must be present in the world as well as undocked, because a count of 0 read
            // without it would look like a ship with no specials.
            if (!world_is_docked(ctx) && world_ship_exists(ctx, ship)) {
                const std::int64_t specials = world_ship_special_count(ctx, ship);
                if (specials == 0) return state.go_to(2);
                return StepOutcome::fail(fmt::format("expected 0 specials on new ship, got {}", specials));
            }
            if (state.timer > 6.0f) return StepOutcome::fail("undock did not complete");
            return StepOutcome::pending();
        case 2:
            return press_and_count(ctx, state, projectiles_before, kFirstSpecialKey, 3);
        case 3:
            // The key stays held for more than 2.0 s and is released before the count is compared.
            if (state.timer <= 2.0f) return StepOutcome::pending();
            release_special_key(0);
            // A rise is what fails here; an equal or lower count, as when older projectiles have
            // gone, is accepted.
            if (world_projectile_count(ctx) > projectiles_before) {
                return StepOutcome::fail("projectile spawned from empty special slot");
            }
            return state.go_to(4);
        case 4:
            return dock_at_nearest(ctx, state, 5, "no station");
        case 5:
            return await_docked(ctx, state, 6, "redock did not settle");
        case 6:
            return request_module_purchase(ctx, state, funds_before, "special", "mine1", 7);
        case 7:
            // The inventory count is read afresh on each step and passed in, so the helper needs
            // no knowledge of the module kind.
            return await_module_purchase(ctx, state, world_special_inventory_count_of(ctx, "mine1"), funds_before, 8,
                                         "buy mine did not deduct funds", "buy mine failed");
        case 8:
            return request_module_fitting(ctx, state, "special", "mine1", 9);
        case 9: {
            // Looks at the hangar record of the selected ship, since the ship is docked in this
            // phase.
            const std::string special = world_hangar_special_at(ctx, world_account_selected_slot(ctx), 0);
            if (special == "mine1") return state.go_to(10);
            if (state.timer > 6.0f) {
                // Adds the held server error to the message, as the slot's content alone does not
                // say why the fitting failed.
                return StepOutcome::fail(
                    fmt::format("equip mine failed: slot0='{}' err='{}'", special, world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 10:
            world_request_undock(ctx);
            return state.go_to(11);
        case 11:
            return await_undocked(ctx, state, ship, 12, "undock with mine did not complete");
        case 12:
            // Passes projectiles_before again, so the launch is not compared with the count from
            // the empty-slot test.
            return press_and_count(ctx, state, projectiles_before, kFirstSpecialKey, 13);
        default:
            // An empty result means the projectile was seen. The cooldown is then read in the same
            // step and has to be running already.
            if (auto wait = await_projectile(ctx, state, projectiles_before, kFirstSpecialKey, "mine did not deploy")) {
                return *wait;
            }
            if (world_ship_special_cooldown_remaining(ctx, ship, 0) > 0.0f) return StepOutcome::pass();
            return StepOutcome::fail("mine activated but special slot not in cooldown");
    }
}

}  // namespace vx
