/*
 * Setters store their fields and then rewrite the scene from the stored values. Numbers and
 * captions go through update_display, which takes its percentage from fill, while the label colour
 * has its own path through update_color. Both refreshes do nothing outside the tree, so values set
 * early simply wait in the fields until the ready step writes them. A child the scene lacks is
 * skipped and the others are still updated.
 */
#include "extension/ui/status_bar.hpp"

#include <cmath>

#include "engine/gui/label.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/progress_bar.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// Property path of a label's font colour override, written by name through the generic set.
constexpr const char* kFontColor = "theme_override_colors/font_color";

}  // namespace

void VxStatusBar::_ready() {
    update_display();
    update_color();
}

void VxStatusBar::set_field_name(const engine::String& value) {
    field_name_ = value;
    update_display();
}

void VxStatusBar::set_label_color(engine::Color value) {
    label_color_ = value;
    update_color();
}

void VxStatusBar::set_max_value(float value) {
    max_value_ = value;
    update_display();
}

void VxStatusBar::set_current_value(float value) {
    current_value_ = value;
    update_display();
}

void VxStatusBar::set_bar_style(std::int32_t value) {
    bar_style_ = value;
    update_display();
}

void VxStatusBar::set_is_na(bool value) {
    is_na_ = value;
    update_display();
}

// Storing all three before one refresh keeps a mixed state off the screen. Going from 80 of 100 to
// 150 of 200 with single setters, value first, would briefly show the white over-maximum panel.
void VxStatusBar::set_values(float current, float max_val, bool na) {
    current_value_ = current;
    max_value_ = max_val;
    is_na_ = na;
    update_display();
}

// With a maximum of 200, a value of 150 gives 75 percent and 250 gives 100 with over set. Exactly
// 200 gives 100 without over. A bar marked N/A, or one whose maximum is zero or negative, stays at
// 0 and is never over.
VxStatusBar::Fill VxStatusBar::fill() const {
    Fill result;
    // A NaN maximum fails the comparison and so counts as "no maximum".
    if (max_value_ > 0.0f && !is_na_) {
        if (current_value_ > max_value_) {
            result.percent = 100.0f;
            result.over = true;
        } else {
            // Only the upper end is capped, so a negative value gives a negative percentage.
            result.percent = current_value_ / max_value_ * 100.0f;
        }
    }
    // A NaN current value (or infinity over infinity) has no percentage;
    // the bars take finite values only, so it shows as empty.
    if (!std::isfinite(result.percent)) result.percent = 0.0f;
    return result;
}

void VxStatusBar::update_display() {
    if (!is_inside_tree()) return;
    if (auto* field = find_ui_node<engine::Label>(*this, "%Field")) field->set_text(field_name_);

    const Fill f = fill();
    // At most one panel is shown, since over excludes the three styles. A style other than 0, 1 or
    // 2 shows no panel until the value goes over.
    const struct {
        const char* path;
        bool shown;
    } panels[] = {
        {"%Panel_Color", bar_style_ == 0 && !f.over},
        {"%Panel_Red", bar_style_ == 1 && !f.over},
        {"%Panel_Blue", bar_style_ == 2 && !f.over},
        {"%Panel_White", f.over},
    };
    for (const auto& panel : panels) {
        if (auto* node = find_ui_node<engine::Panel>(*this, panel.path)) {
            node->set_visible(panel.shown);
        }
    }
    // Hidden bars are written too, so the percentage does not depend on which panel is visible.
    for (const char* path :
         {"%Progress_Color", "%Progress_Red", "%Progress_Blue", "%Progress_White"}) {
        if (auto* bar = find_ui_node<engine::ProgressBar>(*this, path)) {
            bar->set_value(static_cast<double>(f.percent));
        }
    }
    // The text takes the stored value and not the capped percentage, so 250 of 200 is still
    // written from 250 beside a full bar.
    if (auto* value = find_ui_node<engine::Label>(*this, "%Value")) {
        value->set_text(is_na_ ? engine::String("N/A") : format_whole(current_value_));
    }
}

void VxStatusBar::update_color() {
    if (!is_inside_tree()) return;
    for (const char* path : {"%Field", "%Value"}) {
        if (auto* label = find_ui_node<engine::Label>(*this, path)) {
            label->set(kFontColor, label_color_);
        }
    }
}

void VxStatusBar::_bind_methods(engine::ClassBuilder<VxStatusBar>& c) {
    c.doc("Status bar — displays a labeled value with a colored progress bar.");
    c.method("set_field_name", &VxStatusBar::set_field_name, {"value"});
    c.method("set_max_value", &VxStatusBar::set_max_value, {"value"});
    c.method("set_current_value", &VxStatusBar::set_current_value, {"value"});
    c.method("set_bar_style", &VxStatusBar::set_bar_style, {"value"});
    c.method("set_is_na", &VxStatusBar::set_is_na, {"value"});
    c.method("set_label_color", &VxStatusBar::set_label_color, {"value"});
    c.method("set_values", &VxStatusBar::set_values, {"current", "max_val", "na"});
    c.method("update_display", &VxStatusBar::update_display);
    c.method("update_color", &VxStatusBar::update_color);
    c.method("get_field_name", &VxStatusBar::get_field_name);
    c.method("get_max_value", &VxStatusBar::get_max_value);
    c.method("get_current_value", &VxStatusBar::get_current_value);
    c.method("get_bar_style", &VxStatusBar::get_bar_style);
    c.method("get_is_na", &VxStatusBar::get_is_na);
    c.method("get_label_color", &VxStatusBar::get_label_color);
    // Properties name their accessors by string, so these names must match the methods registered
    // above.
    c.property("field_name", "get_field_name", "set_field_name").exported();
    c.property("max_value", "get_max_value", "set_max_value").exported();
    c.property("current_value", "get_current_value", "set_current_value").exported();
    c.property("bar_style", "get_bar_style", "set_bar_style").exported();
    c.property("is_na", "get_is_na", "set_is_na").exported();
    c.property("label_color", "get_label_color", "set_label_color").exported();
    c.virtual_method("_ready", &VxStatusBar::_ready);
}

}  // namespace vx
