/*
 * Measures and lays out single lines of text by scaling a shared face's design units to pixels.
 * The layout walk places glyphs one by one, and the string size takes its width from that same
 * walk, so a measured line and a laid-out line agree. The size passes through one clamp wherever
 * the face is consulted, and without a face the metrics are 0 and the layout is empty.
 */
#include "engine/text/font.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object/class_builder.hpp"
#include "engine/text/font_face.hpp"
#include "engine/text/utf8_decode.hpp"

namespace engine {

namespace {

// Sizes outside this range are clamped, as the engine's fonts do.
float pixel_size(std::int64_t font_size) {
    // Sizes 0 and -5 both become 1, and 5000 becomes 1024, so the scale derived from this is never
    // zero or negative.
    return static_cast<float>(std::clamp<std::int64_t>(font_size, 1, 1024));
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

float Font::get_ascent(std::int64_t font_size) const {
    return face_ ? face_->ascent(pixel_size(font_size)) : 0.0f;
}

float Font::get_descent(std::int64_t font_size) const {
    return face_ ? face_->descent(pixel_size(font_size)) : 0.0f;
}

float Font::get_height(std::int64_t font_size) const {
    return get_ascent(font_size) + get_descent(font_size);
}

LineLayout Font::layout_line(std::string_view utf8, std::int64_t font_size) const {
    LineLayout line;
    if (!face_) return line;
    // Pixels per design unit: size 16 on a face of 1000 units per em gives 0.016, so an advance of
    // 500 units moves the pen 8 pixels.
    const float scale = pixel_size(font_size) / face_->units_per_em();
    const std::u32string code_points = decode_utf8(utf8);
    line.glyphs.reserve(code_points.size());
    float pen = 0.0f;
    std::uint32_t previous = 0;
    for (const char32_t c : code_points) {
        // A line break or other control character has no glyph on one line.
        if (c < 0x20 || c == 0x7F) {
            // Index 0 switches kerning off for the next glyph, so no pair is kerned across the
            // skipped character.
            previous = 0;
            continue;
        }
        const std::uint32_t index = face_->glyph_index(c);
        // Kerning moves the pen before the glyph is placed, the advance after. With the numbers
        // above and a kerning of -50 units, the second glyph lands at 8 - 0.8 = 7.2.
        pen += face_->kerning_units(previous, index) * scale;
        line.glyphs.push_back({index, {pen, 0.0f}});
        pen += face_->advance_units(index) * scale;
        previous = index;
    }
    line.advance = pen;
    return line;
}

Vector2 Font::get_string_size(const String& text, HorizontalAlignment alignment, float width,
                              std::int64_t font_size) const {
    float advance = layout_line(text, font_size).advance;
    // A zero, negative, infinite or NaN width fails this test and leaves the measured advance in
    // place.
    if (alignment == HORIZONTAL_ALIGNMENT_FILL && width > 0.0f && std::isfinite(width)) {
        advance = width;
    }
    return {advance, get_height(font_size)};
}

void Font::_bind_methods(ClassBuilder<Font>& c) {
    c.doc("A typeface at any size: line metrics and the size of a line of text.");
    c.method("get_height", &Font::get_height, {"font_size"}).defaults({kDefaultSize});
    c.method("get_ascent", &Font::get_ascent, {"font_size"}).defaults({kDefaultSize});
    c.method("get_descent", &Font::get_descent, {"font_size"}).defaults({kDefaultSize});
    c.method("get_string_size", &Font::get_string_size_bound,
             {"text", "alignment", "width", "font_size"})
        .defaults({std::int64_t{0}, -1.0, kDefaultSize});
}

Vector2 Font::get_string_size_bound(const String& text, std::int64_t alignment, float width,
                                    std::int64_t font_size) const {
    // The bound method receives a plain integer, so it is range-checked before the cast to the
    // enum; values outside fall back to left alignment.
    if (alignment < HORIZONTAL_ALIGNMENT_LEFT || alignment > HORIZONTAL_ALIGNMENT_FILL) {
        alignment = HORIZONTAL_ALIGNMENT_LEFT;
    }
    return get_string_size(text, static_cast<HorizontalAlignment>(alignment), width, font_size);
}

}  // namespace engine
