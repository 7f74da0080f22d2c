#pragma once

#include <string>
#include <string_view>

#include "engine/image/png_codec.hpp"

namespace engine {

// Whether `bytes` look like SVG text: markup starting with an XML
// declaration, a comment or the svg element, and naming an svg element.
bool looks_like_svg(std::string_view bytes);
// Rasterises SVG text at `scale` into straight-alpha RGBA8 pixels. The
// document may refer to no other file (no base location is given, so
// external references do not resolve). Its size times the scale is checked
// against the image limits before anything is drawn.
bool rasterize_svg(std::string_view svg, float scale, Rgba8Pixels& out, std::string& error);

}  // namespace engine
