// Label's look: the font, colours and spacing in force, line layout with
// wrapping and alignment, the minimum size and the drawing.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/text_line_paint.hpp"
#include "engine/gui/text_wrap.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/theme/style_box.hpp"
#include "engine/theme/theme.hpp"

namespace engine {

// A snapshot built afresh by each look() call, so measuring and drawing see the settings or theme
// as they are at that moment. The font may be null, and the callers check for that.
struct Label::Look {
    Ref<Font> font;
    std::int64_t font_size = 16;
    Color font_color;
    float line_spacing = 0.0f;
    std::int64_t outline_size = 0;
    Color outline_color;
    Color shadow_color;
    Vector2 shadow_offset;
    Ref<StyleBox> style;
};

// The style box comes from the theme in both branches, since LabelSettings carries none. With
// settings present only a missing font falls back to the theme; the size, colours, spacing and
// outline are taken from the settings even when they were never changed from their defaults.
Label::Look Label::look() const {
    Look look;
    look.style = get_theme_stylebox("normal");
    const LabelSettings* settings = label_settings_.ptr();
    if (settings) {
        look.font = settings->get_font().is_valid() ? settings->get_font() : get_theme_font("font");
        look.font_size = clamp_font_size(settings->get_font_size());
        look.font_color = settings->get_font_color();
        look.line_spacing = static_cast<float>(settings->get_line_spacing());
        look.outline_size = settings->get_outline_size();
        look.outline_color = settings->get_outline_color();
        look.shadow_color = settings->get_shadow_color();
        look.shadow_offset = settings->get_shadow_offset();
    } else {
        look.font = get_theme_font("font");
        look.font_size = clamp_font_size(get_theme_font_size("font_size"));
        look.font_color = get_theme_color("font_color");
        look.line_spacing = static_cast<float>(get_theme_constant("line_spacing"));
        look.outline_size = get_theme_constant("outline_size");
        look.outline_color = get_theme_color("font_outline_color");
        look.shadow_color = get_theme_color("font_shadow_color");
        look.shadow_offset = Vector2(static_cast<float>(get_theme_constant("shadow_offset_x")),
                                     static_cast<float>(get_theme_constant("shadow_offset_y")));
    }
    // A finite double can still become infinite as a float, for example 1e300, and an infinite
    // spacing would ruin the position of the lines after the first.
    if (!std::isfinite(look.line_spacing)) look.line_spacing = 0.0f;
    // Keeps the outline within 0 to 64: 100 becomes 64 and a negative theme constant becomes 0.
    look.outline_size = std::clamp<std::int64_t>(look.outline_size, 0, 64);
    return look;
}

namespace {

// The lines at `width` (the text width inside the style's margins).
std::vector<WrappedLine> lines_of(const Font* font, std::int64_t size, const String& text,
                                  std::int64_t mode, float width) {
    // Without a font nothing can be measured, so there are no lines and get_line_count returns 0.
    if (!font) return {};
    return wrap_text(*font, size, text, mode, width);
}

// Spacing lies only between lines: 3 lines of height 20 with spacing 3 give 3 * 20 + 2 * 3 = 66.
// Zero lines must return early, because the count is unsigned and 0 - 1 would wrap to a huge
// number.
float text_height(std::size_t lines, float line_height, float spacing) {
    if (lines == 0) return 0.0f;
    return static_cast<float>(lines) * line_height + static_cast<float>(lines - 1) * spacing;
}

}  // namespace

void Label::set_autowrap_mode(std::int64_t mode) {
    if (mode < AUTOWRAP_OFF || mode > AUTOWRAP_WORD_SMART) {
        push_error("Label::set_autowrap_mode: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    if (autowrap_mode_ == mode) return;
    // Turning wrapping on frees the minimum width and turning it off brings back the widest line,
    // so the minimum is measured again.
    autowrap_mode_ = mode;
    update_minimum_size();
    queue_redraw();
}

void Label::set_clip_text(bool enable) {
    if (clip_text_ == enable) return;
    clip_text_ = enable;
    update_minimum_size();
    queue_redraw();
}

// Wraps the whole text again on each call; no count is cached.
std::int64_t Label::get_line_count() const {
    const Look l = look();
    const float inner = get_size().x - l.style->get_margin(SIDE_LEFT) - l.style->get_margin(SIDE_RIGHT);
    return static_cast<std::int64_t>(lines_of(l.font.ptr(), l.font_size, text_, autowrap_mode_, inner).size());
}

Vector2 Label::get_minimum_size() const {
    const Look l = look();
    const Vector2 margins = l.style->get_minimum_size();
    if (l.font.is_null()) return margins;
    const float line_height = l.font->get_height(l.font_size);
    const bool wraps = autowrap_mode_ != AUTOWRAP_OFF;
    // A label that both clips and wraps does not return here; it goes on to report the height of
    // all its lines.
    if (clip_text_ && !wraps) return {margins.x, margins.y + line_height};
    const float inner = get_size().x - margins.x;
    // Wrapping needs a width of at least 1: a label of width 0 with margins of 8 has an inner
    // width of -8, which becomes 1. Labels that do not wrap pass -1 instead.
    const std::vector<WrappedLine> lines = lines_of(l.font.ptr(), l.font_size, text_, autowrap_mode_,
                                                    wraps ? std::max(inner, 1.0f) : -1.0f);
    float widest = 0.0f;
    if (!wraps && !clip_text_) {
        for (const WrappedLine& line : lines) widest = std::max(widest, line.width);
    }
    // The width is rounded up so that a fractional line still fits: 40.2 asks for 41. For wrapping
    // or clipping labels widest is still 0, leaving the margins alone.
    return {margins.x + std::ceil(widest), margins.y + text_height(lines.size(), line_height, l.line_spacing)};
}

// Without wrapping the line breaks do not depend on the width, so a resize needs no new measuring.
void Label::size_changed_internal() {
    // A wrapping label's height follows its width.
    if (autowrap_mode_ != AUTOWRAP_OFF) update_minimum_size();
}

void Label::draw_internal() {
    const Look l = look();
    const Rect2 whole(Vector2(), get_size());
    // Drawn before the early return, so a label with no text or font still shows its background.
    l.style->draw(*this, whole);
    if (l.font.is_null() || text_.empty()) return;
    const Rect2 area = l.style->get_content_rect(whole);
    const bool wraps = autowrap_mode_ != AUTOWRAP_OFF;
    // Makes the same choice between a real width and -1 as get_minimum_size, so the drawn lines
    // agree with the measured height.
    const std::vector<WrappedLine> lines =
        lines_of(l.font.ptr(), l.font_size, text_, autowrap_mode_, wraps ? std::max(area.size.x, 1.0f) : -1.0f);
    const float line_height = l.font->get_height(l.font_size);
    const float ascent = l.font->get_ascent(l.font_size);
    const float total = text_height(lines.size(), line_height, l.line_spacing);
    float y = area.position.y;
    // The shift is floored to whole pixels: an area 50 high with text 33 high moves down 8, not
    // 8.5. Text taller than the area gives a negative shift and starts above it.
    if (vertical_alignment_ == VERTICAL_ALIGNMENT_CENTER) y += std::floor((area.size.y - total) / 2.0f);
    if (vertical_alignment_ == VERTICAL_ALIGNMENT_BOTTOM) y += area.size.y - total;

    for (const WrappedLine& line : lines) {
        // Lines wholly below a clipping label show nothing.
        if (clip_text_ && y + line_height > area.get_end().y + 0.5f && y > area.position.y) break;
        // Lines below the visible area of a huge text cost nothing more.
        if (y > area.get_end().y + 4096.0f) break;
        float x = area.position.x;
        if (horizontal_alignment_ == HORIZONTAL_ALIGNMENT_CENTER) x += std::floor((area.size.x - line.width) / 2.0f);
        if (horizontal_alignment_ == HORIZONTAL_ALIGNMENT_RIGHT) x += area.size.x - line.width;
        if (clip_text_) x = std::max(x, area.position.x);
        String shown = line.text;
        // Wraps this single line again at the area's width and keeps the first piece, dropping the
        // rest.
        if (clip_text_ && line.width > area.size.x) {
            // Cut at the last whole character that fits.
            const std::vector<WrappedLine> cut = wrap_text(*l.font, l.font_size, line.text, AUTOWRAP_ARBITRARY,
                                                           std::max(area.size.x, 1.0f));
            shown = cut.empty() ? String() : cut.front().text;
        }
        const Vector2 baseline(x, y + ascent);
        // The shadow goes first so that the text covers it. A fully transparent colour skips it,
        // which is the case with the default LabelSettings.
        if (l.shadow_color.a > 0.0f) {
            draw_string(l.font, baseline + l.shadow_offset, shown, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, l.font_size,
                        l.shadow_color);
        }
        draw_text_line(*this, TextLineLook{l.font, l.font_size, l.font_color, l.outline_size, l.outline_color},
                       baseline, shown);
        // This step has to match text_height, which the centre and bottom alignments use to place
        // the first line.
        y += line_height + l.line_spacing;
    }
}

void Label::bind_look_methods(ClassBuilder<Label>& c) {
    c.method("get_autowrap_mode", &Label::get_autowrap_mode);
    c.method("set_autowrap_mode", &Label::set_autowrap_mode, {"autowrap_mode"});
    c.property("autowrap_mode", "get_autowrap_mode", "set_autowrap_mode").exported();
    c.method("is_clipping_text", &Label::is_clipping_text);
    c.method("set_clip_text", &Label::set_clip_text, {"enable"});
    c.property("clip_text", "is_clipping_text", "set_clip_text").exported();
    c.method("get_line_count", &Label::get_line_count);
}

}  // namespace engine
