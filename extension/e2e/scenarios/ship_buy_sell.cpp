/*
 * Trades ships while docked and judges each trade by the hangar slot and the account funds seen
 * afterwards. A request goes out in one phase and its effect is awaited in the next. The balance
 * seen after one trade is the baseline of the following one, so the phases depend on running in
 * order. The held server error is discarded before each sale, which lets the last phase tie the
 * error it reads to the refused sale.
 */
#include "extension/e2e/scenarios/ship_buy_sell.hpp"

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

// Waits for a purchase to land: the slot holds the ship and the funds fell
// below `before`. The request leaves on the next frame and a new account's
// slot 0 already holds a scout, so the old ship with the old funds is no
// verdict yet; only the phase limit decides which failure it was.
std::optional<StepOutcome> await_purchase(const ScenarioContext& ctx, const PhaseState& state, std::int64_t slot,
                                          const char* ship_id, std::int64_t before, std::int64_t& after,
                                          const char* label) {
    // Compares text, not pointers, because the left side is a std::string.
    const bool landed = world_hangar_ship_def_at(ctx, slot) == ship_id;
    const std::int64_t funds = world_account_funds(ctx);
    // With 1000 before, the right ship at a balance of 1000 keeps waiting, and the same ship at
    // 900 is accepted with after set to 900.
    if (landed && funds < before) {
        after = funds;
        // An empty optional tells the caller to move on; a pending or failed outcome is returned
        // from the scenario as it is. The after argument is written on this path only.
        return std::nullopt;
    }
    if (state.timer > 6.0f) {
        if (landed) {
            return StepOutcome::fail(fmt::format("buy {} did not deduct funds: {}{}{}", label, before, kScenarioArrow, funds));
        }
        return StepOutcome::fail(fmt::format("buy {} did not land", label));
    }
    return StepOutcome::pending();
}

}  // namespace

StepOutcome ShipBuySell::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 60.0f, [&] { return timeout_at(ctx); })) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            return dock_at_nearest(ctx, state, 1, "no station");
        case 1:
            return await_docked(ctx, state, 2, "dock did not settle");
        case 2:
            // Read before the request goes out, so the price is measured against the balance
            // without it.
            funds_start = world_account_funds(ctx);
            world_buy_ship_into(ctx, "human_scout", 0);
            return state.go_to(3);
        case 3:
            if (auto wait = await_purchase(ctx, state, 0, "human_scout", funds_start, funds_after_a, "A")) return *wait;
            return state.go_to(4);
        case 4:
            // Goes into slot 1 so that its sale can later be told apart from the ship in slot 0.
            world_buy_ship_into(ctx, "human_hornet", 1);
            return state.go_to(5);
        case 5:
            // Compared with the balance after the first purchase, so the second ship has to cost
            // money of its own.
            if (auto wait = await_purchase(ctx, state, 1, "human_hornet", funds_after_a, funds_after_b, "B")) return *wait;
            return state.go_to(6);
        case 6:
            world_take_last_server_error(ctx);
            world_sell_hangar_ship(ctx, 1);
            return state.go_to(7);
        case 7:
            // An empty ship id means the slot has been cleared. The credit is checked in that same
            // step, and an unchanged balance counts as a failure.
            if (world_hangar_ship_def_at(ctx, 1).empty()) {
                funds_after_sell = world_account_funds(ctx);
                if (funds_after_sell <= funds_after_b) {
                    return StepOutcome::fail(
                        fmt::format("sell did not credit: {}{}{}", funds_after_b, kScenarioArrow, funds_after_sell));
                }
                if (world_hangar_ship_def_at(ctx, 0) != "human_scout") return StepOutcome::fail("sell B mutated slot 0");
                return state.go_to(8);
            }
            if (state.timer > 6.0f) return StepOutcome::fail("sell B did not clear slot 1");
            return StepOutcome::pending();
        case 8:
            // Drops an error left from the previous sale, which would otherwise be read below as
            // the answer to this one.
            world_take_last_server_error(ctx);
            world_sell_hangar_ship(ctx, 0);
            return state.go_to(9);
        default: {
            // Taking the error also clears it, so it is kept in a local for both the comparison
            // and the message.
            const std::string error = world_take_last_server_error(ctx);
            if (error.empty()) {
                if (state.timer > 5.0f) return StepOutcome::fail("server did not reject sell-last");
                return StepOutcome::pending();
            }
            if (error != "CannotSellLastShip") {
                return StepOutcome::fail(fmt::format("expected {}, got '{}'", "CannotSellLastShip", error));
            }
            if (world_hangar_ship_def_at(ctx, 0) != "human_scout") {
                return StepOutcome::fail("last-ship reject but slot 0 emptied");
            }
            // funds_after_sell was recorded when slot 1 emptied, so a refused sale must leave
            // exactly that balance.
            if (world_account_funds(ctx) != funds_after_sell) return StepOutcome::fail("last-ship reject but funds changed");
            return StepOutcome::pass();
        }
    }
}

}  // namespace vx
