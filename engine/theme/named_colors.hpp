#pragma once

#include <optional>
#include <string_view>

#include "engine/variant/color.hpp"

namespace engine {

// The engine's named colours (the X11 set, so "gray" is 0.745 and "green"
// is full green; the web variants are "web_gray", "web_green", ...). Case,
// spaces, underscores, hyphens, dots and apostrophes in the name are
// ignored: "Dark Green", "dark_green" and "DARKGREEN" are one colour.
std::optional<Color> find_named_color(std::string_view name);

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (the "#" optional), or a named
// colour; nothing for anything else.
std::optional<Color> parse_color_text(std::string_view text);

}  // namespace engine
