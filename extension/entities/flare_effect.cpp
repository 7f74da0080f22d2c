/*
 * Shows a flare by hanging the scene for its special id under this node and turning the node a
 * little every frame. Position arrives through setup and sync_transform, rotation is advanced in
 * _process, so the two do not overwrite each other.
 */
#include "extension/entities/flare_effect.hpp"

#include "engine/variant/variant_cast.hpp"
#include "extension/entities/projectile_scene.hpp"

namespace vx {

void VxFlareEffect::setup(std::int64_t p_fire_id, const engine::String& p_special_def_id, float x,
                          float y) {
    fire_id_ = p_fire_id;
    set_position(engine::Vector2(x, y));
    // Any root will do: the flare turns itself, not its scene.
    add_projectile_scene<engine::Node>(*this, kSceneFolder, p_special_def_id);
}

void VxFlareEffect::sync_transform(float x, float y, float /*h*/, float /*v*/, float /*e1*/,
                                   float /*e2*/) {
    set_position(engine::Vector2(x, y));
}

void VxFlareEffect::_process(double delta) {
    // Scaling by delta keeps the rate independent of the frame rate: at 1.5 radians per second a
    // 0.02 s frame adds 0.03, and a full turn takes about 4.2 s.
    set_rotation(get_rotation() + kSpinSpeed * engine::detail::narrow_to_float(delta));
}

void VxFlareEffect::_bind_methods(engine::ClassBuilder<VxFlareEffect>& c) {
    c.doc("Flare countermeasure — spins, visual only. VxWorld frees on expiry.");
    c.method("get_fire_id", &VxFlareEffect::get_fire_id);
    c.method("set_fire_id", &VxFlareEffect::set_fire_id, {"fire_id"});
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.method("setup", &VxFlareEffect::setup, {"p_fire_id", "p_special_def_id", "x", "y"});
    c.method("sync_transform", &VxFlareEffect::sync_transform, {"x", "y", "h", "v", "e1", "e2"});
    c.virtual_method("_process", &VxFlareEffect::_process, {"delta"});
}

}  // namespace vx
