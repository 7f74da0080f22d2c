/*
 * Measures and paints a text and icon over the theme's styles, leaving input and press state to
 * BaseButton. A setter whose value feeds get_minimum_size goes through look_changed; one that only
 * affects painting just queues a redraw. draw_internal asks get_draw_mode for the state at each
 * paint, then narrows one area step by step: the style's content rectangle, then what the icon
 * leaves, in which the text is aligned. Nothing measured is cached, so both methods read the theme
 * afresh.
 */
#include "engine/gui/button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/text_line_paint.hpp"
#include "engine/object/class_db.hpp"
#include "engine/text/font.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

// Every input of get_minimum_size must report its change here. A redraw alone would leave the
// parent's layout working with the old size.
void Button::look_changed() {
    update_minimum_size();
    queue_redraw();
}

void Button::set_text(const String& text) {
    if (text_ == text) return;
    text_ = text;
    look_changed();
}

void Button::set_button_icon(const Ref<Texture2D>& icon) {
    if (icon_ == icon) return;
    icon_ = icon;
    look_changed();
}

void Button::set_flat(bool flat) {
    flat_ = flat;
    // The minimum counts the style's margins whether or not the button is flat, so the size stays
    // the same.
    queue_redraw();
}

void Button::set_clip_text(bool clip) {
    if (clip_text_ == clip) return;
    clip_text_ = clip;
    look_changed();
}

void Button::set_text_alignment(std::int64_t alignment) {
    // FILL places text like LEFT on one line; anything else is out of range.
    alignment = std::clamp<std::int64_t>(alignment, HORIZONTAL_ALIGNMENT_LEFT, HORIZONTAL_ALIGNMENT_FILL);
    // Compared after the clamp, so an out-of-range value that lands on the current alignment
    // causes no redraw.
    if (alignment_ == alignment) return;
    alignment_ = static_cast<HorizontalAlignment>(alignment);
    queue_redraw();
}

// Font, font size, separation and style margins all come from the theme, so the minimum may change
// with it.
void Button::theme_changed_internal() {
    look_changed();
}

Vector2 Button::get_minimum_size() const {
    Vector2 content;
    if (!clip_text_ && !text_.empty()) {
        if (const Ref<Font> font = get_theme_font("font"); font.is_valid()) {
            content = font->get_string_size(text_, HORIZONTAL_ALIGNMENT_LEFT, -1.0f,
                                            get_theme_font_size("font_size"));
        }
    }
    if (icon_.is_valid()) {
        const Vector2 icon = icon_->get_size();
        // The separation is added only between a text and an icon. A 40 by 16 text, separation 4
        // and a 16 by 20 icon give 60 by 20 before the margins.
        if (content.x > 0.0f) content.x += static_cast<float>(get_theme_constant("h_separation"));
        content.x += icon.x;
        content.y = std::max(content.y, icon.y);
    }
    // The normal style's margins are used in every state, so the minimum does not change when the
    // button is hovered or pressed.
    if (const Ref<StyleBox> style = get_theme_stylebox("normal"); style.is_valid()) {
        content += style->get_minimum_size();
    }
    return content;
}

namespace {

// The theme names of one draw state: its style, text colour and icon colour.
struct StateLook {
    const char* style;
    const char* font_color;
    const char* icon_color;
};

// The DrawMode value is the index, so the rows must stay in the enum's order: DRAW_HOVER_PRESSED
// is 4 and picks the fifth row. A new mode needs a row here and a wider clamp in draw_internal.
constexpr StateLook kStateLooks[] = {
    // by BaseButton::DrawMode
    {"normal", "font_color", "icon_normal_color"},
    {"pressed", "font_pressed_color", "icon_pressed_color"},
    {"hover", "font_hover_color", "icon_hover_color"},
    {"disabled", "font_disabled_color", "icon_disabled_color"},
    {"hover_pressed", "font_hover_pressed_color", "icon_hover_pressed_color"},
};

}  // namespace

