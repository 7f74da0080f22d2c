/*
 * Keeps a numeric range value and the text of an internal field in step, in both directions. Text
 * goes through apply, which parses it and hands the number to set_value, while value changes come
 * back through value_changed_internal, which rewrites the text. Arrow presses and the wheel skip
 * the text and change the value directly through step_by. The field also holds the editable state,
 * which step_by checks, so a read-only field blocks the arrows and the wheel too.
 */
#include "engine/gui/spin_box.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "engine/gui/line_edit.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/object/class_db.hpp"
#include "engine/variant/callable.hpp"

namespace engine {

namespace {

// The number in `text` after the prefix and before the suffix are taken off.
bool parse_number(std::string_view text, const String& prefix, const String& suffix,
                  double& out) {
    // Both affixes are optional in the typed text. With prefix "$" and suffix "kg", "$ 12 kg"
    // shrinks to " 12 " here and to "12" after the spaces go, while a bare "12" passes unchanged.
    if (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
    if (!suffix.empty() && text.ends_with(suffix)) text.remove_suffix(suffix.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" fails, as do empty text and numbers too large for
    // a double. from_chars also reads "inf" and "nan", which the finite check turns away. On
    // failure `out` keeps its old value.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace

SpinBox::SpinBox() {
    set_mouse_filter(MOUSE_FILTER_STOP);
    auto* field = make_object<LineEdit>();
    field->set_name("LineEdit");
    // Adding the field as an internal child keeps it apart from the children that users of the
    // control add.
    add_child(field, false, INTERNAL_MODE_FRONT);
    line_edit_ = Handle<LineEdit>(field);
    const auto apply_later = [this](std::span<const Variant>) {
        apply();
        return Variant();
    };
    field->connect("text_submitted", Callable::from_function("SpinBox::apply", apply_later, this));
    field->connect("focus_exited", Callable::from_function("SpinBox::apply", apply_later, this));
    field->connect("text_changed",
                   Callable::from_function(
                       "SpinBox::text_changed",
                       [this](std::span<const Variant>) {
                           // The flag is read at each change, so switching it takes effect without
                           // connecting the signal again.
                           if (update_on_text_changed_) apply();
                           return Variant();
                       },
                       this));
    show_value();
}

void SpinBox::show_value() {
    LineEdit* field = line_edit_.get();
    if (!field) return;
    // The default format is the shortest text that reads back as the same double, so applying an
    // unedited field does not alter the value.
    String text = fmt::format("{}", get_value());
    if (!prefix_.empty()) text = prefix_ + " " + text;
    if (!suffix_.empty()) text += " " + suffix_;
    field->set_text(text);
}

void SpinBox::set_prefix(const String& prefix) {
    prefix_ = prefix;
    show_value();
}

void SpinBox::set_suffix(const String& suffix) {
    suffix_ = suffix;
    show_value();
}

bool SpinBox::is_editable() const {
    const LineEdit* field = line_edit_.get();
    return field && field->is_editable();
}

void SpinBox::set_editable(bool editable) {
    if (LineEdit* field = line_edit_.get()) field->set_editable(editable);
}

// Runs for Enter, for lost focus and, when enabled, for each text change. The same prefix_ and
// suffix_ that show_value adds are removed again by parse_number.
void SpinBox::apply() {
    const LineEdit* field = line_edit_.get();
    if (!field) return;
    double value = 0.0;
    if (parse_number(field->get_text(), prefix_, suffix_, value)) set_value(value);
    // Shows the value as the range made it (or back, for a bad text).
    show_value();
}

void SpinBox::step_by(double direction) {
    if (!is_editable()) return;
    // A custom step of 0 means the range's own step. With a custom step of 5 and a value of 10,
    // direction -1 asks set_value for 5.
    const double step = custom_arrow_step_ != 0.0 ? custom_arrow_step_ : get_step();
    set_value(get_value() + direction * step);
}

void SpinBox::value_changed_internal() {
    Range::value_changed_internal();
    show_value();
}

void SpinBox::size_changed_internal() {
    Range::size_changed_internal();
    if (LineEdit* field = line_edit_.get()) {
        // The field starts at the left edge and leaves kArrowWidth free: a width of 100 gives it
        // 84. A control narrower than the arrows gives it 0 instead of a negative width.
        field->set_position(Vector2());
        field->set_size(Vector2(std::max(get_size().x - kArrowWidth, 0.0f), get_size().y));
    }
}

Vector2 SpinBox::get_minimum_size() const {
    Vector2 size;
    if (const LineEdit* field = line_edit_.get()) size = field->get_combined_minimum_size();
    size.x += kArrowWidth;
    return size;
}

void SpinBox::gui_input_internal(const Ref<InputEvent>& event) {
    const auto* button = cast_to<InputEventMouseButton>(event.ptr());
    // Releases are ignored, so one click or wheel notch makes one step.
    if (!button || !button->is_pressed()) return;
    const Vector2 at = button->get_position();
    switch (button->get_button_index()) {
        case MOUSE_BUTTON_LEFT:
            // Presses left of the arrow strip return without being accepted. In a box 100 wide and
            // 30 tall the strip starts at x = 84; y = 14 steps up and y = 15 steps down.
            if (at.x < get_size().x - kArrowWidth) return;
            step_by(at.y < get_size().y * 0.5f ? 1.0 : -1.0);
            accept_event();
            return;
        case MOUSE_BUTTON_WHEEL_UP:
            step_by(1.0);
            accept_event();
            return;
        case MOUSE_BUTTON_WHEEL_DOWN:
            step_by(-1.0);
            accept_event();
            return;
        default:
            return;
    }
}

void SpinBox::_bind_methods(ClassBuilder<SpinBox>& c) {
    c.doc("A number field with up and down arrows.");
    // Properties find their accessors by these registered strings, so renaming a method means
    // changing its property entry too.
    c.method("get_line_edit", &SpinBox::get_line_edit);
    c.method("get_prefix", &SpinBox::get_prefix);
    c.method("set_prefix", &SpinBox::set_prefix, {"prefix"});
    c.property("prefix", "get_prefix", "set_prefix");
    c.method("get_suffix", &SpinBox::get_suffix);
    c.method("set_suffix", &SpinBox::set_suffix, {"suffix"});
    c.property("suffix", "get_suffix", "set_suffix");
    c.method("is_editable", &SpinBox::is_editable);
    c.method("set_editable", &SpinBox::set_editable, {"enabled"});
    c.property("editable", "is_editable", "set_editable");
    c.method("get_custom_arrow_step", &SpinBox::get_custom_arrow_step);
    c.method("set_custom_arrow_step", &SpinBox::set_custom_arrow_step, {"arrow_step"});
    c.property("custom_arrow_step", "get_custom_arrow_step", "set_custom_arrow_step");
    c.method("get_update_on_text_changed", &SpinBox::get_update_on_text_changed);
    c.method("set_update_on_text_changed", &SpinBox::set_update_on_text_changed, {"enabled"});
    c.property("update_on_text_changed", "get_update_on_text_changed",
               "set_update_on_text_changed");
    c.method("apply", &SpinBox::apply);
}

}  // namespace engine
