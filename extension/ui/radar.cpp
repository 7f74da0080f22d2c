/*
 * Paints a square pixel picture of the surroundings of a centre position and uploads it to a
 * texture. _ready creates the image and texture, and until that succeeds update_display returns
 * early. The setters defined here store their value first and then ask for a redraw, which
 * repaints everything: background, grid bands, points, then the centre mark. One world unit is one
 * pixel, and the centre position falls on pixel kHalf on both axes.
 */
#include "extension/ui/radar.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/math.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/variant.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// floor(value) as a 32-bit integer, saturated, NaN giving 0, widened so that
// the window arithmetic around it cannot overflow.
std::int64_t floor_cell(float value) {
    // Rounds down rather than towards zero, so -0.5 falls in cell -1 and the cells on both sides
    // of 0 have equal width.
    return saturating_cast<std::int32_t>(std::floor(value));
}

// Floor division for a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // Plain division rounds towards zero, which is one too high for a negative inexact quotient:
    // -7 / 5 gives -1 with remainder -2, and the correction makes it -2.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

void VxRadar::_ready() {
    engine::Ref<engine::Image> image =
        engine::Image::create_empty(kSize, kSize, false, engine::Image::FORMAT_RGBA8);
    if (!image) {
        engine::push_error("Radar: could not create the radar image");
        return;
    }
    engine::Ref<engine::ImageTexture> texture = engine::ImageTexture::create_from_image(image);
    if (!texture) {
        engine::push_error("Radar: could not create the radar texture");
        return;
    }
    if (auto* rect = find_ui_node<engine::TextureRect>(*this, "%Texture")) {
        rect->set_texture(texture);
    }
    // Both members are set only once both objects exist. After a failure above, image_ stays null
    // and later redraws do nothing.
    image_ = image;
    texture_ = texture;
    update_display();
}

void VxRadar::set_grid_color(engine::Color color) {
    grid_color_ = color;
    update_display();
}

void VxRadar::set_radar_points(const engine::Array& points) {
    radar_points_ = points;
    update_display();
}

// Either side ends up between 1 and INT32_MAX: 0 becomes 1, and 5000000000 becomes 2147483647.
// Both are stored before the single redraw, so no picture mixes an old and a new side.
void VxRadar::set_sector_size(std::int64_t width, std::int64_t height) {
    // Clamped in 64 bits first: an engine int may be far outside i32.
    sector_width_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 1, INT32_MAX));
    sector_height_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 1, INT32_MAX));
    update_display();
}

// Marks a band five pixels wide around every multiple of spacing inside the window that starts at
// low. With low -7 and spacing 5, the walk starts at -10, moves up to -5 and marks indices 0 to 4;
// the next line, at 0, marks 5 to 9. Needs a spacing of at least 1.
void VxRadar::mark_bands(std::int64_t low, std::int64_t spacing, std::array<bool, kSize>& lines) {
    const std::int64_t high = low + kSize - 1;
    std::int64_t g = floor_div(low, spacing) * spacing;
    if (g < low) g += spacing;
    for (; g <= high; g += spacing) {
        const std::int64_t k = g - low;
        // Clips the band at the window's edges, so a line at index 0 marks just 0 to 2.
        for (std::int64_t i = std::max<std::int64_t>(k - 2, 0);
             i <= std::min<std::int64_t>(k + 2, kSize - 1); ++i) {
            lines[static_cast<std::size_t>(i)] = true;
        }
    }
}

// Paints the pixels whose squared distance from the centre is at most the squared radius. Pixels
// outside the image are skipped, so a disc may overlap the edge. Needs image_ to be set, which
// update_display checks.
void VxRadar::paint_disc(std::int64_t cx, std::int64_t cy, engine::Color color) {
    for (std::int64_t oy = -kDiscRadius; oy <= kDiscRadius; ++oy) {
        const std::int64_t y = cy + oy;
        if (y < 0 || y >= kSize) continue;
        for (std::int64_t ox = -kDiscRadius; ox <= kDiscRadius; ++ox) {
            const std::int64_t x = cx + ox;
            if (x < 0 || x >= kSize || ox * ox + oy * oy > kDiscRadius * kDiscRadius) continue;
            image_->set_pixel(x, y, color);
        }
    }
}

