// The painters of the style boxes' commands: flat panels with borders and
// rounded corners, and nine-patch textures.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/command_painters.hpp"
#include "engine/variant/side.hpp"

namespace engine {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// A rectangle with one radius per corner (top-left, top-right,
// bottom-right, bottom-left) as a closed path.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, const double r[4]) {
    // Starting a sub-path drops the current point, so no line joins this shape to one already in
    // the path. Cairo links the end of one arc to the start of the next with a straight line,
    // which draws the sides; a radius of 0 leaves a plain corner point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r[1], y + r[1], r[1], -kHalfPi, 0.0);
    cairo_arc(cr, x + w - r[2], y + h - r[2], r[2], 0.0, kHalfPi);
    cairo_arc(cr, x + r[3], y + h - r[3], r[3], kHalfPi, std::numbers::pi);
    cairo_arc(cr, x + r[0], y + r[0], r[0], std::numbers::pi, 3.0 * kHalfPi);
    cairo_close_path(cr);
}

bool finite_all(const std::array<float, 4>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// One stretch of a nine-patch axis: where it goes and what part of the
// texture it shows.
struct Span {
    float dest_start;
    float dest_length;
    float source_start;
    float source_length;
};

// Pieces of the middle part along one axis. Tiles beyond this count are
// drawn stretched instead, so a tiny tile cannot flood the painter.
constexpr std::size_t kMaxTiles = 1024;

// Splits the middle of an axis into the spans to draw, in order from its start. An empty result
// means there is no room or no texture left between the margins, and the caller's loops then draw
// nothing.
std::vector<Span> middle_spans(float dest_start, float dest_length, float source_start,
                               float source_length, NinePatchAxisMode mode) {
    if (dest_length <= 0.0f || source_length <= 0.0f) return {};
    if (mode == NINE_PATCH_STRETCH) return {{dest_start, dest_length, source_start, source_length}};
    float tile = source_length;
    if (mode == NINE_PATCH_TILE_FIT) {
        // The tile is resized so that a whole number fits: 100 over a source of 30 rounds 3.33 to
        // 3 tiles of 33.33. A length of 10 would round to 0, so the count is raised to 1 and the
        // division stays valid.
        const float count = std::max(1.0f, std::round(dest_length / source_length));
        tile = dest_length / count;
    }
    const double count = std::ceil(static_cast<double>(dest_length) / tile);
    // Written as a negation so that a NaN count also falls back to one stretched span.
    if (!(count <= static_cast<double>(kMaxTiles))) {
        return {{dest_start, dest_length, source_start, source_length}};
    }
    std::vector<Span> spans;
    // The tolerance absorbs rounding in the repeated addition; without it three tiles of 33.33
    // could end just short of 100 and start a fourth, invisible sliver.
    for (float at = 0.0f; at < dest_length - 1e-4f; at += tile) {
        // With a length of 70 and tiles of 30 the spans are 30, 30 and 10, the last one showing a
        // third of the source.
        const float length = std::min(tile, dest_length - at);
        // A cut-off last tile shows the matching part of the texture.
        spans.push_back({dest_start + at, length, source_start, source_length * length / tile});
    }
    return spans;
}

// The three parts of one axis: the near margin, the middle, the far margin.
// Margins that do not fit the destination shrink in proportion.
std::vector<Span> axis_spans(int part, float dest_start, float dest_length, float source_start,
                             float source_length, float near_margin, float far_margin,
                             NinePatchAxisMode mode) {
    // The near margin is limited first and the far one gets what remains, so the source middle
    // cannot be negative: margins 8 and 6 on a source of 10 become 8 and 2. The source length must
    // not be negative, as std::clamp needs ordered bounds; the nine-patch painter checks this
    // beforehand.
    near_margin = std::clamp(near_margin, 0.0f, source_length);
    far_margin = std::clamp(far_margin, 0.0f, source_length - near_margin);
    float near_dest = near_margin;
    float far_dest = far_margin;
    // Just the drawn sizes shrink; the source margins stay whole, so corners are squeezed rather
    // than cropped. Margins 12 and 8 in a length of 10 scale by 0.5 to 6 and 4, leaving no middle.
    if (near_dest + far_dest > dest_length && near_dest + far_dest > 0.0f) {
        const float scale = dest_length / (near_dest + far_dest);
        near_dest *= scale;
        far_dest *= scale;
    }
    if (part == 0) return {{dest_start, near_dest, source_start, near_margin}};
    if (part == 2) {
        return {{dest_start + dest_length - far_dest, far_dest,
                 source_start + source_length - far_margin, far_margin}};
    }
    return middle_spans(dest_start + near_dest, dest_length - near_dest - far_dest,
                        source_start + near_margin, source_length - near_margin - far_margin, mode);
}

}  // namespace

// paint_display_list runs this check before painting and drops the command if it fails, so the
// painter below can do its arithmetic without testing for NaN or infinity.
bool is_finite_command(const DrawStyleBoxFlatCommand& c) {
    return is_finite(c.rect) && is_finite(c.bg_color) && is_finite(c.border_color) &&
           finite_all(c.border_width) && finite_all(c.corner_radius);
}

