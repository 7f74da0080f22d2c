/*
 * Builds one nine-patch draw command from a texture, its margins and a region, and registers the
 * settings as methods and properties. The margin setters clean each size before it is stored, and
 * the mode setters refuse unknown values, so drawing reads the fields without checking them again.
 * Texture margins serve twice: they go to the command as the cut lines and to the base class as
 * the style's own margins. Expand margins only enlarge the rectangle that is drawn.
 */
#include "engine/theme/style_box_texture.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/render/style_box_commands.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {

namespace {

// Upper limit of a single margin, so two opposite expand margins add at most 131072 to a drawn
// width or height.
constexpr float kMaxMargin = 65536.0f;

// The finite test comes first because std::clamp would pass NaN through and turn infinity into the
// limit. So -3 gives 0, 12.5 stays, 70000 gives 65536, and NaN or infinity gives 0.
float clean_margin(float size) { return std::isfinite(size) ? std::clamp(size, 0.0f, kMaxMargin) : 0.0f; }

// Reports a bad side and returns false, after which the caller must not index its four-entry
// array. The method name is passed without its class, which is added here.
bool check_side(const char* method, std::int64_t side) {
    if (is_valid_side(side)) return true;
    push_error(std::string("StyleBoxTexture::") + method + ": side " + std::to_string(side) +
               " is out of range");
    return false;
}

// The range test relies on the enum values being contiguous. A mode added after TILE_FIT is
// refused until the upper bound here is moved.
bool check_mode(const char* method, std::int64_t mode) {
    if (mode >= StyleBoxTexture::AXIS_STRETCH_MODE_STRETCH &&
        mode <= StyleBoxTexture::AXIS_STRETCH_MODE_TILE_FIT)
        return true;
    push_error(std::string("StyleBoxTexture::") + method + ": stretch mode " + std::to_string(mode) +
               " is out of range");
    return false;
}

}  // namespace

// A bad side gives 0 after the error, the same value as an unset margin. The cast to an unsigned
// index is reached only once the side has passed, so a negative side never becomes a huge index.
float StyleBoxTexture::get_texture_margin(std::int64_t side) const {
    return check_side("get_texture_margin", side) ? texture_margin_[static_cast<std::size_t>(side)]
                                                  : 0.0f;
}

// A bad side leaves the margins unchanged and reports an error, while a bad size is corrected
// silently.
void StyleBoxTexture::set_texture_margin(std::int64_t side, float size) {
    if (check_side("set_texture_margin", side))
        texture_margin_[static_cast<std::size_t>(side)] = clean_margin(size);
}

void StyleBoxTexture::set_texture_margin_all(float size) { texture_margin_.fill(clean_margin(size)); }

float StyleBoxTexture::get_expand_margin(std::int64_t side) const {
    return check_side("get_expand_margin", side) ? expand_margin_[static_cast<std::size_t>(side)]
                                                 : 0.0f;
}

// A negative size becomes 0, so an expand margin can grow the drawn rectangle but never shrink it.
void StyleBoxTexture::set_expand_margin(std::int64_t side, float size) {
    if (check_side("set_expand_margin", side))
        expand_margin_[static_cast<std::size_t>(side)] = clean_margin(size);
}

void StyleBoxTexture::set_expand_margin_all(float size) { expand_margin_.fill(clean_margin(size)); }

// A refused mode leaves the current one in place, so the field stays within 0..2, which the cast
// in draw relies on.
void StyleBoxTexture::set_h_axis_stretch_mode(std::int64_t mode) {
    if (check_mode("set_h_axis_stretch_mode", mode)) axis_h_ = mode;
}

void StyleBoxTexture::set_v_axis_stretch_mode(std::int64_t mode) {
    if (check_mode("set_v_axis_stretch_mode", mode)) axis_v_ = mode;
}

