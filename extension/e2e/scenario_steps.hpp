#pragma once

// The phase bodies several scenarios share: waiting for a dock or an undock,
// the module purchases, sales and fittings sent through the game bridge and
// the waits for their answers, and a press of the fire input with the wait
// for the projectile it launches. Free functions over the step's context and
// the scenario's phase state, holding nothing across calls; the texts,
// limits and order of checks are the callers'.

#include <cstdint>
#include <optional>
#include <string_view>

#include "extension/e2e/scenario_context.hpp"
#include "extension/e2e/scenario_phase.hpp"
#include "extension/e2e/step_helpers.hpp"
#include "extension/e2e/step_outcome.hpp"

namespace vx {

// A waiting phase: `done` moves on to `next`; otherwise, once the phase
// timer is past `limit`, the run fails with `failure`.
StepOutcome wait_for(PhaseState& state, bool done, float limit, PhaseExit next, std::string_view failure);

// Waits up to 5.0 s for the dock to register.
StepOutcome await_docked(const ScenarioContext& ctx, PhaseState& state, PhaseExit next, std::string_view failure);
// Waits up to 6.0 s for the player to be out of the station with `ship` in space.
StepOutcome await_undocked(const ScenarioContext& ctx, PhaseState& state, std::int64_t ship, PhaseExit next,
                           std::string_view failure);

// Clears the server error, so a later failure shows only the answer to this
// request, and asks the game bridge to buy one module.
void send_module_purchase(const ScenarioContext& ctx, std::string_view module_type, std::string_view def_id);
// Clears the server error and asks to fit a module into a hangar slot's mount.
void send_module_fitting(const ScenarioContext& ctx, std::int64_t hangar_slot, std::string_view module_type,
                         std::int64_t module_slot, std::string_view def_id);

// Remembers the funds in `funds_before`, sends the purchase and moves on at once.
StepOutcome request_module_purchase(const ScenarioContext& ctx, PhaseState& state, std::int64_t& funds_before,
                                    std::string_view module_type, std::string_view def_id, PhaseExit next);
// Remembers the funds in `funds_before`, clears the server error, sends the
// sale and moves on at once.
StepOutcome request_module_sale(const ScenarioContext& ctx, PhaseState& state, std::int64_t& funds_before,
                                std::string_view module_type, std::string_view def_id, PhaseExit next);
// Fits one module into mount 0 of the active hangar slot and moves on at once.
StepOutcome request_module_fitting(const ScenarioContext& ctx, PhaseState& state, std::string_view module_type,
                                   std::string_view def_id, PhaseExit next);

// Waits up to 6.0 s for a bought module to reach the inventory (`count`, read
// this step, 1 or more), then compares the funds once: below `funds_before`
// moves on, otherwise `not_deducted`. At the limit: "{failed}: err='{}'"
// with the server error.
StepOutcome await_module_purchase(const ScenarioContext& ctx, PhaseState& state, std::int64_t count,
                                  std::int64_t funds_before, PhaseExit next, std::string_view not_deducted,
                                  std::string_view failed);
// Waits up to 6.0 s for a sold module to leave the inventory (`count` 0),
// then compares the funds once: above `funds_before` moves on, otherwise
// `not_credited`. At the limit: `not_removed`.
StepOutcome await_module_sale(const ScenarioContext& ctx, PhaseState& state, std::int64_t count,
                              std::int64_t funds_before, PhaseExit next, std::string_view not_credited,
                              std::string_view not_removed);

// An input a scenario presses and then waits on for a projectile.
struct FireInput {
    void (*press)();
    void (*release)();
};
// The special key of slot 0 (the key "1").
void press_first_special_key();
void release_first_special_key();
inline constexpr FireInput kFireGun{&press_fire_gun, &release_fire_gun};
inline constexpr FireInput kFireMissile{&press_fire_missile, &release_fire_missile};
inline constexpr FireInput kFirstSpecialKey{&press_first_special_key, &release_first_special_key};

// Remembers the projectile count in `projectiles_before`, presses the input
// and moves on at once; the input stays held until the wait releases it.
StepOutcome press_and_count(const ScenarioContext& ctx, PhaseState& state, std::int64_t& projectiles_before,
                            const FireInput& input, PhaseExit next);
// Waits up to 6.0 s for the projectile count to rise above
// `projectiles_before`. Releases the input when it does, and also before
// failing with `failure` at the limit. None once the projectile is there: the
// caller checks what it launched.
std::optional<StepOutcome> await_projectile(const ScenarioContext& ctx, const PhaseState& state,
                                            std::int64_t projectiles_before, const FireInput& input,
                                            std::string_view failure);
// The same wait for a launch that needs no further check: moves on to `next`.
StepOutcome await_launch(const ScenarioContext& ctx, PhaseState& state, std::int64_t projectiles_before,
                         const FireInput& input, PhaseExit next, std::string_view failure);

}  // namespace vx
