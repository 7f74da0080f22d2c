#pragma once

#include "engine/gui/base_button.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/text/horizontal_alignment.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// The standard button: a text and an optional icon on the theme's button
// styles. Its minimum size fits the text in the theme's font and size, the
// icon and the style's margins, so containers never squeeze the label.
// It draws the style of its state (normal, hover, pressed, hover_pressed,
// disabled; none when flat), the icon at the content's left, the text in the
// state's colour placed by `alignment` in the space beside the icon, and
// the focus style over all while it has the focus.
class Button : public BaseButton {
    VX_CLASS(Button, BaseButton)

  public:
    const String& get_text() const { return text_; }
    void set_text(const String& text);
    const Ref<Texture2D>& get_button_icon() const { return icon_; }
    void set_button_icon(const Ref<Texture2D>& icon);
    bool is_flat() const { return flat_; }
    void set_flat(bool flat);
    bool get_clip_text() const { return clip_text_; }
    // A clipping button's minimum leaves the text out, so it may be narrower.
    void set_clip_text(bool clip);
    std::int64_t get_text_alignment() const { return alignment_; }
    void set_text_alignment(std::int64_t alignment);

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<Button>& c);

  protected:
    void theme_changed_internal() override;
    void draw_internal() override;
    void focus_entered_internal() override { queue_redraw(); }
    void focus_exited_internal() override { queue_redraw(); }

  private:
    void look_changed();

    String text_;
    Ref<Texture2D> icon_;
    bool flat_ = false;
    bool clip_text_ = false;
    HorizontalAlignment alignment_ = HORIZONTAL_ALIGNMENT_CENTER;
};

}  // namespace engine
