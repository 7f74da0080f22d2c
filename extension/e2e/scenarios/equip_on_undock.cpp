/*
 * Compares a ship's loadout in flight before and after refitting it at a station, and fires the
 * gun each time. Phases 0 to 4 cover the default ship, 5 to 14 the docking, purchases and
 * fittings, and 15 onwards the refitted ship. Purchases and fittings go out one per step, with a
 * counter member choosing the next item, so each counter has to be reset before its loop begins.
 * Guns are confirmed in the inventory and the hangar, while the other modules get fixed waits and
 * are verified only by the final loadout check.
 */
#include "extension/e2e/scenarios/equip_on_undock.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

// One module to buy and fit: the type names the kind of slot and the id names the item that goes
// into it.
struct ModuleUpgrade {
    const char* module_type;
    const char* def_id;
};
// Phases 11 and 13 both walk this table by module_index and stop after index 2. A change in the
// number of entries needs those two tests changed as well.
constexpr std::array<ModuleUpgrade, 3> kUpgrades{{
    {"shield", "shield2"},
    {"capacitor", "capacitor2"},
    {"generator", "generator2"},
}};

// One expected loadout of the flying ship; `gun_slots` below 0 is not compared.
struct Loadout {
    const char* label;  // "default" or "equipped"
    std::int64_t gun_slots;
    const char* gun;
    const char* shield;
    const char* capacitor;
    const char* generator;
    float max_energy;
    float max_shield;
};
constexpr Loadout kDefaultLoadout{"default", 2, "laser", "shield1", "capacitor1", "generator1", 200.0f, 1000.0f};
// The -1 leaves out the slot count, but gun slots 0 and 1 are still compared with the mass driver.
constexpr Loadout kFittedLoadout{"equipped", -1, "mass_driver", "shield2", "capacitor2", "generator2", 300.0f, 1500.0f};

// Within 1.0 of the expected value, inclusive; NaN is never within.
bool within_tolerance(float value, float expected) { return std::fabs(value - expected) <= 1.0f; }

// Returns nothing when the whole loadout matches, otherwise a failure for the first difference
// found. It does not wait, so callers must use it only once the ship is flying.
std::optional<StepOutcome> check_loadout(const ScenarioContext& ctx, std::int64_t ship, const Loadout& want) {
    if (want.gun_slots >= 0) {
        const std::int64_t count = world_ship_gun_count(ctx, ship);
        if (count != want.gun_slots) {
            return StepOutcome::fail(fmt::format("expected {} gun slots, got {}", want.gun_slots, count));
        }
    }
    // Looks at two slots whatever the loadout's gun_slots says.
    for (std::int64_t slot = 0; slot < 2; ++slot) {
        const std::string gun = world_ship_gun_def_at(ctx, ship, slot);
        if (gun != want.gun) {
            return StepOutcome::fail(fmt::format("{} gun slot {}: expected '{}', got '{}'", want.label, slot, want.gun, gun));
        }
    }
    // Pairs each kind with its expected and actual id, so that one loop can compare all three and
    // name the kind in the message.
    const std::array<std::pair<const char*, std::pair<const char*, std::string>>, 3> modules{{
        {"shield", {want.shield, world_ship_shield_id(ctx, ship)}},
        {"capacitor", {want.capacitor, world_ship_capacitor_id(ctx, ship)}},
        {"generator", {want.generator, world_ship_generator_id(ctx, ship)}},
    }};
    for (const auto& [kind, ids] : modules) {
        if (ids.second != ids.first) {
            return StepOutcome::fail(fmt::format("{} {}: expected '{}', got '{}'", want.label, kind, ids.first, ids.second));
        }
    }
    const float energy = world_ship_max_energy(ctx, ship);
    // An expected 200 accepts anything from 199 to 201.
    if (!within_tolerance(energy, want.max_energy)) {
        return StepOutcome::fail(fmt::format("{} max energy: expected {}, got {}", want.label,
                                             shortest_float(want.max_energy), shortest_float(energy)));
    }
    const float shield = world_ship_max_shield(ctx, ship);
    if (!within_tolerance(shield, want.max_shield)) {
        return StepOutcome::fail(fmt::format("{} max shield: expected {}, got {}", want.label,
                                             shortest_float(want.max_shield), shortest_float(shield)));
    }
    return std::nullopt;
}

// The flying ship's gun slot 0 once the press has launched a projectile.
StepOutcome check_fired_gun(const ScenarioContext& ctx, PhaseState& state, std::int64_t ship, std::string_view want,
                            PhaseExit next) {
    // Read again after the shot instead of relying on the earlier loadout check. The exit is a
    // parameter because the first use continues with a phase and the second ends the run.
    const std::string gun = world_ship_gun_def_at(ctx, ship, 0);
    if (gun != want) return StepOutcome::fail(fmt::format("after fire, gun 0 is '{}' not '{}'", gun, want));
    return state.leave(next);
}

}  // namespace

