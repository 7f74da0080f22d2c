/*
 * Supplies phase bodies that a scenario chains by phase number. A request function notes a
 * baseline where one is needed, sends its call through the game bridge and leaves the phase in the
 * same step; the matching wait then runs once per frame and compares the world with that baseline.
 * The baselines are the scenario's own variables, written by the request and read by the wait, so
 * the request has to come first. Moving to the next phase restarts the timer, so a wait's limit
 * counts from the request.
 */
#include "extension/e2e/scenario_steps.hpp"

#include <string>

#include <fmt/format.h>

#include "extension/e2e/call_by_name.hpp"

namespace vx {

namespace {

constexpr float kDockWait = 5.0f;
// Server answers, undocking and firing.
constexpr float kAnswerWait = 6.0f;

}  // namespace

StepOutcome wait_for(PhaseState& state, bool done, float limit, PhaseExit next, std::string_view failure) {
    // Success is tested before the limit, so a late frame can still succeed: with a limit of 5.0
    // and the timer at 5.1, a true `done` moves on and a false one fails. At exactly 5.0 the wait
    // goes on.
    if (done) return state.leave(next);
    if (state.timer > limit) return StepOutcome::fail(std::string(failure));
    return StepOutcome::pending();
}

StepOutcome await_docked(const ScenarioContext& ctx, PhaseState& state, PhaseExit next, std::string_view failure) {
    return wait_for(state, world_is_docked(ctx), kDockWait, next, failure);
}

StepOutcome await_undocked(const ScenarioContext& ctx, PhaseState& state, std::int64_t ship, PhaseExit next,
                           std::string_view failure) {
    // Both conditions must hold in the same step, so a later phase can rely on the ship being in
    // the zone state.
    return wait_for(state, !world_is_docked(ctx) && world_ship_exists(ctx, ship), kAnswerWait, next, failure);
}

void send_module_purchase(const ScenarioContext& ctx, std::string_view module_type, std::string_view def_id) {
    world_take_last_server_error(ctx);
    call_by_name(ctx.game_bridge, "send_buy_module", module_type, def_id);
}

void send_module_fitting(const ScenarioContext& ctx, std::int64_t hangar_slot, std::string_view module_type,
                         std::int64_t module_slot, std::string_view def_id) {
    world_take_last_server_error(ctx);
    call_by_name(ctx.game_bridge, "send_equip_module", hangar_slot, module_type, module_slot, def_id);
}

StepOutcome request_module_purchase(const ScenarioContext& ctx, PhaseState& state, std::int64_t& funds_before,
                                    std::string_view module_type, std::string_view def_id, PhaseExit next) {
    // Read before sending, so that the baseline cannot already include the price.
    funds_before = world_account_funds(ctx);
    send_module_purchase(ctx, module_type, def_id);
    return state.leave(next);
}

StepOutcome request_module_sale(const ScenarioContext& ctx, PhaseState& state, std::int64_t& funds_before,
                                std::string_view module_type, std::string_view def_id, PhaseExit next) {
    funds_before = world_account_funds(ctx);
    world_take_last_server_error(ctx);
    call_by_name(ctx.game_bridge, "send_sell_module", module_type, def_id);
    return state.leave(next);
}

StepOutcome request_module_fitting(const ScenarioContext& ctx, PhaseState& state, std::string_view module_type,
                                   std::string_view def_id, PhaseExit next) {
    send_module_fitting(ctx, world_account_selected_slot(ctx), module_type, 0, def_id);
    return state.leave(next);
}

StepOutcome await_module_purchase(const ScenarioContext& ctx, PhaseState& state, std::int64_t count,
                                  std::int64_t funds_before, PhaseExit next, std::string_view not_deducted,
                                  std::string_view failed) {
    // Any module of this kind counts, so the player must own none before the request; otherwise
    // this is true at once, perhaps before the funds change. With 1000 before, a module that
    // arrives while the funds still read 1000 fails immediately, without using the rest of the
    // wait.
    if (count >= 1) {
        if (world_account_funds(ctx) < funds_before) return state.leave(next);
        return StepOutcome::fail(std::string(not_deducted));
    }
    if (state.timer > kAnswerWait) {
        return StepOutcome::fail(fmt::format("{}: err='{}'", failed, world_take_last_server_error(ctx)));
    }
    return StepOutcome::pending();
}

StepOutcome await_module_sale(const ScenarioContext& ctx, PhaseState& state, std::int64_t count,
                              std::int64_t funds_before, PhaseExit next, std::string_view not_credited,
                              std::string_view not_removed) {
    // The count must reach zero, not merely drop: a player who owned two and sold one stays at 1
    // and runs into the limit.
    if (count == 0) {
        if (world_account_funds(ctx) > funds_before) return state.leave(next);
        return StepOutcome::fail(std::string(not_credited));
    }
    if (state.timer > kAnswerWait) return StepOutcome::fail(std::string(not_removed));
    return StepOutcome::pending();
}

void press_first_special_key() { press_special_key(0); }
void release_first_special_key() { release_special_key(0); }

StepOutcome press_and_count(const ScenarioContext& ctx, PhaseState& state, std::int64_t& projectiles_before,
                            const FireInput& input, PhaseExit next) {
    // Counted before the press, so that a projectile launched by it shows as a rise.
    projectiles_before = world_projectile_count(ctx);
    input.press();
    return state.leave(next);
}

std::optional<StepOutcome> await_projectile(const ScenarioContext& ctx, const PhaseState& state,
                                            std::int64_t projectiles_before, const FireInput& input,
                                            std::string_view failure) {
    if (world_projectile_count(ctx) > projectiles_before) {
        input.release();
        return std::nullopt;
    }
    if (state.timer > kAnswerWait) {
        // Both ways out of the wait release the input, or it would stay held into whatever
        // follows; a pending step leaves it pressed.
        input.release();
        return StepOutcome::fail(std::string(failure));
    }
    return StepOutcome::pending();
}

StepOutcome await_launch(const ScenarioContext& ctx, PhaseState& state, std::int64_t projectiles_before,
                         const FireInput& input, PhaseExit next, std::string_view failure) {
    // A value here is either pending or the failure, and both go straight back to the runner; an
    // empty result means the projectile is there and the input is released.
    if (auto wait = await_projectile(ctx, state, projectiles_before, input, failure)) return *wait;
    return state.leave(next);
}

}  // namespace vx
