/*
 * Stores the text style that labels share and announces accepted assignments through a signal. A
 * setter checks its value where some values are refused, stores it, then calls changed(). A
 * refused value keeps the old one and emits nothing. Label::look() reads the results through the
 * getters when a label is measured or drawn.
 */
#include "engine/gui/label_settings.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

// Called after the field is stored, so a listener reading the getters sees the new value. The
// setters do not compare with the old value, so assigning an equal one emits too.
void LabelSettings::changed() {
    emit_signal("changed");
}

// A null font is allowed and makes labels use the theme's font.
void LabelSettings::set_font(const Ref<Font>& font) {
    font_ = font;
    changed();
}

void LabelSettings::set_font_size(std::int64_t size) {
    // There is no upper limit here; Label::look() passes the stored size through clamp_font_size.
    if (size < 1) {
        push_error(fmt::format("LabelSettings::set_font_size: the size must be 1 or more, got {}", size));
        return;
    }
    font_size_ = size;
    changed();
}

void LabelSettings::set_font_color(Color color) {
    font_color_ = color;
    changed();
}

void LabelSettings::set_line_spacing(double spacing) {
    if (!std::isfinite(spacing)) {
        push_error(fmt::format("LabelSettings::set_line_spacing: the spacing must be finite, got {}",
                               spacing));
        return;
    }
    line_spacing_ = spacing;
    changed();
}

void LabelSettings::set_outline_size(std::int64_t size) {
    // Large sizes are stored as given, but Label::look() limits them to 64: 100 reads back as 100
    // and is drawn as 64.
    if (size < 0) {
        push_error(fmt::format("LabelSettings::set_outline_size: the size must be 0 or more, got {}", size));
        return;
    }
    outline_size_ = size;
    changed();
}

void LabelSettings::set_outline_color(Color color) {
    outline_color_ = color;
    changed();
}

void LabelSettings::set_shadow_size(std::int64_t size) {
    if (size < 0) {
        push_error(fmt::format("LabelSettings::set_shadow_size: the size must be 0 or more, got {}", size));
        return;
    }
    shadow_size_ = size;
    changed();
}

// Alpha decides whether a label draws a shadow at all: at 0, the default, it is skipped.
void LabelSettings::set_shadow_color(Color color) {
    shadow_color_ = color;
    changed();
}

// Added to each line's baseline, so positive values move the shadow right and down and negative
// ones left and up.
void LabelSettings::set_shadow_offset(Vector2 offset) {
    shadow_offset_ = offset;
    changed();
}

void LabelSettings::_bind_methods(ClassBuilder<LabelSettings>& c) {
    c.doc("The shared text look of labels: font, size, colour, line spacing, outline and shadow.");
    c.method("get_font", &LabelSettings::get_font);
    c.method("set_font", &LabelSettings::set_font, {"font"});
    c.property("font", "get_font", "set_font").exported();
    c.method("get_font_size", &LabelSettings::get_font_size);
    c.method("set_font_size", &LabelSettings::set_font_size, {"size"});
    c.property("font_size", "get_font_size", "set_font_size").exported();
    c.method("get_font_color", &LabelSettings::get_font_color);
    c.method("set_font_color", &LabelSettings::set_font_color, {"color"});
    c.property("font_color", "get_font_color", "set_font_color").exported();
    c.method("get_line_spacing", &LabelSettings::get_line_spacing);
    c.method("set_line_spacing", &LabelSettings::set_line_spacing, {"spacing"});
    c.property("line_spacing", "get_line_spacing", "set_line_spacing").exported();
    c.method("get_outline_size", &LabelSettings::get_outline_size);
    c.method("set_outline_size", &LabelSettings::set_outline_size, {"size"});
    c.property("outline_size", "get_outline_size", "set_outline_size").exported();
    c.method("get_outline_color", &LabelSettings::get_outline_color);
    c.method("set_outline_color", &LabelSettings::set_outline_color, {"color"});
    c.property("outline_color", "get_outline_color", "set_outline_color").exported();
    c.method("get_shadow_size", &LabelSettings::get_shadow_size);
    c.method("set_shadow_size", &LabelSettings::set_shadow_size, {"size"});
    c.property("shadow_size", "get_shadow_size", "set_shadow_size").exported();
    c.method("get_shadow_color", &LabelSettings::get_shadow_color);
    c.method("set_shadow_color", &LabelSettings::set_shadow_color, {"color"});
    c.property("shadow_color", "get_shadow_color", "set_shadow_color").exported();
    c.method("get_shadow_offset", &LabelSettings::get_shadow_offset);
    c.method("set_shadow_offset", &LabelSettings::set_shadow_offset, {"offset"});
    c.property("shadow_offset", "get_shadow_offset", "set_shadow_offset").exported();
    // The name has to stay equal to the one changed() emits.
    c.signal("changed");
}

}  // namespace engine
