/*
 * Draws single lines of text with an optional outline, and works out where such a line is cut and
 * where its baseline sits. The helpers keep no state between calls.
 */
#include "engine/gui/text_line_paint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/text_wrap.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {

void draw_text_line(CanvasItem& item, const TextLineLook& look, Vector2 baseline, const String& text) {
    if (look.font.is_null() || text.empty()) return;
    // Limits the outline to 64, so a copy moves at most 32 along each axis.
    const std::int64_t outline = std::clamp<std::int64_t>(look.outline_size, 0, 64);
    if (outline > 0 && look.outline_color.a > 0.0f) {
        const float r = static_cast<float>(outline) / 2.0f;
        const Vector2 around[] = {{-r, 0}, {r, 0}, {0, -r}, {0, r}, {-r, -r}, {r, -r}, {-r, r}, {r, r}};
        for (Vector2 d : around) {
            item.draw_string(look.font, baseline + d, text, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, look.font_size,
                             look.outline_color);
        }
    }
    item.draw_string(look.font, baseline, text, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, look.font_size, look.color);
}

String fit_text_to_width(const Font& font, std::int64_t font_size, const String& text, float width) {
    // Written as a negation so that a NaN width also gives an empty string.
    if (!(width > 0.0f)) return String();
    if (font.get_string_size(text, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, font_size).x <= width) return text;
    // The first wrapped line is the longest fitting start, though a first character wider than
    // `width` is still returned.
    const std::vector<WrappedLine> cut = wrap_text(font, font_size, text, AUTOWRAP_ARBITRARY, width);
    return cut.empty() ? String() : cut.front().text;
}

float centred_baseline(const Font& font, std::int64_t font_size, float height) {
    const float line = font.get_height(font_size);
    // A height of 30 with a line of 17 gives floor(6.5) = 6; a non-finite height puts the line at
    // the top.
    const float top = std::isfinite(height) ? std::floor((height - line) / 2.0f) : 0.0f;
    return top + font.get_ascent(font_size);
}

}  // namespace engine
