/*
 * Picks a texture for the button's current draw state, places it by the stretch mode and draws it,
 * with the focus texture on top. Setters store their value and ask for a redraw, and those that
 * can affect the minimum size also ask for that to be updated. get_current_texture chooses what
 * _draw shows, and texture_rect places both the state texture and the focus texture.
 */
#include "engine/gui/texture_button.hpp"

#include <algorithm>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

// For changes that get_minimum_size can see: the normal, pressed and hover textures and the ignore
// flag.
void TextureButton::texture_changed() {
    update_minimum_size();
    queue_redraw();
}

void TextureButton::set_texture_normal(const Ref<Texture2D>& texture) {
    normal_ = texture;
    texture_changed();
}
void TextureButton::set_texture_pressed(const Ref<Texture2D>& texture) {
    pressed_ = texture;
    texture_changed();
}
void TextureButton::set_texture_hover(const Ref<Texture2D>& texture) {
    hover_ = texture;
    texture_changed();
}
void TextureButton::set_texture_disabled(const Ref<Texture2D>& texture) {
    disabled_ = texture;
    // The disabled texture plays no part in get_minimum_size, so a redraw is enough; the same
    // holds for the focus texture.
    queue_redraw();
}
void TextureButton::set_texture_focused(const Ref<Texture2D>& texture) {
    focused_ = texture;
    queue_redraw();
}

void TextureButton::set_ignore_texture_size(bool ignore) {
    ignore_texture_size_ = ignore;
    texture_changed();
}

void TextureButton::set_stretch_mode(StretchMode mode) {
    // A value can be cast into the enum from any integer, so the range is checked here. A bad one
    // is reported and the old mode stays.
    if (mode < STRETCH_SCALE || mode > STRETCH_KEEP_ASPECT_COVERED) {
        push_error("TextureButton::set_stretch_mode: " + std::to_string(static_cast<int>(mode)) +
                   " is not a stretch mode (0 to 6)");
        return;
    }
    stretch_mode_ = mode;
    queue_redraw();
}

Ref<Texture2D> TextureButton::get_current_texture() const {
    switch (get_draw_mode()) {
        case DRAW_PRESSED:
        case DRAW_HOVER_PRESSED:
            // Fallback order when pressed is pressed, then normal; when pressed under the pointer,
            // hover is tried between the two. The result can still be null if normal_ is not set.
            if (pressed_.is_valid()) return pressed_;
            if (get_draw_mode() == DRAW_HOVER_PRESSED && hover_.is_valid()) return hover_;
            return normal_;
        case DRAW_HOVER:
            return hover_.is_valid() ? hover_ : normal_;
        case DRAW_DISABLED:
            return disabled_.is_valid() ? disabled_ : normal_;
        case DRAW_NORMAL:
            break;
    }
    return normal_;
}

Vector2 TextureButton::get_minimum_size() const {
    if (ignore_texture_size_) return {};
    // The first texture that is set decides the size, not the largest: with a normal of 32x32 and
    // a hover of 64x64 the minimum is 32x32. The array holds pointers, which avoids copying the
    // references.
    for (const Ref<Texture2D>* texture : {&normal_, &pressed_, &hover_}) {
        if (texture->is_valid()) return (*texture)->get_size();
    }
    return {};
}

Rect2 TextureButton::texture_rect(const Texture2D& texture) const {
    const Vector2 size = get_size();
    const Vector2 own = texture.get_size();
    switch (stretch_mode_) {
        case STRETCH_SCALE:
        // Tiling covers the same rectangle as scaling; the difference is the tile flag that _draw
        // passes along.
        case STRETCH_TILE:
            return Rect2(Vector2(), size);
        case STRETCH_KEEP:
            return Rect2(Vector2(), own);
        case STRETCH_KEEP_CENTERED:
            // A texture larger than the control gets a negative origin and sticks out evenly on
            // both sides.
            return Rect2((size - own) * 0.5f, own);
        case STRETCH_KEEP_ASPECT:
        case STRETCH_KEEP_ASPECT_CENTERED:
        case STRETCH_KEEP_ASPECT_COVERED: {
            // Guards the divisions below against a texture with no width or height; the negated
            // form catches NaN as well.
            if (!(own.x > 0.0f) || !(own.y > 0.0f)) return Rect2(Vector2(), size);
            // For a 200x100 control and a 50x50 texture the ratios are 4 and 2. Fit takes 2,
            // giving 100x100 at (50, 0) when centred or (0, 0) otherwise; cover takes 4, giving
            // 200x200 at (0, -50).
            const float fit = std::min(size.x / own.x, size.y / own.y);
            const float cover = std::max(size.x / own.x, size.y / own.y);
            const float scale = stretch_mode_ == STRETCH_KEEP_ASPECT_COVERED ? cover : fit;
            const Vector2 scaled = own * scale;
            const Vector2 origin =
                stretch_mode_ == STRETCH_KEEP_ASPECT ? Vector2() : (size - scaled) * 0.5f;
            return Rect2(origin, scaled);
        }
    }
    // Reached only if stretch_mode_ holds none of the listed modes; the texture then fills the
    // control.
    return Rect2(Vector2(), size);
}

void TextureButton::_draw() {
    if (const Ref<Texture2D> texture = get_current_texture(); texture.is_valid()) {
        draw_texture_rect(texture, texture_rect(*texture), stretch_mode_ == STRETCH_TILE);
    }
    // Drawn second so that it lies over the state texture. It is placed by its own size, so with
    // modes that keep the size or aspect its rectangle can differ from the one below.
    if (focused_.is_valid() && has_focus()) {
        draw_texture_rect(focused_, texture_rect(*focused_), stretch_mode_ == STRETCH_TILE);
    }
}

void TextureButton::_bind_methods(ClassBuilder<TextureButton>& c) {
    c.doc("A button drawn with a texture for each of its states.");
    c.method("get_texture_normal", &TextureButton::get_texture_normal);
    c.method("set_texture_normal", &TextureButton::set_texture_normal, {"texture"});
    c.property("texture_normal", "get_texture_normal", "set_texture_normal");
    c.method("get_texture_pressed", &TextureButton::get_texture_pressed);
    c.method("set_texture_pressed", &TextureButton::set_texture_pressed, {"texture"});
    c.property("texture_pressed", "get_texture_pressed", "set_texture_pressed");
    c.method("get_texture_hover", &TextureButton::get_texture_hover);
    c.method("set_texture_hover", &TextureButton::set_texture_hover, {"texture"});
    c.property("texture_hover", "get_texture_hover", "set_texture_hover");
    c.method("get_texture_disabled", &TextureButton::get_texture_disabled);
    c.method("set_texture_disabled", &TextureButton::set_texture_disabled, {"texture"});
    c.property("texture_disabled", "get_texture_disabled", "set_texture_disabled");
    c.method("get_texture_focused", &TextureButton::get_texture_focused);
    c.method("set_texture_focused", &TextureButton::set_texture_focused, {"texture"});
    c.property("texture_focused", "get_texture_focused", "set_texture_focused");
    c.method("get_ignore_texture_size", &TextureButton::get_ignore_texture_size);
    c.method("set_ignore_texture_size", &TextureButton::set_ignore_texture_size, {"ignore"});
    c.property("ignore_texture_size", "get_ignore_texture_size", "set_ignore_texture_size");
    c.method("get_stretch_mode", &TextureButton::get_stretch_mode);
    c.method("set_stretch_mode", &TextureButton::set_stretch_mode, {"mode"});
    c.property("stretch_mode", "get_stretch_mode", "set_stretch_mode");
}

}  // namespace engine
