#pragma once

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/rect2.hpp"

namespace engine {

// A 2D node showing one texture: centred on the node by default, moved by
// `offset`, mirrored by flip_h / flip_v. The texture is drawn at the start
// of each redraw, so anything the node's _draw paints lies over it. Setting
// a property queues a redraw.
class Sprite2D : public Node2D {
    VX_CLASS(Sprite2D, Node2D)

  public:
    const Ref<Texture2D>& get_texture() const { return texture_; }
    void set_texture(const Ref<Texture2D>& texture);
    bool is_centered() const { return centered_; }
    void set_centered(bool centered);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 offset);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool flip);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool flip);

    // The area the texture covers in the node's coordinates (empty
    // without a texture).
    Rect2 get_rect() const;

    static void _bind_methods(ClassBuilder<Sprite2D>& c);

  protected:
    void draw_internal() override;

  private:
    Ref<Texture2D> texture_;
    bool centered_ = true;
    Vector2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace engine