void VxRadar::update_display() {
    // A skipped redraw loses no state: the setters have already stored their values, and the next
    // redraw that passes this test uses them.
    if (!is_inside_tree() || !image_ || !is_visible()) return;
    const std::int64_t cx = floor_cell(center_position_.x);
    const std::int64_t cy = floor_cell(center_position_.y);

    image_->fill(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));

    // A spacing below 1 written through the plain property setters would
    // divide by zero or never finish the walk; the grid then uses 1.
    std::array<bool, kSize> columns{};
    std::array<bool, kSize> rows{};
    // Pixel 0 stands for world cell cx - kHalf, so the bands move with the centre while the grid
    // lines stay at multiples of the sector size.
    mark_bands(cx - kHalf, std::max<std::int64_t>(sector_width_, 1), columns);
    mark_bands(cy - kHalf, std::max<std::int64_t>(sector_height_, 1), rows);
    // Collected once, so that rows outside a horizontal band write just these pixels instead of
    // testing the full width.
    std::vector<std::int64_t> band_columns;
    for (std::int64_t x = 0; x < kSize; ++x) {
        if (columns[static_cast<std::size_t>(x)]) band_columns.push_back(x);
    }
    for (std::int64_t y = 0; y < kSize; ++y) {
        if (rows[static_cast<std::size_t>(y)]) {
            for (std::int64_t x = 0; x < kSize; ++x) image_->set_pixel(x, y, grid_color_);
        } else {
            for (const std::int64_t x : band_columns) image_->set_pixel(x, y, grid_color_);
        }
    }

    // Points are converted before the first disc is painted. A value that fails conversion raises
    // here, ahead of the texture update, so the texture is not given a half-drawn picture.
    std::vector<Blip> blips;
    blips.reserve(radar_points_.size());
    for (std::size_t i = 0; i < radar_points_.size(); ++i) {
        const auto point = radar_points_[i].to<engine::Dictionary>();
        engine::Vector2 position;
        // A point without a position is still drawn, at the world origin, if that lies within
        // reach of the centre.
        if (point.has("position")) {
            position = point.get("position").to<engine::Vector2>();
        } else {
            engine::push_warning(
                "Radar: radar point missing 'position' key, defaulting to (0,0)");
        }
        engine::Color color(1.0f, 1.0f, 1.0f, 1.0f);
        if (point.has("color")) color = point.get("color").to<engine::Color>();
        const std::int64_t dx = floor_cell(position.x) - cx;
        const std::int64_t dy = floor_cell(position.y) - cy;
        // Compares whole-cell offsets from the centre, and a point outside the reach on either
        // axis is dropped.
        if (dx < kReachLow || dx > kReachHigh || dy < kReachLow || dy > kReachHigh) continue;
        blips.push_back({kHalf + dx, kHalf + dy, color});
    }
    // Later points cover earlier ones where discs overlap, and the white centre mark is painted
    // last so that no point hides it.
    for (const Blip& blip : blips) paint_disc(blip.x, blip.y, blip.color);
    paint_disc(kHalf, kHalf, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));

    if (texture_) texture_->update(image_);
}

void VxRadar::_bind_methods(engine::ClassBuilder<VxRadar>& c) {
    c.doc("Radar minimap — draws points and grid on a pixel image.");
    c.method("set_radar_points", &VxRadar::set_radar_points, {"points"});
    c.method("set_sector_size", &VxRadar::set_sector_size, {"width", "height"});
    c.method("set_grid_color", &VxRadar::set_grid_color, {"color"});
    c.method("get_center_position", &VxRadar::get_center_position);
    c.method("set_center_position", &VxRadar::set_center_position, {"value"});
    c.method("get_sector_width", &VxRadar::get_sector_width);
    c.method("set_sector_width", &VxRadar::set_sector_width, {"value"});
    c.method("get_sector_height", &VxRadar::get_sector_height);
    c.method("set_sector_height", &VxRadar::set_sector_height, {"value"});
    c.method("get_grid_color", &VxRadar::get_grid_color);
    c.method("get_radar_points", &VxRadar::get_radar_points);
    // Properties name their accessors as strings, which must match the methods bound above. Unlike
    // the others, radar_points is not exported.
    c.property("center_position", "get_center_position", "set_center_position").exported();
    c.property("sector_width", "get_sector_width", "set_sector_width").exported();
    c.property("sector_height", "get_sector_height", "set_sector_height").exported();
    c.property("grid_color", "get_grid_color", "set_grid_color").exported();
    c.property("radar_points", "get_radar_points", "set_radar_points");
    c.virtual_method("_ready", &VxRadar::_ready);
}

}  // namespace vx
