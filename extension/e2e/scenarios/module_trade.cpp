/*
 * Follows one mass driver through purchase, fitting, removal and sale, while checking that nothing
 * else in the hangar is disturbed. The guns of both ships are recorded before the trade begins,
 * and later phases compare against that record. Requests and the checks of their effect alternate,
 * with the inventory count and the hangar slots as evidence. funds_before is shared by the
 * purchase and the sale, which works because the purchase is settled long before the sale starts.
 */
#include "extension/e2e/scenarios/module_trade.hpp"

#include <fmt/format.h>

#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

StepOutcome ModuleTrade::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 90.0f, [&] { return timeout_at_phase(ctx, state); })) {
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
            // The ship id alone is not enough: the guns are read later, so the phase also waits
            // until the ship has gun slots.
            return wait_for(state, world_hangar_ship_def_at(ctx, 0) == "human_scout" && world_hangar_gun_slot_count(ctx, 0) != 0,
                            6.0f, 4, "ship A did not populate");
        case 4:
            world_buy_ship_into(ctx, "human_hornet", 1);
            return state.go_to(5);
        case 5: {
            const std::int64_t guns = world_hangar_gun_slot_count(ctx, 1);
            if (world_hangar_ship_def_at(ctx, 1) == "human_hornet" && guns != 0) {
                // Taken before anything is fitted, since the mass driver will replace this gun.
                // The text may be empty if the slot holds none.
                displaced_gun = world_hangar_gun_at(ctx, 0, 0);
                // Cleared first, so the list ends up with exactly one entry per gun slot of the
                // second ship, empty slots included.
                slot1_guns.clear();
                for (std::int64_t i = 0; i < guns; ++i) slot1_guns.push_back(world_hangar_gun_at(ctx, 1, i));
                return state.go_to(6);
            }
            if (state.timer > 6.0f) return StepOutcome::fail("ship B did not populate");
            return StepOutcome::pending();
        }
        case 6:
            return request_module_purchase(ctx, state, funds_before, "gun", "mass_driver", 7);
        case 7:
            return await_module_purchase(ctx, state, world_gun_inventory_count_of(ctx, "mass_driver"), funds_before, 8,
                                         "buy module did not deduct funds", "buy module failed");
        case 8:
            // The first 0 is the hangar slot and the second the gun slot, the same place that
            // displaced_gun was read from.
            send_module_fitting(ctx, 0, "gun", 0, "mass_driver");
            return state.go_to(9);
        case 9: {
            const std::string gun = world_hangar_gun_at(ctx, 0, 0);
            const bool gun_ok = gun == "mass_driver";
            // With no displaced gun there is nothing to find in the inventory, so the condition
            // holds by itself.
            const bool inv_ok = displaced_gun.empty() || world_gun_inventory_count_of(ctx, displaced_gun) >= 1;
            if (gun_ok && inv_ok) return state.go_to(10);
            if (state.timer > 6.0f) {
                // The two flags show which half is missing: the new gun in the slot or the old one
                // in the inventory.
                return StepOutcome::fail(fmt::format("equip failed: slot0/0='{}' gun_ok={} inv_ok={} err='{}'", gun,
                                                     flag_text(gun_ok), flag_text(inv_ok),
                                                     world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 10:
            // Compares every gun slot of the second ship with the record from phase 5. A fitting
            // that reached the wrong ship shows up here.
            for (std::size_t i = 0; i < slot1_guns.size(); ++i) {
                const std::string now = world_hangar_gun_at(ctx, 1, static_cast<std::int64_t>(i));
                if (now != slot1_guns[i]) {
                    return StepOutcome::fail(
                        fmt::format("slot 1 gun {} mutated: '{}' {} '{}'", i, slot1_guns[i], kScenarioArrow, now));
                }
            }
            // Looks once more on a later step, so a displaced gun that appeared in the inventory
            // only briefly is caught.
            if (!displaced_gun.empty() && world_gun_inventory_count_of(ctx, displaced_gun) < 1) {
                return StepOutcome::fail(fmt::format("displaced '{}' gun not in inventory", displaced_gun));
            }
            return state.go_to(11);
        case 11:
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_unequip_module", 0, "gun", 0);
            return state.go_to(12);
        case 12: {
            const std::string gun = world_hangar_gun_at(ctx, 0, 0);
            // An empty id stands for a free gun slot.
            const bool slot_empty = gun.empty();
            const bool inv_ok = world_gun_inventory_count_of(ctx, "mass_driver") >= 1;
            // Both must be true on the same step: the gun has left the ship and is back in the
            // inventory. The sale in the next phase relies on the second part.
            if (slot_empty && inv_ok) return state.go_to(13);
            if (state.timer > 6.0f) {
                return StepOutcome::fail(fmt::format("unequip failed: slot0/0='{}' gun_ok={} inv_ok={}", gun,
                                                     flag_text(slot_empty), flag_text(inv_ok)));
            }
            return StepOutcome::pending();
        }
        case 13:
            return request_module_sale(ctx, state, funds_before, "gun", "mass_driver", 14);
        default:
            // Finishes the run through kRunPasses once the helper accepts the inventory count and
            // the funds.
            return await_module_sale(ctx, state, world_gun_inventory_count_of(ctx, "mass_driver"), funds_before,
                                     kRunPasses, "sell module did not credit funds",
                                     "sell module did not remove from inventory");
    }
}

}  // namespace vx
