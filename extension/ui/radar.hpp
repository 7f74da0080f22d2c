#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gui/panel_container.hpp"
#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The flight screen's radar minimap: a 512 x 512 picture at one pixel per
// world unit around the centre position, with grid bands at every multiple
// of the sector spacing, a disc per point and a white disc at the centre.
// It paints its own image and hands the texture to the "%Texture" child;
// the picture is repainted by the setters only, never per frame. The
// centre and spacing properties only store, so scripts can change several
// before one repaint.
class VxRadar : public engine::PanelContainer {
    VX_CLASS(VxRadar, engine::PanelContainer)

  public:
    static constexpr std::int64_t kSize = 512;
    static constexpr std::int64_t kHalf = 256;
    static constexpr std::int64_t kDiscRadius = 4;
    // A point is kept while some pixel of its disc can reach the picture.
    static constexpr std::int64_t kReachLow = -260;
    static constexpr std::int64_t kReachHigh = 259;

    void _ready() override;

    engine::Vector2 get_center_position() const { return center_position_; }
    void set_center_position(engine::Vector2 value) { center_position_ = value; }
    std::int32_t get_sector_width() const { return sector_width_; }
    void set_sector_width(std::int32_t value) { sector_width_ = value; }
    std::int32_t get_sector_height() const { return sector_height_; }
    void set_sector_height(std::int32_t value) { sector_height_ = value; }
    engine::Color get_grid_color() const { return grid_color_; }
    void set_grid_color(engine::Color color);
    engine::Array get_radar_points() const { return radar_points_; }
    void set_radar_points(const engine::Array& points);
    void set_sector_size(std::int64_t width, std::int64_t height);

    // Repaints the whole picture from the fields (inside the tree, with an
    // image, while visible) and updates the texture.
    void update_display();

    const engine::Ref<engine::Image>& image() const { return image_; }
    const engine::Ref<engine::ImageTexture>& texture() const { return texture_; }

    static void _bind_methods(engine::ClassBuilder<VxRadar>& c);

  private:
    struct Blip {
        std::int64_t x = 0;
        std::int64_t y = 0;
        engine::Color color;
    };

    // Marks the picture lines (columns or rows) covered by a band around
    // every multiple of `spacing` in the window starting at `low`.
    static void mark_bands(std::int64_t low, std::int64_t spacing,
                           std::array<bool, kSize>& lines);
    void paint_disc(std::int64_t cx, std::int64_t cy, engine::Color color);

    engine::Vector2 center_position_;
    std::int32_t sector_width_ = 1000;
    std::int32_t sector_height_ = 1000;
    engine::Color grid_color_{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Array radar_points_;
    engine::Ref<engine::ImageTexture> texture_;
    engine::Ref<engine::Image> image_;
};

}  // namespace vx
