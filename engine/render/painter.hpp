#pragma once

#include "engine/image/image.hpp"
#include "engine/object/ref.hpp"
#include "engine/render/display_list.hpp"

namespace engine {

// Paints a display list with Cairo into a new RGBA8 image of the list's
// size, cleared to its clear colour. Items whose transform is not finite and
// commands with non-finite values are skipped. Null (with an error) when the
// list's size is empty or beyond the image limits.
Ref<Image> paint_display_list(const DisplayList& list);

}  // namespace engine
