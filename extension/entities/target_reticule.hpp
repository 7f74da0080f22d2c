#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/rect2.hpp"

namespace vx {

// The four corner brackets drawn around a ship or station: the targeted
// mark, and in a thinner look the team or relation colour of everything
// else. Its owner writes the fields directly and asks for a redraw.
//
// The arm length is cached: only _ready and set_from_bounds recompute it,
// so the targeted look (a larger corner ratio) changes the line width at
// once but keeps the arms until the reticle is next sized to a rectangle.
class VxTargetReticule : public engine::Node2D {
    VX_CLASS(VxTargetReticule, engine::Node2D)

  public:
    static constexpr std::int64_t kZIndex = 100;

    void _ready() override;
    void _draw() override;

    void set_from_bounds(engine::Rect2 bounds);
    void show_with_color(engine::Color color);
    void pulse(float duration);

    float get_diagonal() const { return diagonal_; }
    void set_diagonal(float value) { diagonal_ = value; }
    engine::Color get_reticule_color() const { return reticule_color_; }
    void set_reticule_color(engine::Color value) { reticule_color_ = value; }
    float get_line_width() const { return line_width_; }
    void set_line_width(float value) { line_width_ = value; }
    float get_corner_ratio() const { return corner_ratio_; }
    void set_corner_ratio(float value) { corner_ratio_ = value; }

    float corner_length() const { return corner_length_; }

    static void _bind_methods(engine::ClassBuilder<VxTargetReticule>& c);

  private:
    float diagonal_ = 0.0f;
    engine::Color reticule_color_{1.0f, 0.0f, 0.0f, 1.0f};
    float line_width_ = 0.0f;
    float corner_ratio_ = 0.0f;
    float corner_length_ = 0.0f;
};

}  // namespace vx
