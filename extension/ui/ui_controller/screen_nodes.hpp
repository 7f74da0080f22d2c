#pragma once

#include <optional>
#include <string_view>

#include "engine/object/handle.hpp"
#include "engine/object/object.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The small node chores every docked screen repeats: creating a named
// control, and letting go of a node the screen built. The screens keep
// weak handles only; a node freed under them simply reads as absent.

template <class T>
T* make_named(std::string_view name) {
    T* node = engine::make_object<T>();
    node->set_name(engine::StringName(std::string(name)));
    return node;
}

// Empties `handle` and queues its node for freeing when it still exists.
// The node stays a child of its parent until the frame's frees run.
template <class T>
void release_node(std::optional<engine::Handle<T>>& handle) {
    if (!handle) return;
    const engine::Handle<T> taken = *handle;
    handle.reset();
    if (T* node = taken.get()) node->queue_free();
}

// The live node of `handle`, or nullptr when it is empty or freed.
template <class T>
T* live(const std::optional<engine::Handle<T>>& handle) {
    return handle ? handle->get() : nullptr;
}

}  // namespace vx
