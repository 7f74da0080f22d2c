/*
 * Holds the look of a filled, bordered, rounded rectangle and turns it into a single draw command.
 * The setters clamp what they store and report a bad side or corner without changing anything. At
 * draw time the rectangle is grown by the expand margins, then borders and radii are scaled to fit
 * it. That fitting works on copies, so one style can be drawn into rectangles of different sizes.
 * Border widths also reach layout, as the margin StyleBox uses for sides with no content margin
 * set.
 */
#include "engine/theme/style_box_flat.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/render/style_box_commands.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {

namespace {

// Relies on the corner constants running without gaps from top left to bottom left; a corner that
// passes is used as an index into corner_radius_.
bool valid_corner(std::int64_t corner) {
    return corner >= CORNER_TOP_LEFT && corner <= CORNER_BOTTOM_LEFT;
}

// Widths and radii beyond this are no longer a look but a mistake; keeping
// them bounded keeps the painter's arithmetic finite.
constexpr std::int64_t kMaxPixels = 1 << 16;

// Out-of-range values are pulled in without an error: -3 becomes 0 and 100000 becomes 65536.
std::int64_t clamp_pixels(std::int64_t value) { return std::clamp<std::int64_t>(value, 0, kMaxPixels); }

// Gives the checked accessors one message form, for example "StyleBoxFlat::get_border_width: side
// 7 is out of range".
void range_error(const char* method, const char* what, std::int64_t value) {
    push_error(std::string("StyleBoxFlat::") + method + ": " + what + " " + std::to_string(value) +
               " is out of range");
}

}  // namespace

// An invalid side returns 0, which is also an ordinary width, so only the reported error shows the
// difference.
std::int64_t StyleBoxFlat::get_border_width(std::int64_t side) const {
    if (!is_valid_side(side)) {
        range_error("get_border_width", "side", side);
        return 0;
    }
    return border_width_[static_cast<std::size_t>(side)];
}

void StyleBoxFlat::set_border_width(std::int64_t side, std::int64_t width) {
    if (!is_valid_side(side)) {
        range_error("set_border_width", "side", side);
        return;
    }
    // The side must be checked before this cast, since a negative one would turn into a huge
    // index.
    border_width_[static_cast<std::size_t>(side)] = clamp_pixels(width);
}

// Writes all four sides at once; with no side argument there is nothing to report.
void StyleBoxFlat::set_border_width_all(std::int64_t width) { border_width_.fill(clamp_pixels(width)); }

// One side without a border is enough to make this 0: widths 2, 2, 0 and 2 give 0.
std::int64_t StyleBoxFlat::get_border_width_min() const {
    return *std::min_element(border_width_.begin(), border_width_.end());
}

std::int64_t StyleBoxFlat::get_corner_radius(std::int64_t corner) const {
    if (!valid_corner(corner)) {
        range_error("get_corner_radius", "corner", corner);
        return 0;
    }
    return corner_radius_[static_cast<std::size_t>(corner)];
}

void StyleBoxFlat::set_corner_radius(std::int64_t corner, std::int64_t radius) {
    if (!valid_corner(corner)) {
        range_error("set_corner_radius", "corner", corner);
        return;
    }
    // Stored as asked, even when it is too large for the rectangle; draw does the fitting, because
    // only there is the size known.
    corner_radius_[static_cast<std::size_t>(corner)] = clamp_pixels(radius);
}

void StyleBoxFlat::set_corner_radius_all(std::int64_t radius) { corner_radius_.fill(clamp_pixels(radius)); }

float StyleBoxFlat::get_expand_margin(std::int64_t side) const {
    if (!is_valid_side(side)) {
        range_error("get_expand_margin", "side", side);
        return 0.0f;
    }
    return expand_margin_[static_cast<std::size_t>(side)];
}

