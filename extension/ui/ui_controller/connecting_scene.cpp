/*
 * A log line marks entry and exit; in between, each update checks the world until the local player
 * id is no longer negative.
 */
#include "extension/ui/ui_controller/connecting_scene.hpp"

#include "engine/output/output_sink.hpp"
#include "extension/world/world.hpp"

namespace vx {

void ConnectingScene::enter(engine::Node* /*host*/, VxWorld* /*world*/) {
    engine::print("[UI] Entered connecting phase");
}

void ConnectingScene::exit(engine::Node* /*host*/) { engine::print("[UI] Leaving connecting phase"); }

UiPhase ConnectingScene::update(VxWorld* world, float /*delta*/) {
    if (done_ || !world || world->get_local_player_id() < 0) return UiPhase::Stay;
    // Set before answering, so later updates return Stay; enter does not reset it.
    done_ = true;
    return world->docked_at() >= 0 ? UiPhase::Docked : UiPhase::Undocked;
}

}  // namespace vx
