#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// One gun shot in flight: an instance of the gun's scene under a node that
// the world places every physics frame. It holds the shot's packed fire id
// and the gun's definition id and does nothing between calls.
class VxGunProjectile : public engine::Node2D {
    VX_CLASS(VxGunProjectile, engine::Node2D)

  public:
    static constexpr const char* kSceneFolder = "projectiles";

    void setup(std::int64_t p_fire_id, const engine::String& p_gun_def_id, float x, float y,
               float p_rotation);

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }
    engine::String get_gun_def_id() const { return gun_def_id_; }
    void set_gun_def_id(const engine::String& value) { gun_def_id_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxGunProjectile>& c);

  private:
    std::int64_t fire_id_ = 0;
    engine::String gun_def_id_;
};

}  // namespace vx
