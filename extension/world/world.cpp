/*
 * Builds the scene containers that visuals hang under, finds the bridge and clock nodes, queues
 * text for the interface and registers the engine-visible methods. The constructor loads just the
 * built-in definitions; the containers exist from _ready on, which hands their handles to the node
 * registries. Text pushed here waits in arrival order until the matching take method swaps the
 * queue for an empty one.
 */
#include "extension/world/world.hpp"

#include <utility>

#include "engine/object/class_builder.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace vx {

VxWorld::VxWorld() : registry(DefRegistry::builtin()) {}

engine::Node2D* VxWorld::add_container(const char* name, std::int64_t z_index) {
    engine::Node2D* container = engine::make_object<engine::Node2D>();
    container->set_name(name);
    container->set_z_index(z_index);
    add_child(container);
    return container;
}

void VxWorld::_ready() {
    ship_nodes.container = engine::Handle<engine::Node>(add_container("Ships", kShipsZ));
    projectile_nodes.container = engine::Handle<engine::Node>(add_container("Projectiles", kProjectilesZ));
    // Stations, cargo, meteors, squad bases and zone objects share this one container; at -10 it
    // draws beneath ships (10) and projectiles (20).
    const engine::Handle<engine::Node> objects(add_container("Objects", kObjectsZ));
    station_spawner.visuals.container = objects;
    cargo_nodes.container = objects;
    meteor_nodes.container = objects;
    squad_base_nodes.container = objects;
    zone_object_container = objects;

    // The bridge and the clock are autoloaded after the world, but every
    // autoload is in the tree before any of them is ready.
    engine::SceneTree* tree = get_tree();
    engine::Node* root = tree ? tree->get_root() : nullptr;
    // The containers are already in place by now, so leaving early costs just the bridge and clock
    // handles.
    if (!root) return;
    if (engine::Node* bridge = root->get_node_or_null(engine::NodePath("GameBridge"))) {
        game_bridge = engine::Handle<VxGameBridge>(bridge->get_instance_id());
    }
    if (engine::Node* clock = root->get_node_or_null(engine::NodePath("ClockSync"))) {
        local_control.clock = engine::Handle<VxClockSync>(clock->get_instance_id());
    }
}

void VxWorld::push_server_notice(std::string text) { server_notices.push_back(std::move(text)); }

void VxWorld::push_chat_line(ChatLine line) { chat_lines.push_back(std::move(line)); }

void VxWorld::push_host_line(std::string text) {
    host_lines.push_back(HostLine{HostLine::kHostSender, std::move(text)});
}

std::optional<std::size_t> VxWorld::hangar_index(std::int64_t slot) {
    // The unsigned cast folds both range checks into one: -1 becomes 2^64 - 1 and fails like 4
    // does, while 3 passes.
    const auto index = static_cast<std::uint64_t>(slot);
    if (index >= kHangarSlots) return std::nullopt;
    return static_cast<std::size_t>(index);
}

// The two engine callbacks are bound as virtuals here; other methods go through their family's
// function.
void VxWorld::_bind_methods(engine::ClassBuilder<VxWorld>& c) {
    c.virtual_method("_ready", &VxWorld::_ready);
    c.virtual_method("_physics_process", &VxWorld::_physics_process, {"delta"});
    // Families of engine-visible methods in their fixed order; each family
    // registers its methods in its own order.
    bind_ship_methods(c);
    bind_projectile_methods(c);
    bind_object_methods(c);
    bind_zone_methods(c);
    bind_station_methods(c);
    bind_session_methods(c);
    bind_outbox_methods(c);
    bind_hangar_methods(c);
    bind_trade_methods(c);
    bind_query_methods(c);
    bind_dump_methods(c);
}

}  // namespace vx
