#pragma once

#include "engine/image/png_codec.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

// Between Cairo's premultiplied, native-endian ARGB32 image surfaces and
// straight-alpha RGBA8 bytes: the SVG rasteriser and the painter share them.
Rgba8Pixels pixels_from_cairo_surface(cairo_surface_t* surface);
// A new ARGB32 surface holding the pixels (null for an empty image); the
// caller destroys it.
cairo_surface_t* cairo_surface_from_pixels(const Rgba8Pixels& pixels);

}  // namespace engine