// Indexes directly, without the error report of get_texture_margin, so the caller must pass a side
// that fits the four entries.
float StyleBoxTexture::get_style_margin(std::int64_t side) const {
    return texture_margin_[static_cast<std::size_t>(side)];
}

void StyleBoxTexture::draw(CanvasItem& item, Rect2 rect) const {
    // The null test must stay first, since the size tests go through the reference.
    if (texture_.is_null() || texture_->get_width() <= 0 || texture_->get_height() <= 0) return;
    DrawNinePatchCommand command;
    command.texture = texture_;
    // Left and top are taken from the position and added back to the size, so the right and bottom
    // edges move out only by their own margins. A 100 by 40 rect at (10, 20) with left 4, top 2,
    // right 6 and bottom 3 becomes 110 by 45 at (6, 18).
    command.rect = Rect2(rect.position.x - expand_margin_[SIDE_LEFT],
                         rect.position.y - expand_margin_[SIDE_TOP],
                         rect.size.x + expand_margin_[SIDE_LEFT] + expand_margin_[SIDE_RIGHT],
                         rect.size.y + expand_margin_[SIDE_TOP] + expand_margin_[SIDE_BOTTOM]);
    // Tested after the growth, so a rect of width 0 with side margins of 4 still draws 8 wide. The
    // negated form also drops NaN sizes, which a plain "<= 0" test would let through.
    if (!(command.rect.size.x > 0.0f && command.rect.size.y > 0.0f)) return;
    const Rect2 whole(Vector2(), texture_->get_size());
    // Both dimensions must be positive for the region to count, so a 32 by 0 region falls back to
    // the whole texture.
    command.source = region_.size.x > 0.0f && region_.size.y > 0.0f ? region_ : whole;
    command.margin = texture_margin_;
    // The casts carry the number over unchanged, so NinePatchAxisMode and AxisStretchMode must
    // keep the same numbering.
    command.axis_x = static_cast<NinePatchAxisMode>(axis_h_);
    command.axis_y = static_cast<NinePatchAxisMode>(axis_v_);
    command.draw_center = draw_center_;
    command.modulate = modulate_;
    item.draw_command(command);
}

