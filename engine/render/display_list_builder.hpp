#pragma once

#include "engine/render/display_list.hpp"

namespace engine {

class Viewport;

// The display list of a viewport's current frame, at the viewport's size.
// Items are ordered by canvas layer number (the viewport's own canvas is
// layer 0 and comes before canvas layers of the same number), then by
// effective z-index, then in tree order (a parent before its children).
// Hidden items, items that never drew and nested viewports are left out.
DisplayList build_display_list(const Viewport& viewport);

}  // namespace engine
