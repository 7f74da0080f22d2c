/*
 * Builds a node tree from parsed scene data in two passes: first the nodes in list order, then the
 * signal connections. Each node is created, instanced or looked up, given its properties, and
 * attached under a parent that an earlier entry has to have provided. Any failure goes through one
 * lambda that frees the partial tree and fills in the error. The scene data is only read; what
 * changes is the new tree and a per-thread count of nested calls.
 */
#include "engine/resource/scene_state.hpp"

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_duplicator.hpp"
#include "engine/resource/stored_property.hpp"
#include "engine/scene/node.hpp"

namespace engine {

namespace {

// Counts the instantiate() calls now open on this thread, so trees built on other threads do not
// add to it.
thread_local int instance_depth = 0;

struct DepthGuard {
    DepthGuard() { ++instance_depth; }
    ~DepthGuard() { --instance_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

Node* SceneState::instantiate(String& error) const {
    DepthGuard depth;
    // The guard has already counted this call: the outermost sees 1, the 32nd nested call passes
    // and the 33rd is refused.
    if (instance_depth > kMaxInstanceDepth) {
        error = fmt::format("{}: instances nested deeper than {}", path, kMaxInstanceDepth);
        return nullptr;
    }

    Node* root = nullptr;
    // Frees what was built so far and records the reason.
    auto fail = [&](int line, const String& why) -> Node* {
        // Freeing the root takes its attached descendants with it. A node not yet attached has to
        // be freed by the caller first.
        if (root) root->free();
        error = fmt::format("{}:{}: {}", path, line, why);
        return nullptr;
    };
    // One duplicator serves the whole tree, so two nodes using the same local resource share one
    // copy, and the next instantiate() call makes new ones.
    ResourceDuplicator local_copies(ResourceDuplicator::Mode::LocalToScene);

    for (const SceneNodeData& data : nodes) {
        Node* parent = nullptr;
        if (!data.is_root) {
            if (!root) return fail(data.line, "the scene has no root node");
            parent = root->get_node_or_null(data.parent);
            if (!parent) {
                return fail(data.line, fmt::format("parent \"{}\" of node \"{}\" not found",
                                                   data.parent.to_string(), data.name.str()));
            }
        }

        Node* node = nullptr;
        bool created = true;
        if (data.instance) {
            const auto* scene = cast_to<PackedScene>(data.instance.ptr());
            String inner_error;
            node = scene ? scene->instantiate_state(inner_error) : nullptr;
            if (!node) return fail(data.line, fmt::format("cannot instance \"{}\": {}",
                                                          data.instance->get_path(), inner_error));
        } else if (!data.type.empty()) {
            Variant made = ClassDB::instantiate(data.type);
            node = cast_to<Node>(made.get_object());
            if (!node) {
                // The Variant releases a reference-counted object by itself; any other object
                // would leak unless freed by hand.
                if (Object* other = made.get_object(); other && !other->is_class("RefCounted"))
                    other->free();
                return fail(data.line, fmt::format("cannot create a node of type {}", data.type.str()));
            }
        } else {
            // The node already belongs to the tree, so its name, parent and owner are left alone
            // below.
            created = false;
            node = parent ? parent->get_node_or_null(NodePath(data.name.str())) : nullptr;
            if (!node) {
                return fail(data.line,
                            fmt::format("no node \"{}\" under \"{}\" in the instanced scene",
                                        data.name.str(), data.parent.to_string()));
            }
        }
        // Named before it is added, so the check after add_child() can tell whether the name was
        // kept.
        if (created) node->set_name(data.name);

        for (const ScenePropertyData& property : data.properties) {
            String why;
            if (!set_stored_property(*node, property.name, local_copies.copy_value(property.value),
                                     why)) {
                // A new node has no parent yet, so freeing the root would miss it. This also
                // covers the scene's own root, since root is still null while its properties are
                // set.
                if (created && node != root && !node->get_parent()) node->free();
                return fail(property.line, why);
            }
        }

        if (data.is_root) {
            root = node;
            continue;
        }
        if (!created) continue;
        parent->add_child(node);
        // A differing name means the requested one was not kept, and later entries that look the
        // node up by path would miss it. The node is attached by now, so fail() frees it with the
        // tree.
        if (node->get_name() != data.name) {
            return fail(data.line, fmt::format("node name \"{}\" is invalid or already used under \"{}\"",
                                               data.name.str(), data.parent.to_string()));
        }
        // The default of -1 leaves the node last, where add_child() put it.
        if (data.index >= 0) parent->move_child(node, data.index);
        node->set_owner(root);
    }
    if (!root) return fail(1, "the scene has no nodes");

    // Done after all nodes exist, since a connection may point to a node that comes later in the
    // list.
    for (const SceneConnectionData& c : connections) {
        Node* from = root->get_node_or_null(c.from);
        Node* to = root->get_node_or_null(c.to);
        if (!from) return fail(c.line, fmt::format("connection from a missing node \"{}\"", c.from.to_string()));
        if (!to) return fail(c.line, fmt::format("connection to a missing node \"{}\"", c.to.to_string()));
        // Signal and method are checked before connecting, so the error can name the missing one
        // and its line.
        if (!from->has_signal(c.signal)) {
            return fail(c.line, fmt::format("{} has no signal '{}'", from->get_class().str(),
                                            c.signal.str()));
        }
        if (!to->has_method(c.method)) {
            return fail(c.line, fmt::format("{} has no method '{}'", to->get_class().str(),
                                            c.method.str()));
        }
        Callable callable(to, c.method);
        if (!c.binds.is_empty()) callable = callable.bindv(c.binds);
        if (from->connect(c.signal, callable, c.flags) != OK) {
            return fail(c.line, fmt::format("cannot connect '{}' to '{}'", c.signal.str(),
                                            c.method.str()));
        }
    }
    return root;
}

}  // namespace engine
