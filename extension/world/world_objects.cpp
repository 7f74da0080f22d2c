// VxWorld: the passive objects the zone server announces and the client
// only shows: cargo drops, meteors, squad bases and ship wrecks. Keys are
// used exactly as received; the nodes are reached by method name.

#include <cstdint>
#include <string>

#include "engine/object/class_builder.hpp"
#include "extension/entities/cargo_drop.hpp"
#include "extension/entities/debris.hpp"
#include "extension/entities/meteor.hpp"
#include "extension/entities/squad_base.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

constexpr std::int64_t kDebrisZ = -30;

// Frees the node an earlier spawn left under `key`, so that a repeated
// spawn replaces it instead of orphaning it.
template <class Key, class T>
void free_earlier(NodeRegistry<Key, T>& registry, const Key& key) {
    // An unknown key does nothing, which lets the plain removals below use this helper as well and
    // makes a repeated removal harmless.
    if (T* node = registry.take(key)) node->queue_free();
}

}  // namespace

// Replaces any drop already shown under the same id. The old node has to go before put stores the
// new one, since afterwards the key leads only to the new node.
void VxWorld::spawn_cargo(std::int64_t fire_id, const engine::String& def_id, std::int64_t quantity, float x,
                          float y) {
    const auto key = static_cast<std::uint64_t>(fire_id);
    free_earlier(cargo_nodes, key);
    auto* cargo = engine::make_object<VxCargoDrop>();
    // Set up before it joins the tree, so the node never enters it without its values. The other
    // spawns keep the same order.
    cargo->setup(fire_id, def_id, quantity, x, y);
    // Without a container the node stays outside the tree, but it is still registered below, so
    // remove_cargo can find it.
    if (engine::Node* container = cargo_nodes.container_node()) container->add_child(cargo);
    cargo_nodes.put(key, cargo);
}

// Uses the same cast to unsigned as spawn_cargo; a negative id therefore maps to the same key in
// both.
void VxWorld::remove_cargo(std::int64_t fire_id) { free_earlier(cargo_nodes, static_cast<std::uint64_t>(fire_id)); }

void VxWorld::spawn_meteor(const engine::String& meteor_id, float heading, const engine::String& target_name,
                           std::int64_t meteor_type, float life, float time_elapsed) {
    free_earlier(meteor_nodes, meteor_id);
    auto* meteor = engine::make_object<VxMeteor>();
    meteor->setup(meteor_id, heading, target_name, meteor_type, life, time_elapsed);
    if (engine::Node* container = meteor_nodes.container_node()) container->add_child(meteor);
    meteor_nodes.put(meteor_id, meteor);
}

// A life update for an unknown meteor is ignored; it does not create one.
void VxWorld::update_meteor_life(const engine::String& meteor_id, float life) {
    if (engine::Node2D* meteor = meteor_nodes.find(meteor_id)) meteor->call("on_life_update", life);
}

void VxWorld::destroy_meteor(const engine::String& meteor_id, const engine::String& killer) {
    // The node must be told before its entry is erased, because the lookup needs that entry.
    if (engine::Node2D* meteor = meteor_nodes.find(meteor_id)) meteor->call("on_destroyed", killer);
    // The meteor frees itself once its destruction has played.
    meteor_nodes.nodes.erase(meteor_id);
}

void VxWorld::spawn_squad_base(const engine::String& base_id, float x, float y) {
    // Unlike the other spawns, a repeated one keeps the existing node, and the new position is
    // ignored. Later changes arrive through update_squad_base_info.
    if (squad_base_nodes.find(base_id)) return;
    auto* base = engine::make_object<VxSquadBase>();
    base->setup(base_id, x, y);
    if (engine::Node* container = squad_base_nodes.container_node()) container->add_child(base);
    squad_base_nodes.put(base_id, base);
}

void VxWorld::update_squad_base_info(const engine::String& base_id, float x, float y, std::int64_t level,
                                     float structure_hp, const engine::PackedStringArray& guns,
                                     std::int64_t shield_level, std::int64_t missile_ammo) {
    if (engine::Node2D* base = squad_base_nodes.find(base_id)) {
        // The method is found by name at run time, so the compiler does not compare these
        // arguments with its parameters. Name, order and types have to be kept in step with
        // on_base_info by hand.
        base->call("on_base_info", x, y, level, structure_hp, guns, shield_level, missile_ammo);
    }
}

