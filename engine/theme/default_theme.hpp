#pragma once

#include "engine/object/ref.hpp"
#include "engine/theme/theme.hpp"

namespace engine {

// The engine's own theme, built once from the tables in default_theme.cpp:
// the item names and defaults the controls read (font size 16, white label
// text, separations 4, container margins 0) and the stand-in's own look of
// buttons, line edits, panels and progress bars. Controls fall back to it
// after their overrides.
const Ref<Theme>& get_default_theme();

// What a lookup gives when no theme names the item: the fallback font and
// size, and an empty style.
Ref<Font> theme_fallback_font();
std::int64_t theme_fallback_font_size();
const Ref<StyleBox>& theme_fallback_stylebox();

}  // namespace engine
