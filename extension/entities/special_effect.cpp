/*
 * Fills the effect node with the scene that belongs to a special's id and lets a tween carry its
 * "Bullet" from one scale to another, so no per-frame code is needed here. setup stores the ids
 * and the position before it touches the scene, and sync_transform later moves the node together
 * with everything below it.
 */
#include "extension/entities/special_effect.hpp"

#include "engine/scene/tween.hpp"
#include "extension/entities/projectile_scene.hpp"

namespace vx {

void VxSpecialEffect::setup(std::int64_t p_fire_id, const engine::String& p_special_def_id,
                            float x, float y, float start_scale, float final_scale,
                            float life_time) {
    fire_id_ = p_fire_id;
    special_def_id_ = p_special_def_id;
    set_position(engine::Vector2(x, y));
    auto* root = add_projectile_scene<engine::Node2D>(*this, kSceneFolder, special_def_id_);
    // A failed load leaves a node that keeps its id and position and can still be moved, but has
    // nothing to show.
    if (!root) return;
    auto* bullet = root->get_node_as<engine::Node2D>("Bullet");
    if (!bullet) return;
    // A tween runs from the value it finds when it starts, so the start scale has to be in place
    // first.
    bullet->set_scale(engine::Vector2(start_scale, start_scale));
    // On the effect node itself, so the growth stops when the world frees it;
    // it waits until the effect enters the tree.
    if (engine::Ref<engine::Tween> tween = create_tween()) {
        tween->tween_property(bullet, "scale", engine::Vector2(final_scale, final_scale),
                              life_time);
    }
}

// The unused parameters stay in the signature because script callers pass six values.
void VxSpecialEffect::sync_transform(float x, float y, float /*h*/, float /*v*/, float /*e1*/,
                                     float /*e2*/) {
    set_position(engine::Vector2(x, y));
}

void VxSpecialEffect::_bind_methods(engine::ClassBuilder<VxSpecialEffect>& c) {
    c.doc("Pulsar / expanding ring special effect. Visual only.");
    c.method("get_fire_id", &VxSpecialEffect::get_fire_id);
    c.method("set_fire_id", &VxSpecialEffect::set_fire_id, {"fire_id"});
    c.method("get_special_def_id", &VxSpecialEffect::get_special_def_id);
    c.method("set_special_def_id", &VxSpecialEffect::set_special_def_id, {"special_def_id"});
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.property("special_def_id", "get_special_def_id", "set_special_def_id").exported();
    c.method("setup", &VxSpecialEffect::setup,
             {"p_fire_id", "p_special_def_id", "x", "y", "start_scale", "final_scale", "life_time"});
    c.method("sync_transform", &VxSpecialEffect::sync_transform, {"x", "y", "h", "v", "e1", "e2"});
}

}  // namespace vx
