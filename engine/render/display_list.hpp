#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/draw_command.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"

namespace engine {

// One canvas item's recording, placed on the viewport: `transform` maps the
// item's coordinates to viewport pixels (its chain, then its layer's or the
// camera's canvas transform) and `modulate` tints everything it draws (the
// modulates down its chain times its self_modulate). `clip`, in viewport
// pixels, is where a control that clips its contents (a scroll container)
// lets the item draw; none when no such control is above it.
struct DisplayItem {
    Transform2D transform;
    Color modulate{1.0f, 1.0f, 1.0f, 1.0f};
    std::optional<Rect2> clip;
    std::shared_ptr<const std::vector<DrawCommand>> commands;
};

// What one frame shows, in painting order, free of scene objects: the
// painter needs nothing else, so a frame can be painted (or sent to another
// kind of output) after the tree has moved on.
struct DisplayList {
    std::int64_t width = 0;
    std::int64_t height = 0;
    Color clear_color{0.3f, 0.3f, 0.3f, 1.0f};
    std::vector<DisplayItem> items;
};

}  // namespace engine
