/*
 * Opens and closes the SectorMap node through methods called by name, and reads its answers back
 * as variants. The map stays open from phase 1 to phase 6, so the ship counts taken before and
 * after docking come from the same open map. The first count is kept in flying_before, and phase 5
 * needs a smaller one once the ship has docked.
 */
#include "extension/e2e/scenarios/sector_map_counts.hpp"

#include <fmt/format.h>

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/e2e/call_by_name.hpp"
#include "extension/e2e/scenario_steps.hpp"
#include "extension/e2e/scenario_text.hpp"
#include "extension/e2e/step_helpers.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// A result that is not a bool counts as "not open".
bool answered_true(const engine::Variant& result) {
    const bool* value = result.get_if<bool>();
    return value && *value;
}
// Not the negation of answered_true: a result that is not a bool makes both return false, so it
// cannot pass for a closed map.
bool answered_false(const engine::Variant& result) {
    const bool* value = result.get_if<bool>();
    return value && !*value;
}
// A result that is not an integer counts 0.
std::int64_t answered_count(const engine::Variant& result) {
    const std::int64_t* value = result.get_if<std::int64_t>();
    return value ? *value : 0;
}

}  // namespace

StepOutcome SectorMapCounts::step(const ScenarioContext& ctx) {
    if (auto early = begin_step(state, ctx, 45.0f, [&] { return timeout_at(ctx); })) {
        return *early;
    }
    // The map is looked up again on every step; no handle is kept.
    const VxWorld* world = ctx.world.get();
    engine::SceneTree* tree = world ? world->get_tree() : nullptr;
    engine::Window* root = tree ? tree->get_root() : nullptr;
    if (!root) return StepOutcome::fail("no root");
    // A single name relative to the root, so the map has to be a direct child of the root window.
    engine::Node* map = root->get_node_or_null(engine::NodePath("SectorMap"));
    if (!map) return StepOutcome::fail("SectorMap autoload missing");

    switch (state.phase) {
        case 0:
            if (answered_true(call_by_name(map, "is_open"))) return StepOutcome::fail("map started open");
            return state.go_to(1);
        case 1:
            call_by_name(map, "set_open", true);
            return state.go_to(2);
        case 2: {
            if (state.timer < 0.1f) return StepOutcome::pending();
            const bool open = answered_true(call_by_name(map, "is_open"));
            const std::int64_t stations = answered_count(call_by_name(map, "displayed_station_count"));
            const std::int64_t ships = answered_count(call_by_name(map, "displayed_ship_count"));
            // Tested before the counts, so that a closed map is reported as closed and not as one
            // without stations.
            if (!open) return StepOutcome::fail("map did not open");
            if (stations <= 0) return StepOutcome::fail(fmt::format("map shows {} stations", stations));
            if (ships <= 0) return StepOutcome::fail("map shows 0 flying ships");
            // At least 1 here, since a count of 0 has already failed; phase 5 therefore has room
            // to see a drop.
            flying_before = ships;
            return state.go_to(3);
        }
        case 3:
            return dock_at_nearest(ctx, state, 4, "no station");
        case 4:
            return await_docked(ctx, state, 5, "dock did not settle");
        case 5: {
            if (state.timer < 0.3f) return StepOutcome::pending();
            const std::int64_t ships = answered_count(call_by_name(map, "displayed_ship_count"));
            // One ship fewer is enough: with 5 before docking, 4 passes and 5 fails. The
            // comparison is made once, with no further waiting.
            if (ships < flying_before) return state.go_to(6);
            return StepOutcome::fail(
                fmt::format("docked but flying count unchanged: {}{}{}", flying_before, kScenarioArrow, ships));
        }
        case 6:
            call_by_name(map, "set_open", false);
            return state.go_to(7);
        default:
            // Judged on the first step after the close call, so an answer other than false fails
            // at once.
            if (answered_false(call_by_name(map, "is_open"))) return StepOutcome::pass();
            return StepOutcome::fail("map did not close");
    }
}

}  // namespace vx
