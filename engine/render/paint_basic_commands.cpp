// The painters of the basic commands: lines, circles, rectangles, text and
// textures.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/image/image.hpp"
#include "engine/render/command_painters.hpp"
#include "engine/text/font_face.hpp"

namespace engine {

bool is_finite(float value) { return std::isfinite(value); }
bool is_finite(Vector2 value) { return std::isfinite(value.x) && std::isfinite(value.y); }
bool is_finite(const Rect2& value) { return is_finite(value.position) && is_finite(value.size); }
bool is_finite(const Color& value) {
    return std::isfinite(value.r) && std::isfinite(value.g) && std::isfinite(value.b) &&
           std::isfinite(value.a);
}
bool is_finite(const Transform2D& value) {
    return is_finite(value.x) && is_finite(value.y) && is_finite(value.origin);
}

void set_source_color(cairo_t* cr, Color color) {
    // Multiplying colours can push a channel outside the range, for example 1.5 times 1.0.
    auto clamp = [](float v) { return static_cast<double>(std::clamp(v, 0.0f, 1.0f)); };
    cairo_set_source_rgba(cr, clamp(color.r), clamp(color.g), clamp(color.b), clamp(color.a));
}

double stroke_width(cairo_t* cr, float width) {
    if (width >= 0.0f) return width;
    // One device pixel along the item's x axis, whatever its scale.
    double dx = 1.0;
    double dy = 0.0;
    // Converts a one-pixel step into item units: at a scale of 4 the step becomes 0.25, which
    // strokes one pixel wide again. The length is taken with hypot because rotation spreads the
    // step over both axes.
    cairo_device_to_user_distance(cr, &dx, &dy);
    const double length = std::hypot(dx, dy);
    // A length that cannot serve as a width falls back to one item unit.
    return std::isfinite(length) && length > 0.0 ? length : 1.0;
}

namespace {

// Each shape sets this anew, because the context keeps the mode left by the previous command.
void set_antialias(cairo_t* cr, bool antialiased) {
    cairo_set_antialias(cr, antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

}  // namespace

bool is_finite_command(const DrawLineCommand& c) {
    return is_finite(c.from) && is_finite(c.to) && is_finite(c.color) && is_finite(c.width);
}
bool is_finite_command(const DrawCircleCommand& c) {
    return is_finite(c.center) && is_finite(c.radius) && is_finite(c.color) && is_finite(c.width);
}
bool is_finite_command(const DrawRectCommand& c) {
    return is_finite(c.rect) && is_finite(c.color) && is_finite(c.width);
}
// The font size is an integer and needs no check here; the painter clamps it.
bool is_finite_command(const DrawStringCommand& c) {
    return is_finite(c.position) && is_finite(c.width) && is_finite(c.modulate);
}
bool is_finite_command(const DrawTextureCommand& c) {
    return is_finite(c.rect) && is_finite(c.source) && is_finite(c.modulate);
}

void paint_command(PaintContext& context, const DrawLineCommand& c) {
    cairo_t* cr = context.cairo();
    set_antialias(cr, c.antialiased);
    set_source_color(cr, c.color * context.modulate());
    cairo_set_line_width(cr, stroke_width(cr, c.width));
    // Butt caps end the stroke exactly at the two points instead of extending past them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, c.from.x, c.from.y);
    cairo_line_to(cr, c.to.x, c.to.y);
    cairo_stroke(cr);
}

void paint_command(PaintContext& context, const DrawCircleCommand& c) {
    if (c.radius <= 0.0f) return;
    cairo_t* cr = context.cairo();
    set_antialias(cr, c.antialiased);
    set_source_color(cr, c.color * context.modulate());
    // With a current point left over, cairo_arc would first draw a line from it to the start of
    // the arc.
    cairo_new_path(cr);
    cairo_arc(cr, c.center.x, c.center.y, c.radius, 0.0, 2.0 * std::numbers::pi);
    if (c.filled) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, stroke_width(cr, c.width));
        cairo_stroke(cr);
    }
}

void paint_command(PaintContext& context, const DrawRectCommand& c) {
    cairo_t* cr = context.cairo();
    set_antialias(cr, c.antialiased);
    set_source_color(cr, c.color * context.modulate());
    cairo_new_path(cr);
    cairo_rectangle(cr, c.rect.position.x, c.rect.position.y, c.rect.size.x, c.rect.size.y);
    if (c.filled) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, stroke_width(cr, c.width));
        // Mitred joins keep the outline's corners square.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
}

