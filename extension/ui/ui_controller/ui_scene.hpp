#pragma once

#include <cstdint>

namespace engine {
class Node;
}

namespace vx {

class VxWorld;

// What a screen's update asks its owner to do next: replace the current
// phase by a fresh one of the named kind, or keep it (Stay). The docked
// phase's sub-screens always answer Stay and their answer is ignored.
enum class UiPhase : std::uint8_t {
    MainMenu = 0,
    Connecting = 1,
    Undocked = 2,
    Docked = 3,
    Stay = 4,
};

// One screen of the client: a top-level phase run by the UI controller or a
// docked sub-screen run by the docked phase. Screens are plain objects, not
// nodes: enter builds their nodes under the host, exit tears them down, and
// the handles they keep in between do not own anything (the tree does).
//
// An owner that lacks the host or the world skips enter, so every screen
// must accept update and exit with all its handles empty. A screen is
// destroyed right after its exit, or without one when its owner is dropped;
// the destructor therefore never touches a node.
class UiScene {
public:
    virtual ~UiScene() = default;

    virtual void enter(engine::Node* host, VxWorld* world) = 0;
    virtual void exit(engine::Node* host) = 0;
    // delta: the frame time in seconds.
    virtual UiPhase update(VxWorld* world, float delta) = 0;

protected:
    UiScene() = default;
    UiScene(const UiScene&) = default;
    UiScene& operator=(const UiScene&) = default;
};

}  // namespace vx
