#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A destructible meteor of the zone, drawn as one brown disc. It only keeps
// what the server announced; the world never moves it, so it sits at the
// origin of its container. It frees itself when the server reports it
// destroyed.
class VxMeteor : public engine::Node2D {
    VX_CLASS(VxMeteor, engine::Node2D)

  public:
    static constexpr float kRadius = 5.0f;
    static constexpr engine::Color kColor{0.55f, 0.27f, 0.07f, 1.0f};

    void setup(const engine::String& p_id, float p_heading, const engine::String& p_target,
               std::int64_t p_type, float p_life, float p_elapsed);
    void on_life_update(float p_life) { life_ = p_life; }
    void on_destroyed(const engine::String& killer);
    void _draw() override;

    engine::String get_meteor_id() const { return meteor_id_; }
    void set_meteor_id(const engine::String& value) { meteor_id_ = value; }
    float get_heading() const { return heading_; }
    void set_heading(float value) { heading_ = value; }
    engine::String get_target_name() const { return target_name_; }
    void set_target_name(const engine::String& value) { target_name_ = value; }
    std::int64_t get_meteor_type() const { return meteor_type_; }
    void set_meteor_type(std::int64_t value) { meteor_type_ = value; }
    float get_life() const { return life_; }
    void set_life(float value) { life_ = value; }
    float get_time_elapsed() const { return time_elapsed_; }
    void set_time_elapsed(float value) { time_elapsed_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxMeteor>& c);

  private:
    engine::String meteor_id_;
    float heading_ = 0.0f;
    engine::String target_name_;
    std::int64_t meteor_type_ = 0;
    float life_ = 0.0f;
    float time_elapsed_ = 0.0f;
};

}  // namespace vx
