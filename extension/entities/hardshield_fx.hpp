#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/color.hpp"

namespace vx {

// The root of the hardshield bubble scene: it turns each of its Node2D
// children (the rings) at its own random speed. A ring's speed is drawn
// once, from a normal distribution around `mean_speed`, the first frame the
// ring is seen, and is kept on the ring itself as the metadata "rot_speed";
// a ring that already carries one (set in the scene) keeps its own speed
// and angle. The colour, hue spread and radius are only stored here: the
// scene's own set-up reads them.
class VxHardshieldFx : public engine::Node2D {
    VX_CLASS(VxHardshieldFx, engine::Node2D)

  public:
    static constexpr const char* kSpeedMeta = "rot_speed";

    void _process(double delta) override;

    float get_mean_speed() const { return mean_speed_; }
    void set_mean_speed(float value) { mean_speed_ = value; }
    float get_std_dev() const { return std_dev_; }
    void set_std_dev(float value) { std_dev_ = value; }
    engine::Color get_shield_color() const { return shield_color_; }
    void set_shield_color(engine::Color value) { shield_color_ = value; }
    float get_hue_spread() const { return hue_spread_; }
    void set_hue_spread(float value) { hue_spread_ = value; }
    float get_radius() const { return radius_; }
    void set_radius(float value) { radius_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxHardshieldFx>& c);

  private:
    float mean_speed_ = 1.0f;
    float std_dev_ = 0.5f;
    engine::Color shield_color_{1.0f, 0.94f, 0.42f, 1.0f};
    float hue_spread_ = 1.0f;
    float radius_ = 10.0f;
};

}  // namespace vx
