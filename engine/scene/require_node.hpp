#pragma once

#include <stdexcept>
#include <string>

#include "engine/scene/node.hpp"
#include "engine/variant/node_path.hpp"

namespace engine {

// Raised by require_node when the node is missing or of another class; the
// engine boundary ends the current engine call with it and reports it as
// "Class::method: no node of class T at path P".
class NodeRequirementError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The node at `path` from `from` as a T, for children a class cannot work
// without: when there is none, or it is not a T, the current engine call
// ends (NodeRequirementError). Never returns nullptr.
template <class T>
    requires std::derived_from<T, Node>
T* require_node(const Node* from, const NodePath& path) {
    T* node = from ? from->get_node_as<T>(path) : nullptr;
    if (!node) {
        throw NodeRequirementError("no node of class " + T::get_class_static().str() + " at path " +
                                   path.to_string());
    }
    return node;
}

template <class T>
    requires std::derived_from<T, Node>
T* require_node(const Node& from, const NodePath& path) {
    return require_node<T>(&from, path);
}

}  // namespace engine
