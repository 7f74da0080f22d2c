#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A floating cargo crate a player can pick up, drawn as one orange disc.
// It keeps the crate's fire id (what a pick-up request names) and contents;
// the world places, keeps and frees it.
class VxCargoDrop : public engine::Node2D {
    VX_CLASS(VxCargoDrop, engine::Node2D)

  public:
    static constexpr float kRadius = 3.0f;
    static constexpr engine::Color kColor{1.0f, 0.65f, 0.0f, 1.0f};

    void setup(std::int64_t p_fire_id, const engine::String& p_def_id, std::int64_t p_quantity,
               float x, float y);
    void _draw() override;

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }
    engine::String get_def_id() const { return def_id_; }
    void set_def_id(const engine::String& value) { def_id_ = value; }
    std::int64_t get_quantity() const { return quantity_; }
    void set_quantity(std::int64_t value) { quantity_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxCargoDrop>& c);

  private:
    std::int64_t fire_id_ = 0;
    engine::String def_id_;
    std::int64_t quantity_ = 0;
};

}  // namespace vx
