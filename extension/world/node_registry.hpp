#pragma once

#include <optional>
#include <utility>

#include "core/state/hash_map.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node.hpp"

namespace vx {

// The world's index of the visual nodes of one kind: the container node they
// are children of (when the kind has one) and a map from the object's key to
// a weak handle of its node. The handles never own: the scene tree does, and
// whoever removes a key frees its node in the same step. A node freed by
// other means (an effect that frees itself) reads as absent.
template <class Key, class T>
struct NodeRegistry {
    std::optional<engine::Handle<engine::Node>> container;
    HashMap<Key, engine::Handle<T>> nodes;

    // The live node of `key`, or nullptr (missing key or freed node).
    T* find(const Key& key) const {
        const auto found = nodes.find(key);
        return found == nodes.end() ? nullptr : found->second.get();
    }

    // The container while it exists, or nullptr.
    engine::Node* container_node() const { return container ? container->get() : nullptr; }

    // Forgets `key` and returns the node it named (nullptr when absent or
    // freed) so that the caller frees it in the same step.
    T* take(const Key& key) {
        const auto found = nodes.find(key);
        if (found == nodes.end()) return nullptr;
        T* node = found->second.get();
        nodes.erase(found);
        return node;
    }

    void put(const Key& key, T* node) { nodes.insert_or_assign(key, engine::Handle<T>(node)); }
};

}  // namespace vx
