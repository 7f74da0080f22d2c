#include "extension/ui/ui_controller/hangar_scene.hpp"

#include <fmt/format.h>

#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/world/world.hpp"

namespace vx {

void HangarScene::enter(engine::Node* host, VxWorld* /*world*/) {
    engine::print("[UI] Entered hangar sub-scene");
    auto* root = make_named<engine::PanelContainer>("HangarPanel");
    root->set_custom_minimum_size({400.0f, 500.0f});
    root->set_position({190.0f, 40.0f});
    root->add_child(make_named<engine::VBoxContainer>("VBox"));
    if (host) host->add_child(root);
    panel = engine::Handle<engine::PanelContainer>(root);
}

void HangarScene::exit(engine::Node* /*host*/) {
    release_node(panel);
    engine::print("[UI] Leaving hangar sub-scene");
}

UiPhase HangarScene::update(VxWorld* world, float /*delta*/) {
    if (!world) return UiPhase::Stay;
    HangarResult result = world->take_pending_hangar_result();
    if (const auto* error = result.get_if<HangarResult::ServerError>()) {
        // Consumed once printed: put back, it would print every frame for as
        // long as the hangar is shown.
        engine::print(fmt::format("[Hangar] server rejected request: {}", error->text));
    } else if (!result.is_empty()) {
        world->set_pending_hangar_result(std::move(result));
    }
    return UiPhase::Stay;
}

}  // namespace vx
