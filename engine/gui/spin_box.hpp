#pragma once

#include "engine/gui/line_edit.hpp"
#include "engine/gui/range.hpp"
#include "engine/object/handle.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// A number field: a Range (0 to 100 in steps of 1 by default) shown in an
// internal LineEdit with up and down arrows at its right edge. A press on
// the upper half of the arrows adds a step (custom_arrow_step when set), on
// the lower half takes one away; the wheel does the same. Text typed into
// the field is applied on Enter and when the field loses the focus: a text
// that is not a number puts the current value back.
class SpinBox : public Range {
    VX_CLASS(SpinBox, Range)

  public:
    // The arrows' width; the field takes the rest.
    static constexpr float kArrowWidth = 16.0f;

    SpinBox();

    // The internal field (not counted among the children).
    LineEdit* get_line_edit() const { return line_edit_.get(); }
    const String& get_prefix() const { return prefix_; }
    void set_prefix(const String& prefix);
    const String& get_suffix() const { return suffix_; }
    void set_suffix(const String& suffix);
    bool is_editable() const;
    void set_editable(bool editable);
    double get_custom_arrow_step() const { return custom_arrow_step_; }
    void set_custom_arrow_step(double step) { custom_arrow_step_ = step; }
    bool get_update_on_text_changed() const { return update_on_text_changed_; }
    void set_update_on_text_changed(bool enabled) { update_on_text_changed_ = enabled; }
    // Applies the field's text now.
    void apply();

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<SpinBox>& c);

  protected:
    void value_changed_internal() override;
    void size_changed_internal() override;
    void gui_input_internal(const Ref<InputEvent>& event) override;

  private:
    void show_value();
    void step_by(double direction);

    Handle<LineEdit> line_edit_;
    String prefix_;
    String suffix_;
    double custom_arrow_step_ = 0.0;
    bool update_on_text_changed_ = false;
};

}  // namespace engine
