/*
 * Shows one shot by placing and turning this node and hanging the gun's scene under it. After
 * setup nothing here moves it: the class has no per-frame method, so later motion comes from
 * whoever sets the node's position.
 */
#include "extension/entities/gun_projectile.hpp"

#include "extension/entities/projectile_scene.hpp"

namespace vx {

void VxGunProjectile::setup(std::int64_t p_fire_id, const engine::String& p_gun_def_id, float x,
                            float y, float p_rotation) {
    fire_id_ = p_fire_id;
    gun_def_id_ = p_gun_def_id;
    set_position(engine::Vector2(x, y));
    // The rotation goes on this node, so a scene added below it inherits the shot's direction.
    set_rotation(p_rotation);
    add_projectile_scene<engine::Node>(*this, kSceneFolder, gun_def_id_);
}

void VxGunProjectile::_bind_methods(engine::ClassBuilder<VxGunProjectile>& c) {
    c.doc("Gun projectile — visual only. Collision handled by VxWorld.");
    c.method("get_fire_id", &VxGunProjectile::get_fire_id);
    c.method("set_fire_id", &VxGunProjectile::set_fire_id, {"fire_id"});
    c.method("get_gun_def_id", &VxGunProjectile::get_gun_def_id);
    c.method("set_gun_def_id", &VxGunProjectile::set_gun_def_id, {"gun_def_id"});
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.property("gun_def_id", "get_gun_def_id", "set_gun_def_id").exported();
    c.method("setup", &VxGunProjectile::setup, {"p_fire_id", "p_gun_def_id", "x", "y", "p_rotation"});
}

}  // namespace vx
