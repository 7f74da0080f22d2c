#pragma once

#include "engine/gui/base_button.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// The standard button: a text and an optional icon on the theme's button
// styles. Its minimum size fits the text in the theme's font and size, the
// icon and the style's margins, so containers never squeeze the label.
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

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<Button>& c);

  protected:
    void theme_changed_internal() override;

  private:
    void look_changed();

    String text_;
    Ref<Texture2D> icon_;
    bool flat_ = false;
    bool clip_text_ = false;
};

}  // namespace engine
