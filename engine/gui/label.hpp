#pragma once

#include "engine/gui/label_settings.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/control.hpp"
#include "engine/text/horizontal_alignment.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// A control showing a line or block of plain text. Its look comes from its
// LabelSettings when it has one (shared with other labels until duplicated),
// otherwise from the theme. Setting a property queues a redraw.
class Label : public Control {
    VX_CLASS(Label, Control)

  public:
    // Text lets clicks through to what lies under it, as in the engine.
    Label() { set_mouse_filter(MOUSE_FILTER_IGNORE); }
    enum VerticalAlignment : std::int64_t {
        VERTICAL_ALIGNMENT_TOP = 0,
        VERTICAL_ALIGNMENT_CENTER = 1,
        VERTICAL_ALIGNMENT_BOTTOM = 2,
        VERTICAL_ALIGNMENT_FILL = 3,
    };

    const String& get_text() const { return text_; }
    void set_text(const String& text);
    const Ref<LabelSettings>& get_label_settings() const { return label_settings_; }
    void set_label_settings(const Ref<LabelSettings>& settings);
    std::int64_t get_horizontal_alignment() const { return horizontal_alignment_; }
    // Values outside the alignments are refused with an error.
    void set_horizontal_alignment(std::int64_t alignment);
    std::int64_t get_vertical_alignment() const { return vertical_alignment_; }
    void set_vertical_alignment(std::int64_t alignment);

    // ---- look and layout ----
    // Text wraps at the label's width unless autowrap is off; clipped text
    // is cut at the label's edges. Either frees the minimum width.
    std::int64_t get_autowrap_mode() const { return autowrap_mode_; }
    // Values outside 0..3 are refused with an error.
    void set_autowrap_mode(std::int64_t mode);
    bool is_clipping_text() const { return clip_text_; }
    void set_clip_text(bool enable);
    // Lines at the current width.
    std::int64_t get_line_count() const;
    // The widest line by the lines' heights and the spacing between them,
    // plus the "normal" style's margins. Wrapping or clipping labels need no
    // width, and clipping ones only one line's height.
    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<Label>& c);

  protected:
    void draw_internal() override;
    void size_changed_internal() override;

  private:
    // The font, size, colours and spacing in force: the LabelSettings when
    // the label has them, else the theme's.
    struct Look;
    Look look() const;
    static void bind_look_methods(ClassBuilder<Label>& c);
    std::int64_t autowrap_mode_ = 0;
    bool clip_text_ = false;

    String text_;
    Ref<LabelSettings> label_settings_;
    std::int64_t horizontal_alignment_ = HORIZONTAL_ALIGNMENT_LEFT;
    std::int64_t vertical_alignment_ = VERTICAL_ALIGNMENT_TOP;
};

}  // namespace engine
