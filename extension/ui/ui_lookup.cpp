/*
 * Both functions resolve the path again on each call and test the pointer before using the node,
 * so a false write means either no node or a value the node refused.
 */
#include "extension/ui/ui_lookup.hpp"

namespace vx {

bool set_ui_property(const engine::Node& from, const engine::NodePath& path,
                     const engine::StringName& property, const engine::Variant& value) {
    engine::Node* node = from.get_node_or_null(path);
    return node && node->set(property, value);
}

engine::Variant get_ui_property(const engine::Node& from, const engine::NodePath& path,
                                const engine::StringName& property) {
    const engine::Node* node = from.get_node_or_null(path);
    return node ? node->get(property) : engine::Variant();
}

}  // namespace vx
