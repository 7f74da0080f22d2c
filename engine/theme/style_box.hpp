#pragma once

#include <array>
#include <cstdint>

#include "engine/resource/resource.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/side.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class CanvasItem;

// How a control's background, frame or highlight is drawn into a rectangle,
// and how far its content keeps from each edge. Each side's content margin
// is either set (0 or more) or -1, which means "the style's own": the border
// width of a flat style, the texture margin of a textured one, 0 for the
// rest. Containers and labels read the margins; the control draws the style
// in its _draw.
class StyleBox : public Resource {
    VX_CLASS(StyleBox, Resource)

  public:
    // The content margin as set on `side` (-1 when unset).
    float get_content_margin(std::int64_t side) const;
    // Negative or non-finite values unset the margin.
    void set_content_margin(std::int64_t side, float offset);
    void set_content_margin_all(float offset);
    // The margin content keeps on `side`: the set content margin, else the
    // style's own.
    float get_margin(std::int64_t side) const;
    // The sum of the margins on each axis.
    Vector2 get_minimum_size() const;
    // The content rectangle inside `rect`.
    Rect2 get_content_rect(Rect2 rect) const;
    // Records the style into `item`'s drawing; call from the item's _draw.
    virtual void draw(CanvasItem& item, Rect2 rect) const;

    // Per-side accessors of the registered properties.
    float get_content_margin_left() const { return content_margin_[SIDE_LEFT]; }
    void set_content_margin_left(float v) { set_content_margin(SIDE_LEFT, v); }
    float get_content_margin_top() const { return content_margin_[SIDE_TOP]; }
    void set_content_margin_top(float v) { set_content_margin(SIDE_TOP, v); }
    float get_content_margin_right() const { return content_margin_[SIDE_RIGHT]; }
    void set_content_margin_right(float v) { set_content_margin(SIDE_RIGHT, v); }
    float get_content_margin_bottom() const { return content_margin_[SIDE_BOTTOM]; }
    void set_content_margin_bottom(float v) { set_content_margin(SIDE_BOTTOM, v); }

    static void _bind_methods(ClassBuilder<StyleBox>& c);

  protected:
    // The margin the style itself needs on `side` (a border, a frame).
    virtual float get_style_margin(std::int64_t /*side*/) const { return 0.0f; }

  private:
    std::array<float, 4> content_margin_{-1.0f, -1.0f, -1.0f, -1.0f};
};

// Whether `side` names one of the four sides; other values are reported by
// the caller as a range error.
bool is_valid_side(std::int64_t side);

}  // namespace engine
