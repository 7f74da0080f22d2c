#pragma once

#include <cstdint>

#include "engine/gui/range.hpp"

namespace engine {

// A bar that fills with the ratio of its value (Range), from one side to the
// other by fill_mode, with the percentage written in it unless
// show_percentage is off; an indeterminate bar shows activity instead of a
// value. It draws its "background" and "fill" styles.
class ProgressBar : public Range {
    VX_CLASS(ProgressBar, Range)

  public:
    enum FillMode {
        FILL_BEGIN_TO_END = 0,
        FILL_END_TO_BEGIN = 1,
        FILL_TOP_TO_BOTTOM = 2,
        FILL_BOTTOM_TO_TOP = 3,
    };

    std::int64_t get_fill_mode() const { return fill_mode_; }
    void set_fill_mode(std::int64_t mode);
    bool is_percentage_shown() const { return show_percentage_; }
    void set_show_percentage(bool visible);
    bool is_indeterminate() const { return indeterminate_; }
    void set_indeterminate(bool indeterminate);
    bool is_editor_preview_indeterminate_enabled() const { return editor_preview_indeterminate_; }
    void set_editor_preview_indeterminate(bool enabled);

    // The filled part of a bar of `size` at the current ratio, whole pixels.
    Rect2 get_fill_rect(Vector2 size) const;
    // The text written in the bar: the ratio as a whole percentage ("42%").
    String get_percentage_text() const;

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<ProgressBar>& c);

  protected:
    void draw_internal() override;
    void theme_changed_internal() override;

  private:
    std::int64_t fill_mode_ = FILL_BEGIN_TO_END;
    bool show_percentage_ = true;
    bool indeterminate_ = false;
    bool editor_preview_indeterminate_ = true;
};

}  // namespace engine
