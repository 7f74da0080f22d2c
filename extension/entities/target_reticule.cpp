/*
 * Draws four L-shaped corner brackets as a square centred on the node's origin. The size comes
 * from set_from_bounds, or from the fields as they stand when _ready runs, and the colour from
 * show_with_color. Both of those calls only store values and queue a redraw; _draw later turns the
 * stored values into lines. pulse works on the node's scale instead and leaves the stored size
 * alone.
 */
#include "extension/entities/target_reticule.hpp"

#include "engine/scene/tween.hpp"

namespace vx {

void VxTargetReticule::_ready() {
    set_z_index(kZIndex);
    // Fields written before _ready count here, so a reticle configured first has its arm length
    // from its first draw.
    corner_length_ = diagonal_ * corner_ratio_;
    queue_redraw();
}

void VxTargetReticule::_draw() {
    const float h = diagonal_ * 0.5f;
    const float k = corner_length_;
    const engine::Color color = reticule_color_;
    const float w = line_width_;
    // Each bracket: its corner, then the horizontal arm, then the vertical
    // one, both pointing inward along the square's sides.
    struct Bracket {
        // Signs rather than lengths: times h they place the corner, and subtracting them times k
        // turns each arm back towards the centre. With a diagonal of 100 and an arm length of 25,
        // the first corner is (-50, -50) and its arms end at (-25, -50) and (-50, -25).
        float x;
        float y;
    };
    constexpr Bracket kCorners[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (const Bracket& corner : kCorners) {
        const engine::Vector2 at(corner.x * h, corner.y * h);
        draw_line(at, engine::Vector2(at.x - corner.x * k, at.y), color, w, true);
        draw_line(at, engine::Vector2(at.x, at.y - corner.y * k), color, w, true);
    }
}

void VxTargetReticule::set_from_bounds(engine::Rect2 bounds) {
    const float width = bounds.size.x;
    const float height = bounds.size.y;
    // Written as a comparison so a NaN width falls back to the height.
    const float side = width > height ? width : height;
    // A 100 by 40 rectangle gives 120, the longer side plus a fifth. The rectangle's position is
    // not used, so the brackets stay centred on the node.
    diagonal_ = side * 1.2f;
    corner_length_ = diagonal_ * corner_ratio_;
    queue_redraw();
}

void VxTargetReticule::show_with_color(engine::Color color) {
    reticule_color_ = color;
    set_visible(true);
    queue_redraw();
}

void VxTargetReticule::pulse(float duration) {
    engine::Ref<engine::Tween> tween = create_tween();
    if (!tween) return;
    const double half = static_cast<double>(duration) * 0.5;
    // The duration covers one grow and shrink, and two loops play it twice: pulse(0.5) runs for
    // one second and ends at scale 1.
    tween->set_loops(2);
    tween->tween_property(this, "scale", engine::Vector2(1.2f, 1.2f), half);
    tween->tween_property(this, "scale", engine::Vector2(1.0f, 1.0f), half);
}

void VxTargetReticule::_bind_methods(engine::ClassBuilder<VxTargetReticule>& c) {
    c.doc("Target reticle — corner bracket overlay drawn around targeted entity.");
    c.method("get_diagonal", &VxTargetReticule::get_diagonal);
    c.method("set_diagonal", &VxTargetReticule::set_diagonal, {"diagonal"});
    c.method("get_reticule_color", &VxTargetReticule::get_reticule_color);
    c.method("set_reticule_color", &VxTargetReticule::set_reticule_color, {"reticule_color"});
    c.method("get_line_width", &VxTargetReticule::get_line_width);
    c.method("set_line_width", &VxTargetReticule::set_line_width, {"line_width"});
    c.method("get_corner_ratio", &VxTargetReticule::get_corner_ratio);
    c.method("set_corner_ratio", &VxTargetReticule::set_corner_ratio, {"corner_ratio"});
    c.property("diagonal", "get_diagonal", "set_diagonal").exported();
    c.property("reticule_color", "get_reticule_color", "set_reticule_color").exported();
    c.property("line_width", "get_line_width", "set_line_width").exported();
    c.property("corner_ratio", "get_corner_ratio", "set_corner_ratio").exported();
    c.method("set_from_bounds", &VxTargetReticule::set_from_bounds, {"bounds"});
    c.method("show_with_color", &VxTargetReticule::show_with_color, {"color"});
    c.method("pulse", &VxTargetReticule::pulse, {"duration"});
    c.virtual_method("_ready", &VxTargetReticule::_ready);
    c.virtual_method("_draw", &VxTargetReticule::_draw);
}

}  // namespace vx
