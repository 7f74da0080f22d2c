#pragma once

#include <cstdint>

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/control.hpp"

namespace engine {

// A control that shows a texture: icons, portraits, item pictures. The
// expand mode decides its minimum size (the texture's, none, or one axis
// from the other) and the stretch mode how the texture fills the rectangle
// (scaled, tiled, at its size, keeping its aspect ratio). It passes the
// mouse on to its parent by default.
class TextureRect : public Control {
    VX_CLASS(TextureRect, Control)

  public:
    enum ExpandMode : std::int64_t {
        EXPAND_KEEP_SIZE = 0,
        EXPAND_IGNORE_SIZE = 1,
        EXPAND_FIT_WIDTH = 2,
        EXPAND_FIT_WIDTH_PROPORTIONAL = 3,
        EXPAND_FIT_HEIGHT = 4,
        EXPAND_FIT_HEIGHT_PROPORTIONAL = 5,
    };
    enum StretchMode : std::int64_t {
        STRETCH_SCALE = 0,
        STRETCH_TILE = 1,
        STRETCH_KEEP = 2,
        STRETCH_KEEP_CENTERED = 3,
        STRETCH_KEEP_ASPECT = 4,
        STRETCH_KEEP_ASPECT_CENTERED = 5,
        STRETCH_KEEP_ASPECT_COVERED = 6,
    };

    TextureRect();

    Ref<Texture2D> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture2D>& texture);
    std::int64_t get_expand_mode() const { return expand_mode_; }
    // Values outside the enum are refused with an error.
    void set_expand_mode(std::int64_t mode);
    std::int64_t get_stretch_mode() const { return stretch_mode_; }
    void set_stretch_mode(std::int64_t mode);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool flip);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool flip);

    Vector2 get_minimum_size() const override;

    // Where the texture goes for a control of `size`: the rectangle it
    // covers and the part of the texture shown (empty = all of it), and
    // whether it tiles. Exposed for the drawing and its tests.
    struct Placement {
        Rect2 rect;
        Rect2 source;
        bool tile = false;
    };
    static Placement place(Vector2 texture_size, Vector2 size, std::int64_t stretch_mode);

    static void _bind_methods(ClassBuilder<TextureRect>& c);

  protected:
    void draw_internal() override;
    void size_changed_internal() override;

  private:
    Ref<Texture2D> texture_;
    std::int64_t expand_mode_ = EXPAND_KEEP_SIZE;
    std::int64_t stretch_mode_ = STRETCH_SCALE;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace engine
