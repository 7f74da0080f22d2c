#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// One missile in flight: an instance of the missile's scene under a node
// that the world places every physics frame. Homing is the simulation's:
// the target id the set-up takes is accepted and not used.
class VxMissileProjectile : public engine::Node2D {
    VX_CLASS(VxMissileProjectile, engine::Node2D)

  public:
    static constexpr const char* kSceneFolder = "missiles";

    void setup(std::int64_t p_fire_id, const engine::String& p_missile_def_id,
               std::int64_t p_target_id, float x, float y,
               float p_rotation);

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }
    engine::String get_missile_def_id() const { return missile_def_id_; }
    void set_missile_def_id(const engine::String& value) { missile_def_id_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxMissileProjectile>& c);

  private:
    std::int64_t fire_id_ = 0;
    engine::String missile_def_id_;
};

}  // namespace vx
