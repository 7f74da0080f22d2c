#pragma once

#include <cstdint>

#include "engine/gui/base_button.hpp"
#include "engine/image/texture_2d.hpp"

namespace engine {

// A button drawn with one texture per state (normal, pressed, hover,
// disabled) and a focus texture on top while it has the focus. A state
// without its own texture falls back to the normal one. Its minimum size is
// the texture's unless ignore_texture_size is set.
class TextureButton : public BaseButton {
    VX_CLASS(TextureButton, BaseButton)

  public:
    enum StretchMode {
        STRETCH_SCALE = 0,
        STRETCH_TILE = 1,
        STRETCH_KEEP = 2,
        STRETCH_KEEP_CENTERED = 3,
        STRETCH_KEEP_ASPECT = 4,
        STRETCH_KEEP_ASPECT_CENTERED = 5,
        STRETCH_KEEP_ASPECT_COVERED = 6,
    };

    const Ref<Texture2D>& get_texture_normal() const { return normal_; }
    void set_texture_normal(const Ref<Texture2D>& texture);
    const Ref<Texture2D>& get_texture_pressed() const { return pressed_; }
    void set_texture_pressed(const Ref<Texture2D>& texture);
    const Ref<Texture2D>& get_texture_hover() const { return hover_; }
    void set_texture_hover(const Ref<Texture2D>& texture);
    const Ref<Texture2D>& get_texture_disabled() const { return disabled_; }
    void set_texture_disabled(const Ref<Texture2D>& texture);
    const Ref<Texture2D>& get_texture_focused() const { return focused_; }
    void set_texture_focused(const Ref<Texture2D>& texture);
    bool get_ignore_texture_size() const { return ignore_texture_size_; }
    void set_ignore_texture_size(bool ignore);
    StretchMode get_stretch_mode() const { return stretch_mode_; }
    // Values outside 0..6 are refused with an error.
    void set_stretch_mode(StretchMode mode);

    // The texture the current state shows (null when there is none).
    Ref<Texture2D> get_current_texture() const;

    Vector2 get_minimum_size() const override;
    void _draw() override;

    static void _bind_methods(ClassBuilder<TextureButton>& c);

  private:
    void texture_changed();
    // Where `texture` goes in the button's rectangle under the stretch mode.
    Rect2 texture_rect(const Texture2D& texture) const;

    Ref<Texture2D> normal_;
    Ref<Texture2D> pressed_;
    Ref<Texture2D> hover_;
    Ref<Texture2D> disabled_;
    Ref<Texture2D> focused_;
    bool ignore_texture_size_ = false;
    StretchMode stretch_mode_ = STRETCH_KEEP;
};

template <>
struct VariantCaster<TextureButton::StretchMode> : IntEnumCaster<TextureButton::StretchMode> {};

}  // namespace engine
