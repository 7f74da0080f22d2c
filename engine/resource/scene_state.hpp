#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

class Node;

// One property line of a scene file, kept with its line for reports.
struct ScenePropertyData {
    int line = 0;
    String name;
    Variant value;
};

// One [node] section. A node with a type is created from its class, one
// with an instance from that scene; one with neither names a node that an
// instanced scene already made, whose properties it sets.
struct SceneNodeData {
    int line = 0;
    StringName name;
    StringName type;
    bool is_root = false;
    // Relative to the scene's root ("." is the root itself).
    NodePath parent;
    // The PackedScene this node instances, null for the other kinds.
    Ref<Resource> instance;
    std::int64_t index = -1;
    std::vector<ScenePropertyData> properties;
};

// One [connection] section.
struct SceneConnectionData {
    int line = 0;
    StringName signal;
    NodePath from;
    NodePath to;
    StringName method;
    std::uint32_t flags = 0;
    Array binds;
};

// A parsed scene: its nodes in file order (the root first), the signal
// connections and the instances whose children are editable, with the file
// they came from. It builds new node trees; it never changes after loading,
// so every instance of a scene reads the same state.
struct SceneState {
    // Instances inside instances deeper than this are refused: the loader
    // already limits nesting, but a scene reloaded in place could close a
    // cycle.
    static constexpr int kMaxInstanceDepth = 32;

    String path;
    std::vector<SceneNodeData> nodes;
    std::vector<SceneConnectionData> connections;
    std::vector<NodePath> editable_instances;

    // A new tree: every node created and given its properties in file order
    // before it joins its parent, owned by the root (an instanced scene's own
    // nodes stay owned by that instance's root), resources marked local to
    // scene copied for this tree, and the connections made. On failure
    // nothing is left behind and `error` reads "path:line: reason".
    Node* instantiate(String& error) const;
};

}  // namespace engine
