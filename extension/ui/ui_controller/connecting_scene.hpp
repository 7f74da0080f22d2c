#pragma once

#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The first phase of a test-mode start: the controller has stored the
// credentials and opened the account connection, and the world logs in and
// joins by itself. It shows nothing and waits for the local player id, then
// names the docked or the flight phase, once.
class ConnectingScene : public UiScene {
public:
    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

private:
    bool done_ = false;
};

}  // namespace vx
