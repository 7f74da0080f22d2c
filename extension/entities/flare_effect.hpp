#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A flare countermeasure in flight: an instance of the flare's scene that
// keeps turning at a fixed rate. Decoying and expiry are the simulation's;
// the world frees the node when the flare ends.
class VxFlareEffect : public engine::Node2D {
    VX_CLASS(VxFlareEffect, engine::Node2D)

  public:
    static constexpr const char* kSceneFolder = "projectiles";
    static constexpr float kSpinSpeed = 1.5f;  // radians per second

    void setup(std::int64_t p_fire_id, const engine::String& p_special_def_id, float x, float y);
    // The shape scripts use to move the flare; only x and y count.
    void sync_transform(float x, float y, float h, float v, float e1, float e2);
    void _process(double delta) override;

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxFlareEffect>& c);

  private:
    std::int64_t fire_id_ = 0;
};

}  // namespace vx
