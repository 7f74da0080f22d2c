/*
 * Draws a bar whose filled part and percentage text both come from Range::get_as_ratio(), so they
 * follow the value without a copy kept here. Drawing goes from back to front: the background style
 * over the whole bar, the fill style over the rectangle from get_fill_rect, then the centred text.
 * Showing or hiding the percentage changes the minimum size as well as the picture, because the
 * text needs room. Styles, font and colour are looked up in the theme at each use, so the theme
 * hook here only has to renew the minimum size.
 */
#include "engine/gui/progress_bar.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/text/font.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

// A mode outside the enum is refused with an error and the old one stays, so get_fill_rect meets
// only the four known modes.
void ProgressBar::set_fill_mode(std::int64_t mode) {
    if (mode < FILL_BEGIN_TO_END || mode > FILL_BOTTOM_TO_TOP) {
        push_error("ProgressBar::set_fill_mode: " + std::to_string(mode) +
                   " is not a fill mode (0 to 3)");
        return;
    }
    fill_mode_ = mode;
    queue_redraw();
}

void ProgressBar::set_show_percentage(bool visible) {
    if (visible == show_percentage_) return;
    show_percentage_ = visible;
    update_minimum_size();
    queue_redraw();
}

void ProgressBar::set_indeterminate(bool indeterminate) {
    indeterminate_ = indeterminate;
    queue_redraw();
}

void ProgressBar::set_editor_preview_indeterminate(bool enabled) {
    editor_preview_indeterminate_ = enabled;
}

// Only the length along the fill axis is scaled and rounded. With a ratio of 0.426 a bar 200 wide
// fills 85.2, rounded to 85; filled from the end it starts at x = 200 - 85 = 115, so it still
// touches the far edge.
Rect2 ProgressBar::get_fill_rect(Vector2 size) const {
    const double ratio = get_as_ratio();
    const auto part = [ratio](float extent) {
        return static_cast<float>(std::round(static_cast<double>(extent) * ratio));
    };
    switch (fill_mode_) {
        case FILL_END_TO_BEGIN: {
            const float width = part(size.x);
            return Rect2(size.x - width, 0.0f, width, size.y);
        }
        case FILL_TOP_TO_BOTTOM: return Rect2(0.0f, 0.0f, size.x, part(size.y));
        case FILL_BOTTOM_TO_TOP: {
            const float height = part(size.y);
            return Rect2(0.0f, size.y - height, size.x, height);
        }
        default: return Rect2(0.0f, 0.0f, part(size.x), size.y);
    }
}

// The ratio is clamped to 0 to 1, so the text stays within 0% and 100%. Rounding makes 0.426 read
// 43%, and 0.996 already reads 100%.
String ProgressBar::get_percentage_text() const {
    return std::to_string(static_cast<int>(std::round(get_as_ratio() * 100.0))) + "%";
}

Vector2 ProgressBar::get_minimum_size() const {
    Vector2 minimum;
    for (const char* name : {"background", "fill"}) {
        const Ref<StyleBox> style = get_theme_stylebox(name);
        if (style.is_null()) continue;
        const Vector2 need = style->get_minimum_size();
        minimum = Vector2(std::max(minimum.x, need.x), std::max(minimum.y, need.y));
    }
    if (show_percentage_) {
        // Room for the percentage text.
        const Ref<Font> font = get_theme_font("font");
        if (font.is_valid()) {
            const std::int64_t size = get_theme_font_size("font_size");
            // Measured with the text of the full bar rather than the current one, so the minimum
            // width does not move with the value.
            const Vector2 text = font->get_string_size("100%", HORIZONTAL_ALIGNMENT_LEFT, -1.0f, size);
            // The width is the larger of style and text, while the font height is added to the
            // style's height: styles that need 10 by 8 and a text 40 by 20 give 40 by 28.
            minimum = Vector2(std::max(minimum.x, text.x), minimum.y + font->get_height(size));
        }
    }
    return minimum;
}

void ProgressBar::draw_internal() {
    const Vector2 size = get_size();
    const Ref<StyleBox> background = get_theme_stylebox("background");
    if (background.is_valid()) background->draw(*this, Rect2(Vector2(), size));
    if (indeterminate_) return;
    const Rect2 fill_rect = get_fill_rect(size);
    const Ref<StyleBox> fill = get_theme_stylebox("fill");
    // A fill rounded down to zero pixels is skipped, so the style is not asked to draw an empty
    // rectangle.
    if (fill.is_valid() && fill_rect.size.x > 0.0f && fill_rect.size.y > 0.0f)
        fill->draw(*this, fill_rect);
    if (!show_percentage_) return;
    const Ref<Font> font = get_theme_font("font");
    if (font.is_null()) return;
    const std::int64_t font_size = get_theme_font_size("font_size");
    const String text = get_percentage_text();
    const Vector2 text_size = font->get_string_size(text, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, font_size);
    // The text is placed by its baseline, hence the ascent on top of the centred offset. In a bar
    // 200 by 30, a text 40 wide with font height 20 and ascent 15 goes to x = 80, y = 5 + 15 = 20.
    const Vector2 at(std::round((size.x - text_size.x) * 0.5f),
                     std::round((size.y - font->get_height(font_size)) * 0.5f +
                                font->get_ascent(font_size)));
    draw_string(font, at, text, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, font_size, get_theme_color("font_color"));
}

// The minimum size is measured from the theme's styles and font, so it is renewed once the base
// class has handled the change.
void ProgressBar::theme_changed_internal() {
    Range::theme_changed_internal();
    update_minimum_size();
}

void ProgressBar::_bind_methods(ClassBuilder<ProgressBar>& c) {
    c.doc("A bar that fills with the ratio of its value and shows the percentage.");
    c.method("get_fill_mode", &ProgressBar::get_fill_mode);
    c.method("set_fill_mode", &ProgressBar::set_fill_mode, {"mode"});
    c.property("fill_mode", "get_fill_mode", "set_fill_mode");
    c.method("is_percentage_shown", &ProgressBar::is_percentage_shown);
    c.method("set_show_percentage", &ProgressBar::set_show_percentage, {"visible"});
    c.property("show_percentage", "is_percentage_shown", "set_show_percentage");
    c.method("is_indeterminate", &ProgressBar::is_indeterminate);
    c.method("set_indeterminate", &ProgressBar::set_indeterminate, {"indeterminate"});
    c.property("indeterminate", "is_indeterminate", "set_indeterminate");
    c.method("is_editor_preview_indeterminate_enabled",
             &ProgressBar::is_editor_preview_indeterminate_enabled);
    c.method("set_editor_preview_indeterminate", &ProgressBar::set_editor_preview_indeterminate,
             {"preview_indeterminate"});
    c.property("editor_preview_indeterminate", "is_editor_preview_indeterminate_enabled",
               "set_editor_preview_indeterminate");
}

}  // namespace engine
