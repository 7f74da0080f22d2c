#pragma once

// Drawing commands of the GUI's style boxes: a flat panel (fill, borders,
// rounded corners) and a nine-patch texture. Values only; the style boxes
// fill them in and the painter draws them in the item's coordinates.

#include <array>
#include <cstdint>

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/rect2.hpp"

namespace engine {

// A filled and/or bordered rectangle. Borders lie inside `rect`, indexed by
// Side; corner radii are indexed by Corner and already fit the rectangle.
struct DrawStyleBoxFlatCommand {
    Rect2 rect;
    Color bg_color;
    bool draw_center = true;
    Color border_color;
    std::array<float, 4> border_width{};
    std::array<float, 4> corner_radius{};
    bool antialiased = true;
};

// How a nine-patch stretches the middle of an edge along one axis: the
// engine's AxisStretchMode numbering.
enum NinePatchAxisMode : std::int64_t {
    NINE_PATCH_STRETCH = 0,
    NINE_PATCH_TILE = 1,
    NINE_PATCH_TILE_FIT = 2,
};

// The `source` region of a texture cut into nine parts by `margin` (texture
// pixels, indexed by Side): corners drawn at their size, edges and centre
// stretched or tiled over `rect`.
struct DrawNinePatchCommand {
    Ref<Texture2D> texture;
    Rect2 rect;
    Rect2 source;
    std::array<float, 4> margin{};
    NinePatchAxisMode axis_x = NINE_PATCH_STRETCH;
    NinePatchAxisMode axis_y = NINE_PATCH_STRETCH;
    bool draw_center = true;
    Color modulate{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
