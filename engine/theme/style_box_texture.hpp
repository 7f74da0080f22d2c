#pragma once

#include <array>
#include <cstdint>

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/theme/style_box.hpp"
#include "engine/variant/color.hpp"

namespace engine {

// A style drawn from a texture as a nine-patch: the texture margins cut it
// into corners drawn at their size, edges stretched (or tiled) along one
// axis and a centre stretched along both. Its own margins are the texture
// margins, so content keeps clear of the frame.
class StyleBoxTexture : public StyleBox {
    VX_CLASS(StyleBoxTexture, StyleBox)

  public:
    enum AxisStretchMode : std::int64_t {
        AXIS_STRETCH_MODE_STRETCH = 0,
        AXIS_STRETCH_MODE_TILE = 1,
        AXIS_STRETCH_MODE_TILE_FIT = 2,
    };

    Ref<Texture2D> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture2D>& texture) { texture_ = texture; }
    // Texture margins by Side, in texture pixels (0 or more).
    float get_texture_margin(std::int64_t side) const;
    void set_texture_margin(std::int64_t side, float size);
    void set_texture_margin_all(float size);
    float get_expand_margin(std::int64_t side) const;
    void set_expand_margin(std::int64_t side, float size);
    void set_expand_margin_all(float size);
    // Values outside 0..2 are refused with an error.
    std::int64_t get_h_axis_stretch_mode() const { return axis_h_; }
    void set_h_axis_stretch_mode(std::int64_t mode);
    std::int64_t get_v_axis_stretch_mode() const { return axis_v_; }
    void set_v_axis_stretch_mode(std::int64_t mode);
    Color get_modulate() const { return modulate_; }
    void set_modulate(Color color) { modulate_ = color; }
    bool is_draw_center_enabled() const { return draw_center_; }
    void set_draw_center(bool enable) { draw_center_ = enable; }
    // The part of the texture used, in texture pixels; empty means all of it.
    Rect2 get_region_rect() const { return region_; }
    void set_region_rect(Rect2 region) { region_ = region; }

    void draw(CanvasItem& item, Rect2 rect) const override;

    template <std::int64_t kSide>
    float texture_margin_of() const { return get_texture_margin(kSide); }
    template <std::int64_t kSide>
    void set_texture_margin_of(float size) { set_texture_margin(kSide, size); }
    template <std::int64_t kSide>
    float expand_margin_of() const { return get_expand_margin(kSide); }
    template <std::int64_t kSide>
    void set_expand_margin_of(float size) { set_expand_margin(kSide, size); }

    static void _bind_methods(ClassBuilder<StyleBoxTexture>& c);

  protected:
    float get_style_margin(std::int64_t side) const override;

  private:
    Ref<Texture2D> texture_;
    std::array<float, 4> texture_margin_{};
    std::array<float, 4> expand_margin_{};
    std::int64_t axis_h_ = AXIS_STRETCH_MODE_STRETCH;
    std::int64_t axis_v_ = AXIS_STRETCH_MODE_STRETCH;
    Color modulate_{1.0f, 1.0f, 1.0f, 1.0f};
    bool draw_center_ = true;
    Rect2 region_;
};

}  // namespace engine