void paint_command(PaintContext& context, const DrawStringCommand& c) {
    if (c.font.is_null() || !c.font->get_face() || c.text.empty()) return;
    const FontFace& face = *c.font->get_face();
    // The clamped size is used both for the layout and for Cairo's font size, so glyph spacing and
    // glyph shapes agree.
    const std::int64_t size = std::clamp<std::int64_t>(c.font_size, 1, 1024);
    const LineLayout line = c.font->layout_line(c.text, size);
    if (line.glyphs.empty()) return;
    float x = c.position.x;
    // With a width of 100 and an advance of 60, centring shifts the text by 20 and right alignment
    // by 40. Text wider than the width gets a negative shift and so starts left of the position.
    if (c.width >= 0.0f) {
        if (c.alignment == HORIZONTAL_ALIGNMENT_CENTER) x += (c.width - line.advance) / 2.0f;
        if (c.alignment == HORIZONTAL_ALIGNMENT_RIGHT) x += c.width - line.advance;
    }
    cairo_t* cr = context.cairo();
    cairo_set_font_face(cr, face.cairo_face());
    cairo_set_font_size(cr, static_cast<double>(size));
    // The same options as measuring: no hinting, unhinted metrics, grey
    // antialiasing.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    // Cairo copied the options into the context, so this object can go.
    cairo_font_options_destroy(options);
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(line.glyphs.size());
    for (const PlacedGlyph& glyph : line.glyphs) {
        // Layout positions are relative to the start of the line; adding the aligned x and the
        // baseline y puts them in item coordinates.
        glyphs.push_back({glyph.index, static_cast<double>(x + glyph.position.x),
                          static_cast<double>(c.position.y + glyph.position.y)});
    }
    set_source_color(cr, c.modulate * context.modulate());
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

void paint_command(PaintContext& context, const DrawTextureCommand& c) {
    if (c.texture.is_null()) return;
    const Ref<Image> image = c.texture->get_image();
    if (image.is_null() || image->is_empty()) return;
    // The tint is already multiplied into the surface's pixels, so no source colour is set before
    // painting.
    cairo_surface_t* surface = context.surface_for(*image, c.modulate * context.modulate());
    if (!surface) return;
    const float image_w = static_cast<float>(image->get_width());
    const float image_h = static_cast<float>(image->get_height());
    Rect2 source = c.source;
    // A zero in either dimension selects the whole image, which also keeps the later scale from
    // collapsing to zero.
    if (source.size.x == 0.0f || source.size.y == 0.0f) source = Rect2(0.0f, 0.0f, image_w, image_h);
    // A negative source or destination size mirrors the picture in place.
    bool flip_h = (c.rect.size.x < 0.0f) != (source.size.x < 0.0f);
    // An axis flips only when exactly one of the two sizes is negative: a destination height of
    // -32 with a source height of -16 cancels out.
    bool flip_v = (c.rect.size.y < 0.0f) != (source.size.y < 0.0f);
    // The position stays the top left corner whatever the sign, so x 10 with width -20 covers 10
    // to 30.
    Rect2 dest(c.rect.position, {std::abs(c.rect.size.x), std::abs(c.rect.size.y)});
    // Rewrites the same region with a positive size: x 32 with width -16 becomes x 16 with width
    // 16. The flips were worked out above because the signs are lost here.
    if (source.size.x < 0.0f) source = Rect2(source.position.x + source.size.x, source.position.y,
                                               -source.size.x, source.size.y);
    if (source.size.y < 0.0f) source = Rect2(source.position.x, source.position.y + source.size.y,
                                               source.size.x, -source.size.y);
    // An empty destination would cause a division by zero in the scale below.
    if (dest.size.x <= 0.0f || dest.size.y <= 0.0f) return;

    cairo_t* cr = context.cairo();
    // The clip and the transforms below must not carry over to the next command.
    cairo_save(cr);
    // cairo_paint fills everything inside the clip, and the pattern extends without end, so this
    // clip is what bounds the picture. It is set before the flips, while the rectangle is still in
    // item coordinates.
    cairo_rectangle(cr, dest.position.x, dest.position.y, dest.size.x, dest.size.y);
    cairo_clip(cr);
    cairo_translate(cr, dest.position.x, dest.position.y);
    if (flip_h) {
        // Together these map x to width minus x: for a width of 20, 0 lands on 20 and 20 on 0, so
        // the picture stays inside the clip.
        cairo_translate(cr, dest.size.x, 0.0);
        cairo_scale(cr, -1.0, 1.0);
    }
    if (flip_v) {
        cairo_translate(cr, 0.0, dest.size.y);
        cairo_scale(cr, 1.0, -1.0);
    }
    if (c.transpose) {
        // Swaps the picture's axes within the destination.
        cairo_matrix_t swap;
        // Maps (x, y) to (y, x). It comes after the flips in the code, so the flips still act
        // along the destination's own axes.
        cairo_matrix_init(&swap, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0);
        cairo_transform(cr, &swap);
        // Seen through the swapped axes, a 40 by 20 destination is 20 wide and 40 high, and the
        // scale below needs those sizes.
        std::swap(dest.size.x, dest.size.y);
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    if (c.tile) {
        // A pattern matrix maps from drawing units to texture pixels. Without a scale, one unit
        // covers one pixel, starting at the source's corner.
        cairo_matrix_init_translate(&matrix, source.position.x, source.position.y);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    } else {
        // Destination units to source pixels.
        cairo_matrix_init_translate(&matrix, source.position.x, source.position.y);
        // The scale applies before the offset: with a source 16 wide at x 8 and a destination 64
        // wide, unit 32 reads pixel 8 + 32 * 0.25 = 16.
        cairo_matrix_scale(&matrix, source.size.x / dest.size.x, source.size.y / dest.size.y);
        // Padding repeats the border pixels, so bilinear filtering does not blend the image's
        // edges with transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    }
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // Cairo ties the pattern to the transform in force at this call, so the translation, flips and
    // swap have to come first.
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    // The context holds its own reference to the pattern; this releases the one from its creation.
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

}  // namespace engine