void Button::draw_internal() {
    const DrawMode mode = get_draw_mode();
    const StateLook& state = kStateLooks[std::clamp<int>(mode, DRAW_NORMAL, DRAW_HOVER_PRESSED)];
    const Rect2 whole(Vector2(), get_size());
    Ref<StyleBox> style = get_theme_stylebox(state.style);
    // A state without its own style takes the normal one, the style the minimum was measured with.
    if (style.is_null()) style = get_theme_stylebox("normal");
    if (!flat_) style->draw(*this, whole);
    // Taken from the style even when flat skips drawing it, so the contents stay in place when
    // flat is switched.
    Rect2 area = style->get_content_rect(whole);

    if (icon_.is_valid()) {
        Vector2 icon_size = icon_->get_size();
        const float max_width = static_cast<float>(get_theme_constant("icon_max_width"));
        // A maximum of 0 or less means no limit. Otherwise the height follows the width: a 32 by
        // 24 icon with a maximum of 16 becomes 16 by 12.
        if (max_width > 0.0f && icon_size.x > max_width && icon_size.x > 0.0f) {
            icon_size = Vector2(max_width, icon_size.y * max_width / icon_size.x);
        }
        // A state without its own icon colour uses the normal one.
        const Color icon_color = has_theme_color(state.icon_color) ? get_theme_color(state.icon_color)
                                                                   : get_theme_color("icon_normal_color");
        // Rounded down to keep the icon on whole pixels: a 13 pixel icon in a 20 pixel area starts
        // 3 down.
        const Vector2 at(area.position.x, area.position.y + std::floor((area.size.y - icon_size.y) / 2.0f));
        draw_texture_rect(icon_, Rect2(at, icon_size), false, icon_color);
        const float used = icon_size.x + (text_.empty() ? 0.0f : static_cast<float>(get_theme_constant("h_separation")));
        area.position.x += used;
        // Kept at 0 or more, because an icon wider than the area would otherwise hand a negative
        // width to the text fitting.
        area.size.x = std::max(0.0f, area.size.x - used);
    }

    const Ref<Font> font = get_theme_font("font");
    if (font.is_valid() && !text_.empty()) {
        TextLineLook look;
        look.font = font;
        look.font_size = get_theme_font_size("font_size");
        // Focus changes the text colour only in the normal state; a hovered, pressed or disabled
        // button keeps that state's colour.
        const bool focused_normal = mode == DRAW_NORMAL && has_focus();
        look.color = get_theme_color(focused_normal ? "font_focus_color" : state.font_color);
        look.outline_size = get_theme_constant("outline_size");
        look.outline_color = get_theme_color("font_outline_color");
        String shown = text_;
        float width = font->get_string_size(shown, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, look.font_size).x;
        if (clip_text_ && width > area.size.x) {
            shown = fit_text_to_width(*font, look.font_size, text_, area.size.x);
            // Measured again because the alignment below needs the width of the shortened text,
            // not of the full one.
            width = font->get_string_size(shown, HORIZONTAL_ALIGNMENT_LEFT, -1.0f, look.font_size).x;
        }
        float x = area.position.x;
        // LEFT and FILL match neither test and start at the area's left edge. Centring a 41 pixel
        // text in 100 pixels moves it by 29.
        if (alignment_ == HORIZONTAL_ALIGNMENT_CENTER) x += std::floor((area.size.x - width) / 2.0f);
        if (alignment_ == HORIZONTAL_ALIGNMENT_RIGHT) x += area.size.x - width;
        const float y = area.position.y + centred_baseline(*font, look.font_size, area.size.y);
        draw_text_line(*this, look, Vector2(x, y), shown);
    }

    // Painted last so nothing covers it, and over the whole rectangle, not the content area. A
    // theme without a focus style shows none.
    if (has_focus()) {
        if (const Ref<StyleBox> focus = get_theme_stylebox("focus"); focus.is_valid()) focus->draw(*this, whole);
    }
}

// Two property names differ from their accessors: icon goes through set_button_icon and alignment
// through set_text_alignment.
void Button::_bind_methods(ClassBuilder<Button>& c) {
    c.doc("A button with a text and an optional icon.");
    c.method("get_text", &Button::get_text);
    c.method("set_text", &Button::set_text, {"text"});
    c.property("text", "get_text", "set_text");
    c.method("get_button_icon", &Button::get_button_icon);
    c.method("set_button_icon", &Button::set_button_icon, {"texture"});
    c.property("icon", "get_button_icon", "set_button_icon");
    c.method("is_flat", &Button::is_flat);
    c.method("set_flat", &Button::set_flat, {"enabled"});
    c.property("flat", "is_flat", "set_flat");
    c.method("get_clip_text", &Button::get_clip_text);
    c.method("set_clip_text", &Button::set_clip_text, {"enabled"});
    c.property("clip_text", "get_clip_text", "set_clip_text");
    c.method("get_text_alignment", &Button::get_text_alignment);
    c.method("set_text_alignment", &Button::set_text_alignment, {"alignment"});
    c.property("alignment", "get_text_alignment", "set_text_alignment");
}

}  // namespace engine
