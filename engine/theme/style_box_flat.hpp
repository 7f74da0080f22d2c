#pragma once

#include <array>
#include <cstdint>

#include "engine/theme/style_box.hpp"
#include "engine/variant/color.hpp"

namespace engine {

// A style drawn from plain values: a filled rectangle with a border on each
// side and rounded corners. Its own margins are the border widths, so an
// unset content margin keeps content inside the border. The expand margins
// draw the style past the control's rectangle without moving its content.
class StyleBoxFlat : public StyleBox {
    VX_CLASS(StyleBoxFlat, StyleBox)

  public:
    Color get_bg_color() const { return bg_color_; }
    void set_bg_color(Color color) { bg_color_ = color; }
    bool is_draw_center_enabled() const { return draw_center_; }
    void set_draw_center(bool enable) { draw_center_ = enable; }
    Color get_border_color() const { return border_color_; }
    void set_border_color(Color color) { border_color_ = color; }
    bool is_anti_aliased() const { return anti_aliased_; }
    void set_anti_aliased(bool enable) { anti_aliased_ = enable; }

    // Border widths by Side, whole pixels of 0 or more.
    std::int64_t get_border_width(std::int64_t side) const;
    void set_border_width(std::int64_t side, std::int64_t width);
    void set_border_width_all(std::int64_t width);
    std::int64_t get_border_width_min() const;
    // Corner radii by Corner, whole pixels of 0 or more.
    std::int64_t get_corner_radius(std::int64_t corner) const;
    void set_corner_radius(std::int64_t corner, std::int64_t radius);
    void set_corner_radius_all(std::int64_t radius);
    // Expand margins by Side (0 or more).
    float get_expand_margin(std::int64_t side) const;
    void set_expand_margin(std::int64_t side, float size);
    void set_expand_margin_all(float size);

    void draw(CanvasItem& item, Rect2 rect) const override;

    // Per-side and per-corner accessors of the registered properties.
    template <std::int64_t kSide>
    std::int64_t border_width_of() const { return get_border_width(kSide); }
    template <std::int64_t kSide>
    void set_border_width_of(std::int64_t width) { set_border_width(kSide, width); }
    template <std::int64_t kCorner>
    std::int64_t corner_radius_of() const { return get_corner_radius(kCorner); }
    template <std::int64_t kCorner>
    void set_corner_radius_of(std::int64_t radius) { set_corner_radius(kCorner, radius); }
    template <std::int64_t kSide>
    float expand_margin_of() const { return get_expand_margin(kSide); }
    template <std::int64_t kSide>
    void set_expand_margin_of(float size) { set_expand_margin(kSide, size); }

    static void _bind_methods(ClassBuilder<StyleBoxFlat>& c);

  protected:
    float get_style_margin(std::int64_t side) const override;

  private:
    Color bg_color_{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center_ = true;
    Color border_color_{0.8f, 0.8f, 0.8f, 1.0f};
    bool anti_aliased_ = true;
    std::array<std::int64_t, 4> border_width_{};
    std::array<std::int64_t, 4> corner_radius_{};
    std::array<float, 4> expand_margin_{};
};

}  // namespace engine
