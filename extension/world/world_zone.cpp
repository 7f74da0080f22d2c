// VxWorld: the zone's description, its extent, and emptying the zone copy.
// Clearing frees every registered visual and starts from an empty zone
// state; zone objects, the map size, the session, the hangar, the caches,
// the outbox and the text queues stay.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/object/class_builder.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Frees the node of every key of `registry` and empties it.
template <class Key, class T>
void free_all(NodeRegistry<Key, T>& registry) {
    std::vector<Key> keys;
    keys.reserve(registry.nodes.size());
    for (const auto& [key, handle] : registry.nodes) keys.push_back(key);
    for (const Key& key : keys) {
        if (T* node = registry.take(key)) node->queue_free();
    }
}

}  // namespace

void VxWorld::remove_projectile_visual(std::uint64_t fire_id) {
    engine::Node2D* node = projectile_nodes.take(fire_id);
    if (!node) return;
    // A mine plays its detonation and frees itself.
    if (node->has_method("detonate")) {
        node->call("detonate");
    } else {
        node->queue_free();
    }
}

void VxWorld::clear() {
    free_all(ship_nodes);
    std::vector<std::uint64_t> projectiles;
    projectiles.reserve(projectile_nodes.nodes.size());
    for (const auto& [key, handle] : projectile_nodes.nodes) projectiles.push_back(key);
    for (std::uint64_t key : projectiles) remove_projectile_visual(key);
    free_all(station_nodes);
    free_all(cargo_nodes);
    free_all(meteor_nodes);
    free_all(squad_base_nodes);
    free_all(debris_nodes);
    world = WorldState();
    local_player.own_shots.clear();
}

void VxWorld::apply_zone_info(const ServerMsg::ZoneInfo& info) {
    clear();
    // The larger extent; a NaN one gives way to the other.
    sim_config.world_size = std::fmax(info.width, info.height);
}

float VxWorld::map_size() const { return sim_config.world_size; }

void VxWorld::set_map_size(float size) { sim_config.world_size = size; }

void VxWorld::bind_zone_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("set_map_size", &VxWorld::set_map_size, {"size"}).doc("Set the side of the square zone.");
    c.method("map_size", &VxWorld::map_size).doc("The side of the square zone.");
    c.method("clear", &VxWorld::clear)
        .doc("Empty the zone copy: free every ship, projectile, station, cargo, meteor, squad base and "
             "wreck visual and start from an empty zone state.");
}

}  // namespace vx
