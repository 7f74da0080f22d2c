/*
 * Builds a hidden canvas when ready, then keeps one open flag that input or a script flips and
 * toggle passes on to the canvas's visibility. Each frame copies the world's counts into plain
 * fields, so the count getters answer from the last frame without touching the world. Code that
 * uses the canvas later asks the weak handle first and carries on without it when it is gone.
 */
#include "extension/ui/sector_map.hpp"

#include "engine/object/borrow_guard.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene/window.hpp"
#include "extension/world/world.hpp"

namespace vx {

void VxSectorMap::_ready() {
    set_layer(kLayer);
    auto* canvas = engine::make_object<MapCanvas>();
    canvas->set_name("MapCanvas");
    canvas->set_anchors_preset(engine::Control::PRESET_FULL_RECT, false);
    canvas->set_visible(false);
    add_child(canvas);
    canvas_ = engine::Handle<MapCanvas>(canvas);
}

void VxSectorMap::toggle() {
    open_ = !open_;
    if (MapCanvas* canvas = canvas_.get()) {
        canvas->set_visible(open_);
        if (open_) canvas->queue_redraw();
    }
}

void VxSectorMap::set_open(bool state) {
    // Toggling only on a difference makes repeated calls harmless: set_open(true) twice opens the
    // map once and leaves it open.
    if (state != open_) toggle();
}

void VxSectorMap::_process(double /*delta*/) {
    engine::SceneTree* tree = get_tree();
    engine::Node* node = tree && tree->get_root() ? tree->get_root()->get_node_or_null("World") : nullptr;
    // With no world in the tree the counts fall to zero instead of keeping the last world's
    // figures.
    if (!node) {
        station_count_ = 0;
        ship_count_ = 0;
    } else {
        const auto* world_node = cast_to<VxWorld>(node);
        if (!world_node) {
            engine::push_error("SectorMap: the root's \"World\" node is not a VxWorld");
            // Leaving here keeps the previous counts and also skips this frame's redraw.
            return;
        }
        const auto world = engine::borrow(*world_node);
        station_count_ = world->station_count();
        ship_count_ = static_cast<std::int64_t>(world->flying_ship_ids().size());
    }
    if (open_) {
        if (MapCanvas* canvas = canvas_.get()) canvas->queue_redraw();
    }
}

void VxSectorMap::_unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    if (!event || !event->is_action_pressed("open_map", false, false)) return;
    toggle();
    if (engine::SceneTree* tree = get_tree()) {
        if (engine::Window* root = tree->get_root()) root->set_input_as_handled();
    }
}

void VxSectorMap::_bind_methods(engine::ClassBuilder<VxSectorMap>& c) {
    c.method("toggle", &VxSectorMap::toggle);
    c.method("set_open", &VxSectorMap::set_open, {"state"});
    c.method("is_open", &VxSectorMap::is_open);
    c.method("displayed_station_count", &VxSectorMap::displayed_station_count);
    c.method("displayed_ship_count", &VxSectorMap::displayed_ship_count);
    c.virtual_method("_ready", &VxSectorMap::_ready);
    c.virtual_method("_process", &VxSectorMap::_process, {"delta"});
    c.virtual_method("_unhandled_input", &VxSectorMap::_unhandled_input, {"event"});
}

}  // namespace vx
