#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked Team sub-screen: the local player's current team and a button
// for each team to join. A press becomes one team change on the world; the
// label and the buttons' disabled states are rewritten only when the team
// the world reports changes.
class TeamScene final : public UiScene {
public:
    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // The team of the local player's flying ship, or the team the world
    // keeps for it while no ship is flying.
    static std::int64_t current_team(const VxWorld& world);

    std::optional<engine::Handle<engine::PanelContainer>> team_panel;
    std::optional<engine::Handle<engine::Label>> team_label;
    std::optional<engine::Handle<engine::Button>> join_alpha;
    std::optional<engine::Handle<engine::Button>> join_beta;
    // Nothing shown yet: the first update always writes the label.
    std::int64_t shown_team = std::numeric_limits<std::int64_t>::min();
};

}  // namespace vx
