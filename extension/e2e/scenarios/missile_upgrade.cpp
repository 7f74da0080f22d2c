#include "extension/e2e/scenarios/missile_upgrade.hpp"

#include <fmt/format.h>

#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

// A bank text is "{missile id}\t{ammunition}"; both missile ids are five
// characters, so the first five characters name the missile.
bool bank_holds(const std::string& text, std::string_view id) {
    return text.size() >= 5 && text.compare(0, 5, id) == 0;
}

}  // namespace

StepOutcome MissileUpgrade::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 90.0f, [&] {
            return fmt::format("timeout at {}s (phase {})", one_decimal(ctx.elapsed), state.phase);
        })) {
        return *early;
    }
    const std::int64_t ship = world_local_player_id(ctx);
    switch (state.phase) {
        case 0:
            return dock_at_nearest(ctx, state, 1, "no station");
        case 1:
            if (world_is_docked(ctx)) return state.go_to(2);
            if (state.timer > 5.0f) return StepOutcome::fail("dock did not settle");
            return StepOutcome::pending();
        case 2:
            funds_before = world_account_funds(ctx);
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_buy_module", "missile", "torp1");
            return state.go_to(3);
        case 3:
            if (world_missile_inventory_count_of(ctx, "torp1") >= 1) {
                if (world_account_funds(ctx) < funds_before) return state.go_to(4);
                return StepOutcome::fail("buy missile did not deduct funds");
            }
            if (state.timer > 6.0f) {
                return StepOutcome::fail(fmt::format("buy missile failed: err='{}'", world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        case 4: {
            const std::uint8_t slot = world_account_selected_slot(ctx);
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_equip_module", static_cast<std::int64_t>(slot), "missile", 0, "torp1");
            return state.go_to(5);
        }
        case 5: {
            const std::string bank = world_hangar_missile_bank_at(ctx, world_account_selected_slot(ctx), 0);
            if (bank_holds(bank, "torp1")) return state.go_to(6);
            if (state.timer > 6.0f) {
                return StepOutcome::fail(
                    fmt::format("equip missile failed: bank0='{}' err='{}'", bank, world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 6:
            world_request_undock(ctx);
            return state.go_to(7);
        case 7:
            if (!world_is_docked(ctx) && world_ship_exists(ctx, ship)) return state.go_to(8);
            if (state.timer > 6.0f) return StepOutcome::fail("undock did not complete");
            return StepOutcome::pending();
        case 8:
            projectiles_before = world_projectile_count(ctx);
            press_fire_missile();
            return state.go_to(9);
        case 9:
            if (world_projectile_count(ctx) > projectiles_before) {
                release_fire_missile();
                return state.go_to(10);
            }
            if (state.timer > 6.0f) {
                release_fire_missile();
                return StepOutcome::fail("no missile projectile spawned");
            }
            return StepOutcome::pending();
        case 10: {
            const std::string missile = world_ship_missile_def_at(ctx, ship, 0);
            if (missile == "torp1") return state.go_to(11);
            return StepOutcome::fail(fmt::format("expected missile '{}', got '{}'", "torp1", missile));
        }
        case 11:
            return dock_at_nearest(ctx, state, 12, "no station for redock");
        case 12:
            if (world_is_docked(ctx)) return state.go_to(13);
            if (state.timer > 5.0f) return StepOutcome::fail("redock did not settle");
            return StepOutcome::pending();
        case 13:
            funds_before = world_account_funds(ctx);
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_sell_module", "missile", "torp1");
            return state.go_to(14);
        case 14:
            if (world_missile_inventory_count_of(ctx, "torp1") == 0) {
                if (world_account_funds(ctx) > funds_before) return state.go_to(15);
                return StepOutcome::fail("sell missile did not credit funds");
            }
            if (state.timer > 6.0f) return StepOutcome::fail("sell missile did not remove from inventory");
            return StepOutcome::pending();
        case 15:
            funds_before = world_account_funds(ctx);
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_buy_module", "missile", "torp2");
            return state.go_to(16);
        case 16:
            if (world_missile_inventory_count_of(ctx, "torp2") >= 1) {
                if (world_account_funds(ctx) < funds_before) return state.go_to(17);
                return StepOutcome::fail("buy upgrade did not deduct funds");
            }
            if (state.timer > 6.0f) {
                return StepOutcome::fail(fmt::format("buy upgrade failed: err='{}'", world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        case 17: {
            const std::uint8_t slot = world_account_selected_slot(ctx);
            world_take_last_server_error(ctx);
            call_by_name(ctx.game_bridge, "send_equip_module", static_cast<std::int64_t>(slot), "missile", 0, "torp2");
            return state.go_to(18);
        }
        case 18: {
            const std::string bank = world_hangar_missile_bank_at(ctx, world_account_selected_slot(ctx), 0);
            if (bank_holds(bank, "torp2")) return state.go_to(19);
            if (state.timer > 6.0f) {
                return StepOutcome::fail(
                    fmt::format("equip upgrade failed: bank0='{}' err='{}'", bank, world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 19:
            world_request_undock(ctx);
            return state.go_to(20);
        case 20:
            if (!world_is_docked(ctx) && world_ship_exists(ctx, ship)) return state.go_to(21);
            if (state.timer > 6.0f) return StepOutcome::fail("undock after upgrade did not complete");
            return StepOutcome::pending();
        case 21:
            projectiles_before = world_projectile_count(ctx);
            press_fire_missile();
            return state.go_to(22);
        case 22:
            if (world_projectile_count(ctx) > projectiles_before) {
                release_fire_missile();
                return state.go_to(23);
            }
            if (state.timer > 6.0f) {
                release_fire_missile();
                return StepOutcome::fail("no missile projectile spawned after upgrade");
            }
            return StepOutcome::pending();
        default: {
            const std::string missile = world_ship_missile_def_at(ctx, ship, 0);
            if (missile == "torp2") return StepOutcome::pass();
            return StepOutcome::fail(fmt::format("expected missile '{}', got '{}'", "torp2", missile));
        }
    }
}

}  // namespace vx
