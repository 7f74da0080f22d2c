#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/handle.hpp"
#include "engine/object/object.hpp"
#include "engine/variant/variant.hpp"

namespace vx {

// The scenarios' one road to engine methods called by name (the bridges, the
// socket and the sector map). Every call passes an observer first, so a test
// can record what a scenario asked for; the call itself is the engine's
// Object::call, and a target that is gone gives nil.
using ScenarioCallObserver =
    std::function<void(const engine::Object* target, std::string_view method, std::span<const engine::Variant> args)>;

// Installs the observer (an empty one removes it); returns the previous one.
ScenarioCallObserver set_scenario_call_observer(ScenarioCallObserver observer);

engine::Variant call_method_by_name(engine::Object* target, std::string_view method,
                                    std::span<const engine::Variant> args);

template <class T, class... Args>
engine::Variant call_by_name(const engine::Handle<T>& target, std::string_view method, Args&&... args) {
    // By instance id, so callers need not see the target's class.
    const std::vector<engine::Variant> list{engine::Variant(std::forward<Args>(args))...};
    return call_method_by_name(engine::ObjectDB::get_instance(target.id()), method, list);
}

template <class... Args>
engine::Variant call_by_name(engine::Object* target, std::string_view method, Args&&... args) {
    const std::vector<engine::Variant> list{engine::Variant(std::forward<Args>(args))...};
    return call_method_by_name(target, method, list);
}

}  // namespace vx