void StyleBoxTexture::_bind_methods(ClassBuilder<StyleBoxTexture>& c) {
    c.doc("A style drawn from a texture as a nine-patch.");
    c.method("get_texture", &StyleBoxTexture::get_texture);
    c.method("set_texture", &StyleBoxTexture::set_texture, {"texture"});
    c.property("texture", "get_texture", "set_texture").exported();
    // The argument called "margin" is the side number; the amount is "size" in the setters.
    c.method("get_texture_margin", &StyleBoxTexture::get_texture_margin, {"margin"});
    c.method("set_texture_margin", &StyleBoxTexture::set_texture_margin, {"margin", "size"});
    c.method("set_texture_margin_all", &StyleBoxTexture::set_texture_margin_all, {"size"});
    c.method("get_expand_margin", &StyleBoxTexture::get_expand_margin, {"margin"});
    c.method("set_expand_margin", &StyleBoxTexture::set_expand_margin, {"margin", "size"});
    c.method("set_expand_margin_all", &StyleBoxTexture::set_expand_margin_all, {"size"});
    c.method("get_h_axis_stretch_mode", &StyleBoxTexture::get_h_axis_stretch_mode);
    c.method("set_h_axis_stretch_mode", &StyleBoxTexture::set_h_axis_stretch_mode, {"mode"});
    c.property("axis_stretch_horizontal", "get_h_axis_stretch_mode", "set_h_axis_stretch_mode").exported();
    c.method("get_v_axis_stretch_mode", &StyleBoxTexture::get_v_axis_stretch_mode);
    c.method("set_v_axis_stretch_mode", &StyleBoxTexture::set_v_axis_stretch_mode, {"mode"});
    c.property("axis_stretch_vertical", "get_v_axis_stretch_mode", "set_v_axis_stretch_mode").exported();
    c.method("get_modulate", &StyleBoxTexture::get_modulate);
    c.method("set_modulate", &StyleBoxTexture::set_modulate, {"color"});
    c.property("modulate_color", "get_modulate", "set_modulate").exported();
    c.method("is_draw_center_enabled", &StyleBoxTexture::is_draw_center_enabled);
    c.method("set_draw_center", &StyleBoxTexture::set_draw_center, {"enable"});
    c.property("draw_center", "is_draw_center_enabled", "set_draw_center").exported();
    c.method("get_region_rect", &StyleBoxTexture::get_region_rect);
    c.method("set_region_rect", &StyleBoxTexture::set_region_rect, {"region"});
    c.property("region_rect", "get_region_rect", "set_region_rect").exported();

    // A property getter takes no side, so each side gets its own template instance. These forward
    // to the side-taking accessors and so clean sizes in the same way.
    c.method("get_texture_margin_left", &StyleBoxTexture::texture_margin_of<SIDE_LEFT>);
    c.method("set_texture_margin_left", &StyleBoxTexture::set_texture_margin_of<SIDE_LEFT>, {"size"});
    c.method("get_texture_margin_top", &StyleBoxTexture::texture_margin_of<SIDE_TOP>);
    c.method("set_texture_margin_top", &StyleBoxTexture::set_texture_margin_of<SIDE_TOP>, {"size"});
    c.method("get_texture_margin_right", &StyleBoxTexture::texture_margin_of<SIDE_RIGHT>);
    c.method("set_texture_margin_right", &StyleBoxTexture::set_texture_margin_of<SIDE_RIGHT>, {"size"});
    c.method("get_texture_margin_bottom", &StyleBoxTexture::texture_margin_of<SIDE_BOTTOM>);
    c.method("set_texture_margin_bottom", &StyleBoxTexture::set_texture_margin_of<SIDE_BOTTOM>, {"size"});
    // The four properties are views of one array, so set_texture_margin_all changes what all of
    // them report.
    c.property("texture_margin_left", "get_texture_margin_left", "set_texture_margin_left").exported();
    c.property("texture_margin_top", "get_texture_margin_top", "set_texture_margin_top").exported();
    c.property("texture_margin_right", "get_texture_margin_right", "set_texture_margin_right").exported();
    c.property("texture_margin_bottom", "get_texture_margin_bottom", "set_texture_margin_bottom").exported();

    // Same scheme for the expand margins, which get_style_margin does not read, so changing them
    // leaves the style's own margins alone.
    c.method("get_expand_margin_left", &StyleBoxTexture::expand_margin_of<SIDE_LEFT>);
    c.method("set_expand_margin_left", &StyleBoxTexture::set_expand_margin_of<SIDE_LEFT>, {"size"});
    c.method("get_expand_margin_top", &StyleBoxTexture::expand_margin_of<SIDE_TOP>);
    c.method("set_expand_margin_top", &StyleBoxTexture::set_expand_margin_of<SIDE_TOP>, {"size"});
    c.method("get_expand_margin_right", &StyleBoxTexture::expand_margin_of<SIDE_RIGHT>);
    c.method("set_expand_margin_right", &StyleBoxTexture::set_expand_margin_of<SIDE_RIGHT>, {"size"});
    c.method("get_expand_margin_bottom", &StyleBoxTexture::expand_margin_of<SIDE_BOTTOM>);
    c.method("set_expand_margin_bottom", &StyleBoxTexture::set_expand_margin_of<SIDE_BOTTOM>, {"size"});
    c.property("expand_margin_left", "get_expand_margin_left", "set_expand_margin_left").exported();
    c.property("expand_margin_top", "get_expand_margin_top", "set_expand_margin_top").exported();
    c.property("expand_margin_right", "get_expand_margin_right", "set_expand_margin_right").exported();
    c.property("expand_margin_bottom", "get_expand_margin_bottom", "set_expand_margin_bottom").exported();
}

}  // namespace engine
