#pragma once

#include <concepts>

#include "engine/scene/node.hpp"
#include "engine/scene/require_node.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace vx {

// The two ways the UI finds the nodes of its scenes, by path or unique name
// ("%Field"), at the moment a step needs them (never cached, so a scene
// edited at run time is seen as it is now).
//
// Lenient: a node that is missing, or of another class than the step needs,
// makes that step do nothing, without a message. The screens and panels use
// this form for every optional child.
//
// Strict: for children a class cannot work without, the lookup raises the
// engine's missing-node error naming the expected class and the path; the
// engine boundary ends the current engine call with it and reports it, so
// the rest of that call does not run.

// The node at `path` from `from` as a T; nullptr when missing or another class.
template <class T>
    requires std::derived_from<T, engine::Node>
T* find_ui_node(const engine::Node& from, const engine::NodePath& path) {
    return from.get_node_as<T>(path);
}

// The node at `path` from `from` as a T, or the current engine call ends
// with engine::NodeRequirementError. Never returns nullptr.
template <class T>
    requires std::derived_from<T, engine::Node>
T& require_ui_node(const engine::Node& from, const engine::NodePath& path) {
    return *engine::require_node<T>(from, path);
}

// Writes a property of the node at `path` by its name, whatever the node's
// class ("visible" on any CanvasItem, a ratio on any Control). Returns
// whether a node was found and took the value; a missing node is skipped.
bool set_ui_property(const engine::Node& from, const engine::NodePath& path,
                     const engine::StringName& property, const engine::Variant& value);

// Reads a property of the node at `path` by name; nil when there is no node
// or no such property.
engine::Variant get_ui_property(const engine::Node& from, const engine::NodePath& path,
                                const engine::StringName& property);

}  // namespace vx
