#pragma once

#include <cstdint>
#include <memory>

#include "engine/resource/resource.hpp"
#include "engine/resource/scene_state.hpp"

namespace engine {

class Node;

// A scene file as a resource: the parsed scene, from which instantiate()
// builds as many independent node trees as wanted. Resources the scene
// refers to are shared by all of them, except those marked local to scene,
// which each tree gets its own copy of.
class PackedScene : public Resource {
    VX_CLASS(PackedScene, Resource)

public:
    // The engine's GenEditState numbers; the stand-in has no editor, so all
    // of them build the same tree.
    enum GenEditState : std::int64_t {
        GEN_EDIT_STATE_DISABLED = 0,
        GEN_EDIT_STATE_INSTANCE = 1,
        GEN_EDIT_STATE_MAIN = 2,
        GEN_EDIT_STATE_MAIN_INHERITED = 3,
    };

    bool can_instantiate() const { return state_ && !state_->nodes.empty(); }
    // A new tree (see SceneState::instantiate), or nullptr with an error.
    Node* instantiate(std::int64_t edit_state = GEN_EDIT_STATE_DISABLED) const;
    // The same, with the failure handed back instead of reported.
    Node* instantiate_state(String& error) const;

    const std::shared_ptr<const SceneState>& get_state() const { return state_; }
    void set_state(std::shared_ptr<const SceneState> state) { state_ = std::move(state); }

    static void _bind_methods(ClassBuilder<PackedScene>& c);

private:
    std::shared_ptr<const SceneState> state_;
};

}  // namespace engine
