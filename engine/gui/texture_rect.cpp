/*
 * Keeps a control's minimum size and its painted picture in step with a texture and two
 * independent modes. Setters store the new value and ask for whatever it affects: a new minimum
 * size, a redraw or both. The expand mode feeds get_minimum_size, while the stretch mode matters
 * only at draw time, when draw_internal hands texture size, control size and mode to place and
 * paints the placement it gets back. place reads no members, so its result depends on its
 * arguments alone.
 */
#include "engine/gui/texture_rect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

TextureRect::TextureRect() { set_mouse_filter(MOUSE_FILTER_PASS); }

void TextureRect::set_texture(const Ref<Texture2D>& texture) {
    // Setting the same texture again costs neither a layout pass nor a redraw.
    if (texture_ == texture) return;
    texture_ = texture;
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_expand_mode(std::int64_t mode) {
    // The range check relies on the enum values being contiguous, with these two as the ends. A
    // refused mode leaves the old one in force.
    if (mode < EXPAND_KEEP_SIZE || mode > EXPAND_FIT_HEIGHT_PROPORTIONAL) {
        push_error("TextureRect::set_expand_mode: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    expand_mode_ = mode;
    update_minimum_size();
}

void TextureRect::set_stretch_mode(std::int64_t mode) {
    if (mode < STRETCH_SCALE || mode > STRETCH_KEEP_ASPECT_COVERED) {
        push_error("TextureRect::set_stretch_mode: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    stretch_mode_ = mode;
    queue_redraw();
}

void TextureRect::set_flip_h(bool flip) {
    flip_h_ = flip;
    queue_redraw();
}

void TextureRect::set_flip_v(bool flip) {
    flip_v_ = flip;
    queue_redraw();
}

// The fitting modes read the control's current size, so their result goes stale on a resize;
// size_changed_internal covers that.
Vector2 TextureRect::get_minimum_size() const {
    if (texture_.is_null()) return {};
    const Vector2 tex = texture_->get_size();
    const Vector2 size = get_size();
    switch (expand_mode_) {
        case EXPAND_KEEP_SIZE:
            return tex;
        case EXPAND_IGNORE_SIZE:
            return {};
        case EXPAND_FIT_WIDTH:
            // The width is taken from the height, making the control at least square: 40 high asks
            // for 40 wide.
            return {size.y, 0.0f};
        case EXPAND_FIT_WIDTH_PROPORTIONAL:
            // Follows the texture's aspect ratio: a 200 x 100 texture in a control 50 high asks
            // for 50 * 200 / 100 = 100 wide. A texture of zero height asks for nothing instead of
            // dividing by zero.
            return {tex.y > 0.0f ? size.y * tex.x / tex.y : 0.0f, 0.0f};
        case EXPAND_FIT_HEIGHT:
            return {0.0f, size.x};
        case EXPAND_FIT_HEIGHT_PROPORTIONAL:
            return {0.0f, tex.x > 0.0f ? size.x * tex.y / tex.x : 0.0f};
        default:
            return {};
    }
}

void TextureRect::size_changed_internal() {
    // The fitting modes take one axis of the minimum from the other.
    if (expand_mode_ >= EXPAND_FIT_WIDTH) update_minimum_size();
}

TextureRect::Placement TextureRect::place(Vector2 tex, Vector2 size, std::int64_t stretch_mode) {
    Placement p;
    p.rect = Rect2(Vector2(), size);
    // Nothing to scale from or to: the aspect modes would divide by zero.
    if (!(tex.x > 0.0f && tex.y > 0.0f) || !(size.x > 0.0f && size.y > 0.0f)) return p;
    switch (stretch_mode) {
        case STRETCH_TILE:
            p.tile = true;
            break;
        case STRETCH_KEEP:
            p.rect = Rect2(Vector2(), tex);
            break;
        case STRETCH_KEEP_CENTERED:
            // Flooring keeps the texture on whole pixels: 64 wide in 101 gives 18, not 18.5. A
            // texture larger than the control gets a negative offset and sticks out on both sides.
            p.rect = Rect2(Vector2(std::floor((size.x - tex.x) / 2.0f), std::floor((size.y - tex.y) / 2.0f)),
                           tex);
            break;
        case STRETCH_KEEP_ASPECT:
        case STRETCH_KEEP_ASPECT_CENTERED: {
            // The smaller ratio makes both axes fit: 200 x 100 in 100 x 100 scales by 0.5 to 100 x
            // 50, placed at (0, 25) when centred.
            const float scale = std::min(size.x / tex.x, size.y / tex.y);
            const Vector2 fitted(tex.x * scale, tex.y * scale);
            const Vector2 at = stretch_mode == STRETCH_KEEP_ASPECT_CENTERED
                                   ? Vector2((size.x - fitted.x) / 2.0f, (size.y - fitted.y) / 2.0f)
                                   : Vector2();
            p.rect = Rect2(at, fitted);
            break;
        }
        case STRETCH_KEEP_ASPECT_COVERED: {
            // Fills the rectangle and crops the texture's overflow evenly.
            const float scale = std::max(size.x / tex.x, size.y / tex.y);
            // The control's size measured in texture pixels: for 200 x 100 in 100 x 100 the scale
            // is 1, so a 100 x 100 part starting at (50, 0) is shown.
            const Vector2 shown(size.x / scale, size.y / scale);
            p.source = Rect2(Vector2((tex.x - shown.x) / 2.0f, (tex.y - shown.y) / 2.0f), shown);
            break;
        }
        default:
            break;
    }
    return p;
}

void TextureRect::draw_internal() {
    if (texture_.is_null()) return;
    const Placement p = place(texture_->get_size(), get_size(), stretch_mode_);
    if (!(p.rect.size.x > 0.0f && p.rect.size.y > 0.0f)) return;
    // Only the covered mode sets a source; an empty one means the whole texture.
    if (p.source.size.x > 0.0f) {
        draw_texture_rect_region(texture_, p.rect, p.source);
    } else {
        draw_texture_rect(texture_, p.rect, p.tile);
    }
}

void TextureRect::_bind_methods(ClassBuilder<TextureRect>& c) {
    c.doc("A control that shows a texture, sized and stretched by its modes.");
    c.method("get_texture", &TextureRect::get_texture);
    c.method("set_texture", &TextureRect::set_texture, {"texture"});
    c.property("texture", "get_texture", "set_texture").exported();
    c.method("get_expand_mode", &TextureRect::get_expand_mode);
    c.method("set_expand_mode", &TextureRect::set_expand_mode, {"expand_mode"});
    c.property("expand_mode", "get_expand_mode", "set_expand_mode").exported();
    c.method("get_stretch_mode", &TextureRect::get_stretch_mode);
    c.method("set_stretch_mode", &TextureRect::set_stretch_mode, {"stretch_mode"});
    c.property("stretch_mode", "get_stretch_mode", "set_stretch_mode").exported();
    c.method("is_flipped_h", &TextureRect::is_flipped_h);
    c.method("set_flip_h", &TextureRect::set_flip_h, {"enable"});
    c.property("flip_h", "is_flipped_h", "set_flip_h").exported();
    c.method("is_flipped_v", &TextureRect::is_flipped_v);
    c.method("set_flip_v", &TextureRect::set_flip_v, {"enable"});
    c.property("flip_v", "is_flipped_v", "set_flip_v").exported();
}

}  // namespace engine
