/*
 * Checks what a new player starts with by reading the world state, without sending a request. It
 * goes from being docked to the ships in the hangar, then the guns and modules of the first ship,
 * and last the funds. Apart from the empty first phase, each phase makes its checks on a single
 * step: the first mismatch fails the run, and nothing is retried.
 */
#include "extension/e2e/scenarios/new_player_loadout.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "extension/e2e/step_helpers.hpp"

namespace vx {

namespace {

// The kind is both the key for the hangar lookup and the label in the failure message.
struct ModuleExpectation {
    std::string_view kind;
    std::string_view id;
};
constexpr std::array<ModuleExpectation, 3> kDefaultModules{{
    {"shield", "shield1"},
    {"capacitor", "capacitor1"},
    {"generator", "generator1"},
}};

}  // namespace

StepOutcome NewPlayerLoadout::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 30.0f, [&] { return timeout_at_phase(ctx, state); })) {
        return *early;
    }
    switch (state.phase) {
        case 0:
            // Checks nothing, so the first real check falls on a later step.
            return state.go_to(1);
        case 1:
            if (!world_is_docked(ctx)) return StepOutcome::fail("new player is not docked");
            return state.go_to(2);
        case 2: {
            const std::string first = world_hangar_ship_def_at(ctx, 0);
            if (first != "human_scout") {
                return StepOutcome::fail(fmt::format("hangar slot 0: expected 'human_scout', got '{}'", first));
            }
            // An empty ship id means a free slot. Slots 1 to 3 must all be free, so the scout is
            // the only ship in the four slots looked at.
            for (std::int64_t slot = 1; slot <= 3; ++slot) {
                const std::string ship = world_hangar_ship_def_at(ctx, slot);
                if (!ship.empty()) {
                    return StepOutcome::fail(fmt::format("hangar slot {} should be empty, got '{}'", slot, ship));
                }
            }
            return state.go_to(3);
        }
        case 3: {
            const std::int64_t guns = world_hangar_gun_slot_count(ctx, 0);
            // Tested before the loop, so gun indexes 0 and 1 are known to exist when they are
            // read.
            if (guns != 2) return StepOutcome::fail(fmt::format("expected 2 gun slots on scout, got {}", guns));
            for (std::int64_t gun = 0; gun < 2; ++gun) {
                const std::string id = world_hangar_gun_at(ctx, 0, gun);
                if (id != "laser") return StepOutcome::fail(fmt::format("gun slot {}: expected 'laser', got '{}'", gun, id));
            }
            for (const ModuleExpectation& module : kDefaultModules) {
                // The conversion is spelled out because a std::string is not made implicitly from
                // a string_view.
                const std::string id = world_hangar_module_at(ctx, 0, std::string(module.kind));
                if (id != module.id) {
                    return StepOutcome::fail(fmt::format("{}: expected '{}', got '{}'", module.kind, module.id, id));
                }
            }
            return state.go_to(4);
        }
        default: {
            const std::int64_t funds = world_account_funds(ctx);
            // The exact amount is left open: 1 is enough, while 0 or a negative balance fails.
            if (funds < 1) return StepOutcome::fail(fmt::format("expected positive funds, got {}", funds));
            return StepOutcome::pass();
        }
    }
}

}  // namespace vx
