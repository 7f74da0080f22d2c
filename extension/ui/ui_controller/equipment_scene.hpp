#pragma once

#include <optional>

#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked Equipment sub-screen: the panel that holds the active hangar
// ship's module slots and the module catalogue.
class EquipmentScene final : public UiScene {
public:
    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    std::optional<engine::Handle<engine::PanelContainer>> panel;
};

}  // namespace vx