void VxWorld::squad_base_action_ok(const engine::String& base_id, const engine::String& action, float new_value) {
    if (engine::Node2D* base = squad_base_nodes.find(base_id)) base->call("on_base_action_ok", action, new_value);
}

// Frees the base at once, without first calling a method on it as destroy_meteor does.
void VxWorld::destroy_squad_base(const engine::String& base_id) { free_earlier(squad_base_nodes, base_id); }

// The owner id is neither stored nor passed on; only its sign matters. An owner of 0 or more makes
// the wreck fade in, -1 shows it immediately.
void VxWorld::spawn_debris(std::int64_t id, std::int64_t owner_id, std::int64_t visual_id,
                           const engine::String& ship_def_id, float x, float y, float heading) {
    free_earlier(debris_nodes, id);
    auto* wreck = engine::make_object<VxDebris>();
    // A wreck of a ship seen dying fades in; one from a snapshot shows at once.
    wreck->setup(id, visual_id, ship_def_id, x, y, heading, owner_id >= 0);
    wreck->set_z_index(kDebrisZ);
    // Wrecks become direct children of the world node, not of a container as the other objects do.
    add_child(wreck);
    debris_nodes.put(id, wreck);
}

void VxWorld::remove_debris(std::int64_t id) { free_earlier(debris_nodes, id); }

// Counts the wrecks in the zone's data, not the nodes in debris_nodes, so it can differ from what
// spawn_debris has put on screen. The two position queries index the same data.
std::int64_t VxWorld::debris_count() const { return static_cast<std::int64_t>(world.debris.size()); }

// 0 is also a valid coordinate, so it does not prove that the index was wrong; compare the index
// with debris_count first. An index is only a position in the list, not the id given to
// spawn_debris.
float VxWorld::debris_x_at(std::int64_t idx) const {
    const auto i = static_cast<std::uint64_t>(idx);
    return i < world.debris.size() ? world.debris[i].x : 0.0f;
}

float VxWorld::debris_y_at(std::int64_t idx) const {
    const auto i = static_cast<std::uint64_t>(idx);
    return i < world.debris.size() ? world.debris[i].y : 0.0f;
}

// The names in braces follow the order of the C++ parameters; a changed signature needs the same
// change here.
void VxWorld::bind_object_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("spawn_cargo", &VxWorld::spawn_cargo, {"fire_id", "def_id", "quantity", "x", "y"})
        .doc("Show a cargo drop.");
    c.method("remove_cargo", &VxWorld::remove_cargo, {"fire_id"}).doc("Remove a cargo drop.");
    c.method("spawn_meteor", &VxWorld::spawn_meteor,
             {"meteor_id", "heading", "target_name", "meteor_type", "life", "time_elapsed"})
        .doc("Show a meteor.");
    c.method("update_meteor_life", &VxWorld::update_meteor_life, {"meteor_id", "life"})
        .doc("A meteor's remaining life.");
    c.method("destroy_meteor", &VxWorld::destroy_meteor, {"meteor_id", "killer"})
        .doc("A meteor was destroyed; it plays its end and frees itself.");
    c.method("spawn_squad_base", &VxWorld::spawn_squad_base, {"base_id", "x", "y"})
        .doc("Show a squad base (once per id).");
    c.method("update_squad_base_info", &VxWorld::update_squad_base_info,
             {"base_id", "x", "y", "level", "structure_hp", "guns", "shield_level", "missile_ammo"})
        .doc("A squad base's state.");
    c.method("squad_base_action_ok", &VxWorld::squad_base_action_ok, {"base_id", "action", "new_value"})
        .doc("A squad base action succeeded.");
    c.method("destroy_squad_base", &VxWorld::destroy_squad_base, {"base_id"}).doc("Remove a squad base.");
    c.method("spawn_debris", &VxWorld::spawn_debris,
             {"id", "owner_id", "visual_id", "ship_def_id", "x", "y", "heading"})
        .doc("Show a ship wreck.");
    c.method("debris_count", &VxWorld::debris_count).doc("Number of wrecks in the zone.");
    c.method("debris_x_at", &VxWorld::debris_x_at, {"idx"}).doc("X of the wreck at the index, or 0.");
    c.method("debris_y_at", &VxWorld::debris_y_at, {"idx"}).doc("Y of the wreck at the index, or 0.");
}

}  // namespace vx
