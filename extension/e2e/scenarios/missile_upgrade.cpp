/*
 * Runs the same round twice, first with torp1 and then with torp2: buy, fit, undock, fire and
 * check the missile in bank 0. Between the rounds the ship docks again and a torp1 is sold. Each
 * request phase is followed by a phase that waits for its effect. Both rounds share funds_before
 * and projectiles_before, so a wait has to finish before the next request or press overwrites the
 * stored value.
 */
#include "extension/e2e/scenarios/missile_upgrade.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

// A bank text is "{missile id}\t{ammunition}"; both missile ids are five
// characters, so the first five characters name the missile.
bool bank_holds(const std::string& text, std::string_view id) {
    // The text "torp1\t8" holds torp1 but not torp2, and an empty bank text holds neither. An id
    // of any other length than five would never match.
    return text.size() >= 5 && text.compare(0, 5, id) == 0;
}

// Waits up to 6.0 s for bank 0 of the active hangar slot to hold the missile.
StepOutcome await_bank(const ScenarioContext& ctx, PhaseState& state, std::string_view id, PhaseExit next,
                       std::string_view failed) {
    // Reads the hangar's record of the ship, not the flying ship, so it can be used while docked.
    // The slot is looked up again on every step.
    const std::string bank = world_hangar_missile_bank_at(ctx, world_account_selected_slot(ctx), 0);
    if (bank_holds(bank, id)) return state.leave(next);
    if (state.timer > 6.0f) {
        return StepOutcome::fail(fmt::format("{}: bank0='{}' err='{}'", failed, bank, world_take_last_server_error(ctx)));
    }
    return StepOutcome::pending();
}

// The flying ship's bank 0 after the launch, checked once.
StepOutcome check_bank_missile(const ScenarioContext& ctx, PhaseState& state, std::int64_t ship, std::string_view id,
                               PhaseExit next) {
    // Reads the flying ship itself, which shows that the fitted missile made it from the hangar
    // into flight. A different id fails at once.
    const std::string missile = world_ship_missile_def_at(ctx, ship, 0);
    if (missile == id) return state.leave(next);
    return StepOutcome::fail(fmt::format("expected missile '{}', got '{}'", id, missile));
}

}  // namespace

StepOutcome MissileUpgrade::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 90.0f, [&] { return timeout_at_phase(ctx, state); })) {
        return *early;
    }
    const std::int64_t ship = world_local_player_id(ctx);
    switch (state.phase) {
        case 0:
            return dock_at_nearest(ctx, state, 1, "no station");
        case 1:
            return await_docked(ctx, state, 2, "dock did not settle");
        case 2:
            // funds_before carries the balance from this request to the wait in phase 3, which
            // needs it to tell whether money was deducted.
            return request_module_purchase(ctx, state, funds_before, "missile", "torp1", 3);
        case 3:
            // The inventory count is read anew on each step, before the helper is called.
            return await_module_purchase(ctx, state, world_missile_inventory_count_of(ctx, "torp1"), funds_before, 4,
                                         "buy missile did not deduct funds", "buy missile failed");
        case 4:
            return request_module_fitting(ctx, state, "missile", "torp1", 5);
        case 5:
            // The ship must not undock before the bank shows the missile, or it could fly with its
            // old loadout.
            return await_bank(ctx, state, "torp1", 6, "equip missile failed");
        case 6:
            world_request_undock(ctx);
            return state.go_to(7);
        case 7:
            return await_undocked(ctx, state, ship, 8, "undock did not complete");
        case 8:
            // The projectile count from around the press is what phase 9 measures the launch
            // against.
            return press_and_count(ctx, state, projectiles_before, kFireMissile, 9);
        case 9:
            return await_launch(ctx, state, projectiles_before, kFireMissile, 10, "no missile projectile spawned");
        case 10:
            return check_bank_missile(ctx, state, ship, "torp1", 11);
        case 11:
            // Trading and fitting need a docked ship, so the second round begins with a return to
            // a station.
            return dock_at_nearest(ctx, state, 12, "no station for redock");
        case 12:
            return await_docked(ctx, state, 13, "redock did not settle");
        case 13:
            // Overwrites funds_before with a new baseline, this time for a credit instead of a
            // deduction.
            return request_module_sale(ctx, state, funds_before, "missile", "torp1", 14);
        case 14:
            return await_module_sale(ctx, state, world_missile_inventory_count_of(ctx, "torp1"), funds_before, 15,
                                     "sell missile did not credit funds", "sell missile did not remove from inventory");
        case 15:
            return request_module_purchase(ctx, state, funds_before, "missile", "torp2", 16);
        case 16:
            return await_module_purchase(ctx, state, world_missile_inventory_count_of(ctx, "torp2"), funds_before, 17,
                                         "buy upgrade did not deduct funds", "buy upgrade failed");
        case 17:
            return request_module_fitting(ctx, state, "missile", "torp2", 18);
        case 18:
            // Bank 0 was seen holding torp1 in the first round, so only a completed replacement
            // satisfies this wait.
            return await_bank(ctx, state, "torp2", 19, "equip upgrade failed");
        case 19:
            world_request_undock(ctx);
            return state.go_to(20);
        case 20:
            return await_undocked(ctx, state, ship, 21, "undock after upgrade did not complete");
        case 21:
            return press_and_count(ctx, state, projectiles_before, kFireMissile, 22);
        case 22:
            return await_launch(ctx, state, projectiles_before, kFireMissile, 23,
                                "no missile projectile spawned after upgrade");
        default:
            // Last phase: the same check as in phase 10, but a match ends the run as a pass.
            return check_bank_missile(ctx, state, ship, "torp2", kRunPasses);
    }
}

}  // namespace vx