void StyleBoxFlat::set_expand_margin(std::int64_t side, float size) {
    if (!is_valid_side(side)) {
        range_error("set_expand_margin", "side", side);
        return;
    }
    // Comparisons with NaN are false, so clamp alone could not be relied on to catch it;
    // non-finite sizes become 0 instead. A negative size also becomes 0, since these margins have
    // no "unset" state like the content margins.
    expand_margin_[static_cast<std::size_t>(side)] =
        std::isfinite(size) ? std::clamp(size, 0.0f, static_cast<float>(kMaxPixels)) : 0.0f;
}

void StyleBoxFlat::set_expand_margin_all(float size) {
    // Goes through the single-side setter, so the finite test and the clamp apply to each side.
    for (std::int64_t side = SIDE_LEFT; side <= SIDE_BOTTOM; ++side) set_expand_margin(side, size);
}

// Called from StyleBox::get_margin, which has already checked the side, so the index is not
// checked again. A border of 2 thus keeps content 2 pixels in, unless a content margin is set.
float StyleBoxFlat::get_style_margin(std::int64_t side) const {
    return static_cast<float>(border_width_[static_cast<std::size_t>(side)]);
}

void StyleBoxFlat::draw(CanvasItem& item, Rect2 rect) const {
    DrawStyleBoxFlatCommand command;
    // Expand margins push the painted box outwards: x 10 and width 100 with 5 on the left and 3 on
    // the right give x 5 and width 108. Layout does not see this, as get_margin ignores them.
    command.rect = Rect2(rect.position.x - expand_margin_[SIDE_LEFT],
                         rect.position.y - expand_margin_[SIDE_TOP],
                         rect.size.x + expand_margin_[SIDE_LEFT] + expand_margin_[SIDE_RIGHT],
                         rect.size.y + expand_margin_[SIDE_TOP] + expand_margin_[SIDE_BOTTOM]);
    // Negating the comparison also catches a NaN size, which "<= 0" would let through. Past this
    // point w and h are above 0, so a sum that exceeds either of them is a usable divisor in the
    // fitting below.
    if (!(command.rect.size.x > 0.0f && command.rect.size.y > 0.0f)) return;
    command.bg_color = bg_color_;
    command.draw_center = draw_center_;
    command.border_color = border_color_;
    command.antialiased = anti_aliased_;
    // Borders wider than the rectangle meet in the middle instead of
    // overlapping.
    const float w = command.rect.size.x;
    const float h = command.rect.size.y;
    // Shrinks two opposite borders by one factor, which keeps their proportion: 30 and 10 in a
    // room of 20 are scaled by 20 / 40 = 0.5 to 15 and 5. Borders that fit keep a factor of 1.
    auto fit = [](float a, float b, float room, std::array<float, 4>& out, std::size_t ia,
                  std::size_t ib) {
        const float scale = a + b > room ? room / (a + b) : 1.0f;
        out[ia] = a * scale;
        out[ib] = b * scale;
    };
    // Left and right compete for the width, top and bottom for the height. Each pair has its own
    // factor, so a narrow box can thin its side borders and leave the other two alone.
    fit(static_cast<float>(border_width_[SIDE_LEFT]), static_cast<float>(border_width_[SIDE_RIGHT]), w,
        command.border_width, SIDE_LEFT, SIDE_RIGHT);
    fit(static_cast<float>(border_width_[SIDE_TOP]), static_cast<float>(border_width_[SIDE_BOTTOM]), h,
        command.border_width, SIDE_TOP, SIDE_BOTTOM);
    // Radii that do not fit along a side shrink together, as the real
    // engine's do, so the corners stay round instead of overlapping.
    std::array<float, 4> r{};
    // A float copy, so corner_radius_ keeps the requested radii for the next draw.
    for (std::size_t i = 0; i < 4; ++i) r[i] = static_cast<float>(corner_radius_[i]);
    float scale = 1.0f;
    // Lowers the shared factor if two corners on one side do not fit: 20 and 20 along a side of 30
    // need 30 / 40 = 0.75. Taking the minimum makes the tightest side decide, whatever the order
    // of the calls.
    auto limit = [&](float a, float b, float room) {
        if (a + b > room && a + b > 0.0f) scale = std::min(scale, room / (a + b));
    };
    // Every corner touches two sides, so all four sides are measured before any radius is scaled.
    // In a box 100 wide and 20 high with radii of 20, the top and bottom fit but the left and
    // right need 20 / 40 = 0.5, so all corners become 10.
    limit(r[CORNER_TOP_LEFT], r[CORNER_TOP_RIGHT], w);
    limit(r[CORNER_BOTTOM_LEFT], r[CORNER_BOTTOM_RIGHT], w);
    limit(r[CORNER_TOP_LEFT], r[CORNER_BOTTOM_LEFT], h);
    limit(r[CORNER_TOP_RIGHT], r[CORNER_BOTTOM_RIGHT], h);
    for (std::size_t i = 0; i < 4; ++i) command.corner_radius[i] = r[i] * scale;
    item.draw_command(command);
}

