/*
 * Draws one texture as a rectangle worked out from the texture's size, an offset and optional
 * centring. The setters store a value and queue a redraw, and the draw step computes the rectangle
 * afresh through get_rect(), so no geometry is cached and the setters can be called in any order.
 */
#include "engine/scene/sprite_2d.hpp"

#include <cmath>

#include "engine/object/class_builder.hpp"

namespace engine {

void Sprite2D::set_texture(const Ref<Texture2D>& texture) {
    // Assigning the texture already held queues no redraw; the other setters queue one even for an
    // unchanged value.
    if (texture == texture_) return;
    texture_ = texture;
    queue_redraw();
}

void Sprite2D::set_centered(bool centered) {
    centered_ = centered;
    queue_redraw();
}

void Sprite2D::set_offset(Vector2 offset) {
    offset_ = offset;
    queue_redraw();
}

void Sprite2D::set_flip_h(bool flip) {
    flip_h_ = flip;
    queue_redraw();
}

void Sprite2D::set_flip_v(bool flip) {
    flip_v_ = flip;
    queue_redraw();
}

Rect2 Sprite2D::get_rect() const {
    if (texture_.is_null()) return {};
    const Vector2 size = texture_->get_size();
    Vector2 position = offset_;
    // A 15 by 10 texture without an offset starts at (-7, -5) rather than (-7.5, -5).
    if (centered_) {
        // Whole pixels keep an odd-sized texture on the pixel grid.
        position.x -= std::floor(size.x / 2.0f);
        position.y -= std::floor(size.y / 2.0f);
    }
    return {position, size};
}

void Sprite2D::draw_internal() {
    if (texture_.is_null()) return;
    Rect2 rect = get_rect();
    // Tested before the flips, because afterwards a negative size means mirrored, not empty.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    // A negative size mirrors the texture within the same area.
    if (flip_h_) rect.size.x = -rect.size.x;
    if (flip_v_) rect.size.y = -rect.size.y;
    // The flips live only in this local copy, so get_rect() reports the same area for a mirrored
    // sprite.
    draw_texture_rect(texture_, rect, false);
}

void Sprite2D::_bind_methods(ClassBuilder<Sprite2D>& c) {
    c.doc("A 2D node showing a texture, centred by default.");
    c.method("get_texture", &Sprite2D::get_texture);
    c.method("set_texture", &Sprite2D::set_texture, {"texture"});
    c.property("texture", "get_texture", "set_texture").exported();
    c.method("is_centered", &Sprite2D::is_centered);
    c.method("set_centered", &Sprite2D::set_centered, {"centered"});
    c.property("centered", "is_centered", "set_centered").exported();
    c.method("get_offset", &Sprite2D::get_offset);
    c.method("set_offset", &Sprite2D::set_offset, {"offset"});
    c.property("offset", "get_offset", "set_offset").exported();
    c.method("is_flipped_h", &Sprite2D::is_flipped_h);
    c.method("set_flip_h", &Sprite2D::set_flip_h, {"flip_h"});
    c.property("flip_h", "is_flipped_h", "set_flip_h").exported();
    c.method("is_flipped_v", &Sprite2D::is_flipped_v);
    c.method("set_flip_v", &Sprite2D::set_flip_v, {"flip_v"});
    c.property("flip_v", "is_flipped_v", "set_flip_v").exported();
    c.method("get_rect", &Sprite2D::get_rect);
}

}  // namespace engine
