#include "extension/ui/ui_controller/equipment_scene.hpp"

#include "engine/gui/scroll_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"

namespace vx {

void EquipmentScene::enter(engine::Node* host, VxWorld* /*world*/) {
    engine::print("[UI] Entered equipment sub-scene");
    auto* root = make_named<engine::PanelContainer>("EquipmentPanel");
    root->set_position({160.0f, 40.0f});
    root->set_custom_minimum_size({600.0f, 510.0f});
    auto* scroll = make_named<engine::ScrollContainer>("Scroll");
    scroll->set_custom_minimum_size({600.0f, 510.0f});
    root->add_child(scroll);
    scroll->add_child(make_named<engine::VBoxContainer>("VBox"));
    if (host) host->add_child(root);
    panel = engine::Handle<engine::PanelContainer>(root);
}

void EquipmentScene::exit(engine::Node* /*host*/) {
    release_node(panel);
    engine::print("[UI] Leaving equipment sub-scene");
}

UiPhase EquipmentScene::update(VxWorld* /*world*/, float /*delta*/) { return UiPhase::Stay; }

}  // namespace vx
