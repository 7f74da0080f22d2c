/*
 * Works through a fixed list of phases, where each call of step handles the current phase and then
 * moves on, waits or ends the run. A request is sent in one phase and its effect is looked for in
 * the world state, mostly in a following phase. The active slot goes 0, 1 and back to 0 while the
 * food counts of both slots are compared. The funds stored just before the purchase are the
 * baseline for the check after the buy and for the one after the sale.
 */
#include "extension/e2e/scenarios/cargo_across_hangar_slots.hpp"

#include <fmt/format.h>

#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

constexpr const char* kGood = "food";
constexpr std::int64_t kBuyQuantity = 10;
// Ten food for 1000 means a price of 100 each, which the sale is expected to pay back as well.
constexpr std::int64_t kBuyCost = 1000;
constexpr std::int64_t kSellQuantity = 4;
constexpr std::int64_t kLeft = kBuyQuantity - kSellQuantity;
// Net cost once 4 of the 10 are sold: 1000 - 4 * 100 = 600. It is written out rather than derived,
// so it must be changed together with the quantities or the cost.
constexpr std::int64_t kCostAfterSale = 600;

std::int64_t food_in(const ScenarioContext& ctx, std::int64_t slot) { return world_hangar_cargo_qty(ctx, slot, kGood); }

// Asks for the slot on every step until the active slot is that slot.
StepOutcome swap_until_active(const ScenarioContext& ctx, PhaseState& state, std::uint8_t slot, std::uint8_t next,
                              const char* failure) {
    // The request goes out before the check, so it is sent at least once even if the slot is
    // already active. Success is tested before the time limit, so a swap seen on a late step still
    // counts.
    world_swap_to_hangar_slot(ctx, slot);
    if (world_account_selected_slot(ctx) == slot) return state.go_to(next);
    if (state.timer > 4.0f) return StepOutcome::fail(failure);
    return StepOutcome::pending();
}

}  // namespace

StepOutcome CargoAcrossHangarSlots::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 75.0f, [&] { return timeout_at(ctx); })) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            return dock_at_nearest(ctx, state, 1, "no station");
        case 1:
            return await_docked(ctx, state, 2, "dock did not settle");
        case 2:
            world_buy_ship_into(ctx, "human_scout", 0);
            return state.go_to(3);
        case 3:
            // The second ship is not requested until the first one shows up in its slot.
            return wait_for(state, world_hangar_ship_def_at(ctx, 0) == "human_scout", 6.0f, 4, "buy A did not land");
        case 4:
            world_buy_ship_into(ctx, "human_hornet", 1);
            return state.go_to(5);
        case 5:
            return wait_for(state, world_hangar_ship_def_at(ctx, 1) == "human_hornet", 6.0f, 6, "buy B did not land");
        case 6:
            // Slot 0 has to be active before the purchase, because the food is expected in its
            // ship and nowhere else.
            return swap_until_active(ctx, state, 0, 7, "swap to slot 0 failed");
        case 7:
            // Must be read before the buy request, or the baseline could already include the cost.
            // With 5000 here, 4000 is expected after the buy and 4400 after the sale.
            funds_before = world_account_funds(ctx);
            call_by_name(ctx.game_bridge, "send_trade_buy", world_docked_station_id(ctx), kGood, kBuyQuantity);
            return state.go_to(8);
        case 8: {
            const std::int64_t food = food_in(ctx, 0);
            if (food == kBuyQuantity) {
                // Slot 1 and the funds are compared on the very step that first shows 10 food in
                // slot 0. Neither gets extra time, so a wrong value here ends the run.
                if (food_in(ctx, 1) != 0) return StepOutcome::fail("slot 1 contaminated");
                const std::int64_t funds = world_account_funds(ctx);
                if (funds != funds_before - kBuyCost) {
                    return StepOutcome::fail(fmt::format("funds expected {} got {}", funds_before - kBuyCost, funds));
                }
                return state.go_to(9);
            }
            if (state.timer > 6.0f) {
                return StepOutcome::fail(
                    fmt::format("buy food stuck: slot0_food={} err='{}'", food, world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 9:
            return swap_until_active(ctx, state, 1, 10, "swap to slot 1 failed");
        case 10:
            // Holds the checks back until the timer reaches 0.2, since each of them fails at once
            // on a wrong count. Together they catch food that follows the active slot instead of
            // staying with its ship.
            if (state.timer < 0.2f) return StepOutcome::pending();
            if (food_in(ctx, 1) != 0) return StepOutcome::fail("slot 1 cargo leaked");
            if (food_in(ctx, 0) != kBuyQuantity) return StepOutcome::fail("slot 0 cargo lost on swap");
            return state.go_to(11);
        case 11:
            return swap_until_active(ctx, state, 0, 12, "swap back to slot 0 failed");
        case 12:
            if (state.timer < 0.2f) return StepOutcome::pending();
            if (food_in(ctx, 0) != kBuyQuantity) return StepOutcome::fail("cargo did not persist on slot 0");
            return state.go_to(13);
        case 13:
            call_by_name(ctx.game_bridge, "send_trade_sell", world_docked_station_id(ctx), kGood, kSellQuantity);
            return state.go_to(14);
        default: {
            const std::int64_t food = food_in(ctx, 0);
            // The sale has landed when 10 - 4 = 6 food is left. Funds are then compared once,
            // without waiting, against the baseline minus 600.
            if (food == kLeft) {
                const std::int64_t funds = world_account_funds(ctx);
                if (funds == funds_before - kCostAfterSale) return StepOutcome::pass();
                return StepOutcome::fail(
                    fmt::format("funds after sell expected {} got {}", funds_before - kCostAfterSale, funds));
            }
            if (state.timer > 6.0f) {
                return StepOutcome::fail(fmt::format("sell did not land: slot0 food={} (expected {})", food, kLeft));
            }
            return StepOutcome::pending();
        }
    }
}

}  // namespace vx
