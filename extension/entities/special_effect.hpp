#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A special the world shows as a projectile (a pulsar's expanding ring): an
// instance of the special's scene whose "Bullet" grows, or shrinks, from a
// start to a final scale over the effect's life. The world frees it when
// its projectile ends; until then it stays at the final scale.
class VxSpecialEffect : public engine::Node2D {
    VX_CLASS(VxSpecialEffect, engine::Node2D)

  public:
    static constexpr const char* kSceneFolder = "projectiles";

    void setup(std::int64_t p_fire_id, const engine::String& p_special_def_id, float x, float y,
               float start_scale, float final_scale, float life_time);
    // The shape scripts use to move the effect; only x and y count.
    void sync_transform(float x, float y, float h, float v, float e1, float e2);

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }
    engine::String get_special_def_id() const { return special_def_id_; }
    void set_special_def_id(const engine::String& value) { special_def_id_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxSpecialEffect>& c);

  private:
    std::int64_t fire_id_ = 0;
    engine::String special_def_id_;
};

}  // namespace vx
