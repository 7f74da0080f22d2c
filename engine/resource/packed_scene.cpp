/*
 * Builds node trees from a parsed scene: instantiate_state does the work and hands any failure
 * back as text, and instantiate wraps it, logging that text and returning null.
 */
#include "engine/resource/packed_scene.hpp"

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/node.hpp"

namespace engine {

Node* PackedScene::instantiate_state(String& error) const {
    // Covers both a scene without state and one whose state is empty, the same condition
    // can_instantiate reports.
    if (!state_ || state_->nodes.empty()) {
        error = (get_path().empty() ? String("the scene") : get_path()) + " holds no nodes";
        return nullptr;
    }
    // Keeps the state alive even if the scene is reloaded while it builds.
    const std::shared_ptr<const SceneState> state = state_;
    return state->instantiate(error);
}

Node* PackedScene::instantiate(std::int64_t /*edit_state*/) const {
    String error;
    Node* root = instantiate_state(error);
    if (!root) push_error("PackedScene::instantiate: " + error);
    return root;
}

void PackedScene::_bind_methods(ClassBuilder<PackedScene>& c) {
    c.doc("A scene file as a resource, from which any number of node trees are built.");
    c.method("can_instantiate", &PackedScene::can_instantiate);
    // Repeats the default from the C++ declaration; keep the two equal.
    c.method("instantiate", &PackedScene::instantiate, {"edit_state"})
        .defaults({GEN_EDIT_STATE_DISABLED});
}

}  // namespace engine
