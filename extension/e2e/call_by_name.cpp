/*
 * Calls an object's method by name, first reporting the call to one process-wide observer that can
 * be swapped.
 */
#include "extension/e2e/call_by_name.hpp"

#include "engine/variant/string_name.hpp"

namespace vx {

namespace {
ScenarioCallObserver& observer_slot() {
    static ScenarioCallObserver observer;
    return observer;
}
}  // namespace

ScenarioCallObserver set_scenario_call_observer(ScenarioCallObserver observer) {
    // Hands back the previous observer, so a caller can restore it later.
    return std::exchange(observer_slot(), std::move(observer));
}

engine::Variant call_method_by_name(engine::Object* target, std::string_view method,
                                    std::span<const engine::Variant> args) {
    // Runs before the null check, so calls on a null target are observed too.
    if (const ScenarioCallObserver& observer = observer_slot()) observer(target, method, args);
    if (!target) return engine::Variant();
    engine::CallError error;
    return target->callp(engine::StringName(method), args, error);
}

}  // namespace vx