StepOutcome EquipOnUndock::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 120.0f, [&] { return timeout_at_phase(ctx, state); })) {
        return *early;
    }
    const std::int64_t ship = world_local_player_id(ctx);
    switch (state.phase) {
        case 0:
            // The scenario does not dock by itself at the start, so a player already in flight is
            // a failure.
            if (!world_is_docked(ctx)) return StepOutcome::fail("expected to start docked");
            world_request_undock(ctx);
            return state.go_to(1);
        case 1:
            return await_undocked(ctx, state, ship, 2, "undock did not complete");
        case 2:
            // Compared on a single step, with no second try if a value is not there yet.
            if (auto mismatch = check_loadout(ctx, ship, kDefaultLoadout)) return *mismatch;
            return state.go_to(3);
        case 3:
            // projectiles_before links the press to the wait in the next phase. Phases 18 and 19
            // use it again for the second shot, which is fine because the first wait is over by
            // then.
            return press_and_count(ctx, state, projectiles_before, kFireGun, 4);
        case 4:
            // A filled result means still waiting or failed and is passed on. Only an empty one
            // lets the gun be checked.
            if (auto wait = await_projectile(ctx, state, projectiles_before, kFireGun,
                                             "no projectile spawned from default gun")) {
                return *wait;
            }
            return check_fired_gun(ctx, state, ship, "laser", 5);
        case 5:
            return dock_at_nearest(ctx, state, 6, "no station for redock");
        case 6:
            // Counted afresh by phase 7; nothing else reads it before.
            guns_bought = 0;
            return await_docked(ctx, state, 7, "redock did not settle");
        case 7:
            // One purchase per step: the first call leaves the counter at 1 and stays here, the
            // second makes it 2 and moves on.
            send_module_purchase(ctx, "gun", "mass_driver");
            guns_bought += 1;
            return guns_bought >= 2 ? state.go_to(8) : StepOutcome::pending();
        case 8: {
            const std::int64_t count = world_gun_inventory_count_of(ctx, "mass_driver");
            // At least two rather than exactly two, so mass drivers that were already in the
            // inventory do no harm. The counter for the fitting loop is reset on the way out.
            if (count >= 2) {
                guns_fitted = 0;
                return state.go_to(9);
            }
            if (state.timer > 10.0f) {
                return StepOutcome::fail(fmt::format("bought {}/{} mass drivers, inv={} err='{}'", guns_bought, 2, count,
                                                     world_take_last_server_error(ctx)));
            }
            return StepOutcome::pending();
        }
        case 9:
            // guns_fitted doubles as the gun slot index, so slot 0 is fitted on the first step and
            // slot 1 on the second.
            send_module_fitting(ctx, world_account_selected_slot(ctx), "gun", guns_fitted, "mass_driver");
            guns_fitted += 1;
            return guns_fitted >= 2 ? state.go_to(10) : StepOutcome::pending();
        case 10: {
            const std::uint8_t slot = world_account_selected_slot(ctx);
            const std::string first = world_hangar_gun_at(ctx, slot, 0);
            const std::string second = world_hangar_gun_at(ctx, slot, 1);
            // Both slots must show the new gun on the same step before the module purchases start.
            if (first == "mass_driver" && second == "mass_driver") {
                module_index = 0;
                return state.go_to(11);
            }
            if (state.timer > 10.0f) {
                return StepOutcome::fail(fmt::format("equip guns timeout: {}", quoted_list({first, second})));
            }
            return StepOutcome::pending();
        }
        case 11: {
            // n keeps the index from before the increment. The steps send entries 0, 1 and 2, and
            // the phase is left on the step where n is 2.
            const std::uint64_t n = module_index;
            send_module_purchase(ctx, kUpgrades[n].module_type, kUpgrades[n].def_id);
            module_index += 1;
            return n >= 2 ? state.go_to(12) : StepOutcome::pending();
        }
        case 12:
            // Gives the three purchases time to arrive without looking at the inventory. The index
            // goes back to 0 because phase 13 walks the same table again.
            if (state.timer > 2.0f) {
                module_index = 0;
                return state.go_to(13);
            }
            return StepOutcome::pending();
        case 13: {
            const std::uint64_t n = module_index;
            // Fits the upgrades in the order they were bought, each at index 0 of its module type
            // in the active hangar slot.
            send_module_fitting(ctx, world_account_selected_slot(ctx), kUpgrades[n].module_type, 0,
                                kUpgrades[n].def_id);
            module_index += 1;
            return n >= 2 ? state.go_to(14) : StepOutcome::pending();
        }
        case 14:
            // Another fixed wait, so that the fittings can take effect before the ship leaves the
            // station. If one did not, phase 17 reports it.
            return state.timer > 3.0f ? state.go_to(15) : StepOutcome::pending();
        case 15:
            world_request_undock(ctx);
            return state.go_to(16);
        case 16:
            return await_undocked(ctx, state, ship, 17, "undock after equip did not complete");
        case 17:
            // The refit must also raise the limits: energy from 200 to 300 and shield from 1000 to
            // 1500, each within 1.0.
            if (auto mismatch = check_loadout(ctx, ship, kFittedLoadout)) return *mismatch;
            return state.go_to(18);
        case 18:
            return press_and_count(ctx, state, projectiles_before, kFireGun, 19);
        default:
            if (auto wait = await_projectile(ctx, state, projectiles_before, kFireGun,
                                             "no projectile spawned from equipped gun")) {
                return *wait;
            }
            // kRunPasses takes the place of a phase number, so a matching gun ends the whole run
            // as a pass.
            return check_fired_gun(ctx, state, ship, "mass_driver", kRunPasses);
    }
}

}  // namespace vx
