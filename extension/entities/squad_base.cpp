/*
 * Shows a base as one child scene chosen by its level and stores what the server last reported.
 * setup places the base and loads the first scene; each later on_base_info overwrites the position
 * and the stored values, and reaches load_base_scene only when the level differs from the stored
 * one. The tree owns the loaded scene as a child, while the class keeps just a weak handle to it.
 * Since the stored level starts at 1, a first report of level 1 loads nothing more.
 */
#include "extension/entities/squad_base.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "extension/entities/scene_instancing.hpp"

namespace vx {

engine::String VxSquadBase::scene_path_for_level(std::int64_t level) {
    // Clamped on the full value: a huge level is 3, never a wrapped one.
    const std::int64_t shown = std::clamp<std::int64_t>(level, 1, 3);
    // The clamp leaves a single digit: level 0 gives squad_base1, level 2 gives squad_base2 and
    // level 9 gives squad_base3.
    return fmt::format("res://scenes/stations/squad_base{}.tscn", shown);
}

void VxSquadBase::setup(const engine::String& p_base_id, float x, float y) {
    base_id_ = p_base_id;
    set_position(engine::Vector2(x, y));
    // A new base shows level 1 whatever base_level holds.
    load_base_scene(1);
}

void VxSquadBase::on_base_info(float x, float y, std::int64_t p_level, float p_structure_hp,
                               const engine::PackedStringArray& /*guns*/,
                               std::int64_t p_shield_level, std::int64_t p_missile_ammo) {
    set_position(engine::Vector2(x, y));
    structure_hp_ = p_structure_hp;
    shield_level_ = p_shield_level;
    missile_ammo_ = p_missile_ammo;
    // Compared unclamped: 7 after 3 reloads the same scene.
    if (p_level != base_level_) {
        // Stored as reported, before the load. Repeated reports of the same level therefore do no
        // work, even if this load fails; the next attempt comes with a different level.
        base_level_ = p_level;
        load_base_scene(p_level);
    }
}

// Accepts the call and changes nothing.
void VxSquadBase::on_base_action_ok(const engine::String& /*action*/, float /*new_value*/) {}

void VxSquadBase::load_base_scene(std::int64_t level) {
    // The old instance goes first, so a failed load leaves no scene at all.
    if (engine::Node2D* old = base_scene_.get()) old->queue_free();
    // queue_free deletes at the frame's end, so the old node still exists here. Resetting the
    // handle now keeps base_scene() from returning a node that is about to go.
    base_scene_.reset();
    if (SceneInstance<engine::Node2D> scene = instance_scene_as<engine::Node2D>(scene_path_for_level(level))) {
        engine::Node2D* root = scene.release();
        add_child(root);
        base_scene_ = root;
    }
}

void VxSquadBase::_bind_methods(engine::ClassBuilder<VxSquadBase>& c) {
    c.doc("Player-built squad base. Visual loading + server state sync.");
    c.method("get_base_id", &VxSquadBase::get_base_id);
    c.method("set_base_id", &VxSquadBase::set_base_id, {"base_id"});
    c.method("get_base_level", &VxSquadBase::get_base_level);
    c.method("set_base_level", &VxSquadBase::set_base_level, {"base_level"});
    c.method("get_structure_hp", &VxSquadBase::get_structure_hp);
    c.method("set_structure_hp", &VxSquadBase::set_structure_hp, {"structure_hp"});
    c.method("get_shield_level", &VxSquadBase::get_shield_level);
    c.method("set_shield_level", &VxSquadBase::set_shield_level, {"shield_level"});
    c.method("get_missile_ammo", &VxSquadBase::get_missile_ammo);
    c.method("set_missile_ammo", &VxSquadBase::set_missile_ammo, {"missile_ammo"});
    // Properties name their accessors by text, so renaming a bound method means changing it here
    // too.
    c.property("base_id", "get_base_id", "set_base_id").exported();
    c.property("base_level", "get_base_level", "set_base_level").exported();
    c.property("structure_hp", "get_structure_hp", "set_structure_hp").exported();
    c.property("shield_level", "get_shield_level", "set_shield_level").exported();
    c.property("missile_ammo", "get_missile_ammo", "set_missile_ammo").exported();
    c.method("setup", &VxSquadBase::setup, {"p_base_id", "x", "y"});
    c.method("on_base_info", &VxSquadBase::on_base_info,
             {"x", "y", "p_level", "p_structure_hp", "guns", "p_shield_level", "p_missile_ammo"});
    c.method("on_base_action_ok", &VxSquadBase::on_base_action_ok, {"action", "new_value"});
}

}  // namespace vx