// Exposes the style by name. Each property is tied to its getter and setter through the strings
// they were bound with, so renaming a bound method means changing its property line too.
void StyleBoxFlat::_bind_methods(ClassBuilder<StyleBoxFlat>& c) {
    c.doc("A style of a filled rectangle with borders and rounded corners.");
    c.method("get_bg_color", &StyleBoxFlat::get_bg_color);
    c.method("set_bg_color", &StyleBoxFlat::set_bg_color, {"color"});
    c.property("bg_color", "get_bg_color", "set_bg_color").exported();
    c.method("is_draw_center_enabled", &StyleBoxFlat::is_draw_center_enabled);
    c.method("set_draw_center", &StyleBoxFlat::set_draw_center, {"draw_center"});
    c.property("draw_center", "is_draw_center_enabled", "set_draw_center").exported();
    c.method("get_border_color", &StyleBoxFlat::get_border_color);
    c.method("set_border_color", &StyleBoxFlat::set_border_color, {"color"});
    c.property("border_color", "get_border_color", "set_border_color").exported();
    c.method("is_anti_aliased", &StyleBoxFlat::is_anti_aliased);
    c.method("set_anti_aliased", &StyleBoxFlat::set_anti_aliased, {"anti_aliased"});
    // The property is spelled anti_aliasing, unlike its accessors, which say anti_aliased.
    c.property("anti_aliasing", "is_anti_aliased", "set_anti_aliased").exported();

    // The argument called "margin" in these side methods is a side index, checked in the method
    // itself, not a distance.
    c.method("get_border_width", &StyleBoxFlat::get_border_width, {"margin"});
    c.method("set_border_width", &StyleBoxFlat::set_border_width, {"margin", "width"});
    c.method("set_border_width_all", &StyleBoxFlat::set_border_width_all, {"width"});
    c.method("get_border_width_min", &StyleBoxFlat::get_border_width_min);
    c.method("get_corner_radius", &StyleBoxFlat::get_corner_radius, {"corner"});
    c.method("set_corner_radius", &StyleBoxFlat::set_corner_radius, {"corner", "radius"});
    c.method("set_corner_radius_all", &StyleBoxFlat::set_corner_radius_all, {"radius"});
    c.method("get_expand_margin", &StyleBoxFlat::get_expand_margin, {"margin"});
    c.method("set_expand_margin", &StyleBoxFlat::set_expand_margin, {"margin", "size"});
    c.method("set_expand_margin_all", &StyleBoxFlat::set_expand_margin_all, {"size"});

    // One property per side and corner, as scene and resource files name them.
    c.method("get_border_width_left", &StyleBoxFlat::border_width_of<SIDE_LEFT>);
    // The template argument fixes the side at compile time, which gives every side an accessor
    // pair without an index, the shape a property needs.
    c.method("set_border_width_left", &StyleBoxFlat::set_border_width_of<SIDE_LEFT>, {"width"});
    c.method("get_border_width_top", &StyleBoxFlat::border_width_of<SIDE_TOP>);
    c.method("set_border_width_top", &StyleBoxFlat::set_border_width_of<SIDE_TOP>, {"width"});
    c.method("get_border_width_right", &StyleBoxFlat::border_width_of<SIDE_RIGHT>);
    c.method("set_border_width_right", &StyleBoxFlat::set_border_width_of<SIDE_RIGHT>, {"width"});
    c.method("get_border_width_bottom", &StyleBoxFlat::border_width_of<SIDE_BOTTOM>);
    c.method("set_border_width_bottom", &StyleBoxFlat::set_border_width_of<SIDE_BOTTOM>, {"width"});
    c.property("border_width_left", "get_border_width_left", "set_border_width_left").exported();
    c.property("border_width_top", "get_border_width_top", "set_border_width_top").exported();
    c.property("border_width_right", "get_border_width_right", "set_border_width_right").exported();
    c.property("border_width_bottom", "get_border_width_bottom", "set_border_width_bottom").exported();

    // The same pattern for corners, going clockwise from the top left.
    c.method("get_corner_radius_top_left", &StyleBoxFlat::corner_radius_of<CORNER_TOP_LEFT>);
    c.method("set_corner_radius_top_left", &StyleBoxFlat::set_corner_radius_of<CORNER_TOP_LEFT>, {"radius"});
    c.method("get_corner_radius_top_right", &StyleBoxFlat::corner_radius_of<CORNER_TOP_RIGHT>);
    c.method("set_corner_radius_top_right", &StyleBoxFlat::set_corner_radius_of<CORNER_TOP_RIGHT>, {"radius"});
    c.method("get_corner_radius_bottom_right", &StyleBoxFlat::corner_radius_of<CORNER_BOTTOM_RIGHT>);
    c.method("set_corner_radius_bottom_right", &StyleBoxFlat::set_corner_radius_of<CORNER_BOTTOM_RIGHT>, {"radius"});
    c.method("get_corner_radius_bottom_left", &StyleBoxFlat::corner_radius_of<CORNER_BOTTOM_LEFT>);
    c.method("set_corner_radius_bottom_left", &StyleBoxFlat::set_corner_radius_of<CORNER_BOTTOM_LEFT>, {"radius"});
    c.property("corner_radius_top_left", "get_corner_radius_top_left", "set_corner_radius_top_left").exported();
    c.property("corner_radius_top_right", "get_corner_radius_top_right", "set_corner_radius_top_right").exported();
    c.property("corner_radius_bottom_right", "get_corner_radius_bottom_right", "set_corner_radius_bottom_right").exported();
    c.property("corner_radius_bottom_left", "get_corner_radius_bottom_left", "set_corner_radius_bottom_left").exported();

    // Expand margins are floats, unlike the whole-pixel widths and radii above. They change only
    // the painted box, so setting them leaves the minimum size as it was.
    c.method("get_expand_margin_left", &StyleBoxFlat::expand_margin_of<SIDE_LEFT>);
    c.method("set_expand_margin_left", &StyleBoxFlat::set_expand_margin_of<SIDE_LEFT>, {"size"});
    c.method("get_expand_margin_top", &StyleBoxFlat::expand_margin_of<SIDE_TOP>);
    c.method("set_expand_margin_top", &StyleBoxFlat::set_expand_margin_of<SIDE_TOP>, {"size"});
    c.method("get_expand_margin_right", &StyleBoxFlat::expand_margin_of<SIDE_RIGHT>);
    c.method("set_expand_margin_right", &StyleBoxFlat::set_expand_margin_of<SIDE_RIGHT>, {"size"});
    c.method("get_expand_margin_bottom", &StyleBoxFlat::expand_margin_of<SIDE_BOTTOM>);
    c.method("set_expand_margin_bottom", &StyleBoxFlat::set_expand_margin_of<SIDE_BOTTOM>, {"size"});
    c.property("expand_margin_left", "get_expand_margin_left", "set_expand_margin_left").exported();
    c.property("expand_margin_top", "get_expand_margin_top", "set_expand_margin_top").exported();
    c.property("expand_margin_right", "get_expand_margin_right", "set_expand_margin_right").exported();
    c.property("expand_margin_bottom", "get_expand_margin_bottom", "set_expand_margin_bottom").exported();
}

}  // namespace engine
