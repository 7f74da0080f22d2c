/*
 * Places a missile's node and hangs its scene beneath it. A single call to setup stores the ids,
 * sets position and rotation and adds the scene as a child; nothing here moves the missile
 * afterwards.
 */
#include "extension/entities/missile_projectile.hpp"

#include "extension/entities/projectile_scene.hpp"

namespace vx {

void VxMissileProjectile::setup(std::int64_t p_fire_id, const engine::String& p_missile_def_id,
                                std::int64_t /*p_target_id*/, float x, float y, float p_rotation) {
    fire_id_ = p_fire_id;
    missile_def_id_ = p_missile_def_id;
    set_position(engine::Vector2(x, y));
    set_rotation(p_rotation);
    // Reads missile_def_id_, so the id has to be stored first. The returned root is ignored: when
    // nothing loads, the node keeps its place and ids but shows nothing.
    add_projectile_scene<engine::Node>(*this, kSceneFolder, missile_def_id_);
}

void VxMissileProjectile::_bind_methods(engine::ClassBuilder<VxMissileProjectile>& c) {
    c.doc("Missile projectile — visual only. Homing/collision handled by VxWorld.");
    c.method("get_fire_id", &VxMissileProjectile::get_fire_id);
    c.method("set_fire_id", &VxMissileProjectile::set_fire_id, {"fire_id"});
    c.method("get_missile_def_id", &VxMissileProjectile::get_missile_def_id);
    c.method("set_missile_def_id", &VxMissileProjectile::set_missile_def_id, {"missile_def_id"});
    // The accessors are looked up by the names bound above, so a rename has to be made in both
    // places.
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.property("missile_def_id", "get_missile_def_id", "set_missile_def_id").exported();
    c.method("setup", &VxMissileProjectile::setup, 
             {"p_fire_id", "p_missile_def_id", "p_target_id", "x", "y", "p_rotation"});
}

}  // namespace vx
