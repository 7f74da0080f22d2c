/*
 * Holds the label's text, settings and alignment setters and binds them as properties. The text
 * and the settings affect the measured size, so their setters call update_minimum_size as well as
 * queue_redraw. The alignments only move lines inside the area, so a redraw is enough. The fields
 * stored here are read when the label is measured and drawn in label_look.cpp.
 */
#include "engine/gui/label.hpp"

#include <fmt/format.h>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

void Label::set_text(const String& text) {
    // An equal text stops here, so assigning the same string repeatedly causes no new measuring or
    // redraw.
    if (text == text_) return;
    text_ = text;
    update_minimum_size();
    queue_redraw();
}

// A null reference is accepted and sends look() back to the theme's values.
void Label::set_label_settings(const Ref<LabelSettings>& settings) {
    if (settings == label_settings_) return;
    label_settings_ = settings;
    update_minimum_size();
    queue_redraw();
}

void Label::set_horizontal_alignment(std::int64_t alignment) {
    if (alignment < HORIZONTAL_ALIGNMENT_LEFT || alignment > HORIZONTAL_ALIGNMENT_FILL) {
        push_error(fmt::format("Label::set_horizontal_alignment: no alignment {}", alignment));
        return;
    }
    horizontal_alignment_ = alignment;
    queue_redraw();
}

void Label::set_vertical_alignment(std::int64_t alignment) {
    // With the enum running from 0 to 3, -1 and 4 are refused and the old alignment stays.
    if (alignment < VERTICAL_ALIGNMENT_TOP || alignment > VERTICAL_ALIGNMENT_FILL) {
        push_error(fmt::format("Label::set_vertical_alignment: no alignment {}", alignment));
        return;
    }
    vertical_alignment_ = alignment;
    queue_redraw();
}

void Label::_bind_methods(ClassBuilder<Label>& c) {
    c.doc("A control showing plain text.");
    c.method("get_text", &Label::get_text);
    c.method("set_text", &Label::set_text, {"text"});
    c.property("text", "get_text", "set_text").exported();
    c.method("get_label_settings", &Label::get_label_settings);
    c.method("set_label_settings", &Label::set_label_settings, {"settings"});
    c.property("label_settings", "get_label_settings", "set_label_settings").exported();
    c.method("get_horizontal_alignment", &Label::get_horizontal_alignment);
    c.method("set_horizontal_alignment", &Label::set_horizontal_alignment, {"alignment"});
    c.property("horizontal_alignment", "get_horizontal_alignment", "set_horizontal_alignment")
        .exported();
    c.method("get_vertical_alignment", &Label::get_vertical_alignment);
    c.method("set_vertical_alignment", &Label::set_vertical_alignment, {"alignment"});
    c.property("vertical_alignment", "get_vertical_alignment", "set_vertical_alignment").exported();
    bind_look_methods(c);
}

}  // namespace engine
