#pragma once

#include <optional>

#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked Ships sub-screen, opened first when the player docks. It owns
// the hangar panel and reports the server's rejections of hangar requests.
// A rejection is printed once and consumed; every other pending outcome is
// put back for the screen that handles it.
class HangarScene final : public UiScene {
public:
    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    std::optional<engine::Handle<engine::PanelContainer>> panel;
};

}  // namespace vx
