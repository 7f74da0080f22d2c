#include "engine/gui/button.hpp"

#include <algorithm>

#include "engine/object/class_db.hpp"
#include "engine/text/font.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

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
    queue_redraw();
}

void Button::set_clip_text(bool clip) {
    if (clip_text_ == clip) return;
    clip_text_ = clip;
    look_changed();
}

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
        if (content.x > 0.0f) content.x += static_cast<float>(get_theme_constant("h_separation"));
        content.x += icon.x;
        content.y = std::max(content.y, icon.y);
    }
    if (const Ref<StyleBox> style = get_theme_stylebox("normal"); style.is_valid()) {
        content += style->get_minimum_size();
    }
    return content;
}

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
}

}  // namespace engine