bool is_finite_command(const DrawNinePatchCommand& c) {
    return is_finite(c.rect) && is_finite(c.source) && finite_all(c.margin) && is_finite(c.modulate);
}

void paint_command(PaintContext& context, const DrawStyleBoxFlatCommand& c) {
    const double w = c.rect.size.x;
    const double h = c.rect.size.y;
    if (!(w > 0.0 && h > 0.0)) return;
    cairo_t* cr = context.cairo();
    // This setting, like the fill rule below, lasts until the cairo_restore that
    // paint_display_list makes after the command.
    cairo_set_antialias(cr, c.antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    const double x = c.rect.position.x;
    const double y = c.rect.position.y;
    const double left = c.border_width[SIDE_LEFT];
    const double top = c.border_width[SIDE_TOP];
    const double right = c.border_width[SIDE_RIGHT];
    const double bottom = c.border_width[SIDE_BOTTOM];
    // Same corner order as rounded_rect_path expects. A top-left radius of 10 with a left border
    // of 4 and a top border of 6 gives an inner radius of 10 - 6 = 4.
    const double outer[4] = {c.corner_radius[0], c.corner_radius[1], c.corner_radius[2],
                             c.corner_radius[3]};
    // The inner edge of the border follows the outer one, its radii reduced
    // by the borders meeting at each corner.
    const double inner[4] = {
        std::max(0.0, outer[0] - std::max(left, top)), std::max(0.0, outer[1] - std::max(right, top)),
        std::max(0.0, outer[2] - std::max(right, bottom)),
        std::max(0.0, outer[3] - std::max(left, bottom))};
    // Borders wider than the box leave an inner size of 0: with a width of 20 and two borders of
    // 12 the fill is skipped and the border covers the whole outer shape.
    const double iw = std::max(0.0, w - left - right);
    const double ih = std::max(0.0, h - top - bottom);
    const bool has_border = left + top + right + bottom > 0.0 && c.border_color.a > 0.0f;

    // The fill stops at the inner edge, so a translucent border does not show the background
    // colour beneath it.
    if (c.draw_center && c.bg_color.a > 0.0f && iw > 0.0 && ih > 0.0) {
        // cairo_save does not cover the current path, so leftovers from earlier drawing are
        // cleared here.
        cairo_new_path(cr);
        rounded_rect_path(cr, x + left, y + top, iw, ih, inner);
        set_source_color(cr, c.bg_color * context.modulate());
        cairo_fill(cr);
    }
    if (has_border) {
        cairo_new_path(cr);
        rounded_rect_path(cr, x, y, w, h, outer);
        if (iw > 0.0 && ih > 0.0) rounded_rect_path(cr, x + left, y + top, iw, ih, inner);
        // Both outlines run the same way round, so the default winding rule would fill the middle
        // too. Under even-odd the ring is enclosed once and painted, while the inner area is
        // enclosed twice and left alone.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        set_source_color(cr, c.border_color * context.modulate());
        cairo_fill(cr);
    }
}

void paint_command(PaintContext& context, const DrawNinePatchCommand& c) {
    if (c.texture.is_null() || !(c.rect.size.x > 0.0f && c.rect.size.y > 0.0f)) return;
    if (!(c.source.size.x > 0.0f && c.source.size.y > 0.0f)) return;
    // Rows and columns 0, 1 and 2 are the near margin, middle and far margin. Each of the nine
    // cells draws every pairing of its x and y spans, so a centre tiled 4 by 3 makes 12 pieces.
    for (int row = 0; row < 3; ++row) {
        const std::vector<Span> ys =
            axis_spans(row, c.rect.position.y, c.rect.size.y, c.source.position.y, c.source.size.y,
                       c.margin[SIDE_TOP], c.margin[SIDE_BOTTOM], c.axis_y);
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !c.draw_center) continue;
            const std::vector<Span> xs = axis_spans(
                column, c.rect.position.x, c.rect.size.x, c.source.position.x, c.source.size.x,
                c.margin[SIDE_LEFT], c.margin[SIDE_RIGHT], c.axis_x);
            for (const Span& sy : ys) {
                for (const Span& sx : xs) {
                    // A margin of 0 still yields a span, but with no length, and is dropped here.
                    if (sx.dest_length <= 0.0f || sy.dest_length <= 0.0f || sx.source_length <= 0.0f ||
                        sy.source_length <= 0.0f)
                        continue;
                    DrawTextureCommand piece;
                    piece.texture = c.texture;
                    piece.rect = Rect2(sx.dest_start, sy.dest_start, sx.dest_length, sy.dest_length);
                    piece.source = Rect2(sx.source_start, sy.source_start, sx.source_length,
                                         sy.source_length);
                    piece.modulate = c.modulate;
                    paint_command(context, piece);
                }
            }
        }
    }
}

}  // namespace engine
