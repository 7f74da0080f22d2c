/*
 * Shows a mine from placement to blast. setup hangs the special's scene under the node and keeps a
 * handle to it; _process then advances one clock, spins the scene and sets the opacity from the
 * friendly and deploying flags. detonate puts a ring effect under the same parent and frees the
 * mine. The opacity is worked out anew each frame, so a changed flag shows on the next one.
 */
#include "extension/entities/mine_effect.hpp"

#include <cmath>

#include "engine/scene/tween.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/variant_cast.hpp"
#include "extension/entities/projectile_scene.hpp"
#include "extension/entities/scene_instancing.hpp"

namespace vx {

void VxMineEffect::setup(std::int64_t p_fire_id, const engine::String& p_special_def_id, float x,
                         float y) {
    fire_id_ = p_fire_id;
    special_def_id_ = p_special_def_id;
    set_position(engine::Vector2(x, y));
    scene_instance_ = add_projectile_scene<engine::Node2D>(*this, kSceneFolder, special_def_id_);
}

// With local team 2, a mine of team 2 is friendly and one of team 3 is not. Taking both teams in
// one call keeps the derived flag in step with them.
void VxMineEffect::set_teams(std::int64_t p_team, std::int64_t p_local_team) {
    team_ = p_team;
    local_team_ = p_local_team;
    // Team 0 is hostile to everyone, so it is never friendly.
    is_friendly_ = p_team > 0 && p_team == p_local_team;
}

void VxMineEffect::sync_transform(float x, float y, float /*h*/, float /*v*/, float /*e1*/,
                                  float /*e2*/) {
    set_position(engine::Vector2(x, y));
}

// Friendly wins over deploying, so a friendly mine does not pulse. The pulse is 0.6 at elapsed 0,
// peaks near 0.2 s and repeats about every 0.79 s.
float VxMineEffect::current_alpha() const {
    if (is_friendly_) return kFriendlyAlpha;
    // A pulse between 0.4 and 0.8 while the mine arms.
    if (deploying_) return 0.6f + 0.2f * std::sin(8.0f * elapsed_);
    return kArmedAlpha;
}

void VxMineEffect::_process(double delta) {
    const float step = engine::detail::narrow_to_float(delta);
    elapsed_ += step;
    // The handle is asked again every frame; when it gives null, the node itself turns instead.
    if (engine::Node2D* scene = scene_instance_.get()) {
        scene->set_rotation(scene->get_rotation() + spin_speed_ * step);
    } else {
        set_rotation(get_rotation() + spin_speed_ * step);
    }
    set_modulate(engine::Color(1.0f, 1.0f, 1.0f, current_alpha()));
}

void VxMineEffect::detonate() {
    // The ring lives beside the mine so that it outlives it; a mine without
    // a parent has nowhere to put one, so nothing is loaded at all.
    if (engine::Node* parent = get_parent()) {
        if (SceneInstance<engine::Node2D> ring = instance_scene_as<engine::Node2D>(kRingScene)) {
            // Mine and ring share a parent, so the mine's local position fits the ring unchanged.
            ring->set_position(get_position());
            // Ownership leaves the wrapper before the parent takes the node; from here each path
            // has to arrange queue_free for root.
            engine::Node2D* root = ring.release();
            parent->add_child(root);
            if (auto* bullet = root->get_node_as<engine::Node2D>("Bullet")) {
                bullet->set_scale(engine::Vector2(kRingStartScale, kRingStartScale));
                engine::Ref<engine::Tween> tween = root->create_tween();
                if (tween) {
                    tween->tween_property(bullet, "scale",
                                          engine::Vector2(kRingFinalScale, kRingFinalScale),
                                          kRingSeconds);
                    // Tween steps run one after another, so this frees the ring once the scaling
                    // is done. The tween is made on root because the mine is freed below.
                    tween->tween_callback(engine::Callable(root, "queue_free"));
                } else {
                    root->queue_free();
                }
            } else {
                // Without a "Bullet" child no tween would ever end the ring, so it goes at once.
                root->queue_free();
            }
        }
    }
    queue_free();
}

void VxMineEffect::_bind_methods(engine::ClassBuilder<VxMineEffect>& c) {
    c.doc("Proximity mine — visual only. Collision/damage handled by VxWorld.");
    c.method("get_fire_id", &VxMineEffect::get_fire_id);
    c.method("set_fire_id", &VxMineEffect::set_fire_id, {"fire_id"});
    c.method("get_special_def_id", &VxMineEffect::get_special_def_id);
    c.method("set_special_def_id", &VxMineEffect::set_special_def_id, {"special_def_id"});
    c.method("get_team", &VxMineEffect::get_team);
    c.method("set_team", &VxMineEffect::set_team, {"team"});
    c.method("get_local_team", &VxMineEffect::get_local_team);
    c.method("set_local_team", &VxMineEffect::set_local_team, {"local_team"});
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.property("special_def_id", "get_special_def_id", "set_special_def_id").exported();
    c.property("team", "get_team", "set_team").exported();
    c.property("local_team", "get_local_team", "set_local_team").exported();
    c.method("setup", &VxMineEffect::setup, {"p_fire_id", "p_special_def_id", "x", "y"});
    c.method("set_teams", &VxMineEffect::set_teams, {"p_team", "p_local_team"});
    c.method("sync_transform", &VxMineEffect::sync_transform, {"x", "y", "h", "v", "e1", "e2"});
    c.method("set_deploying", &VxMineEffect::set_deploying, {"deploying"});
    c.method("detonate", &VxMineEffect::detonate);
    c.virtual_method("_process", &VxMineEffect::_process, {"delta"});
}

}  // namespace vx
