#pragma once

#include <cstdint>

#include "engine/object/ref.hpp"
#include "engine/text/font.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class CanvasItem;

// How one line of a control's text looks: the font and size, the colour and
// an optional outline. Buttons, fields and rich text share it so their text
// and outlines are drawn alike.
struct TextLineLook {
    Ref<Font> font;
    std::int64_t font_size = Font::kDefaultSize;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::int64_t outline_size = 0;
    Color outline_color{0.0f, 0.0f, 0.0f, 1.0f};
};

// Draws one line whose baseline starts at `baseline`, its outline (the text
// drawn around itself, half the outline size out) underneath. Called while
// the item draws; nothing without a font.
void draw_text_line(CanvasItem& item, const TextLineLook& look, Vector2 baseline, const String& text);

// The longest start of `text` made of whole characters that fits `width`.
String fit_text_to_width(const Font& font, std::int64_t font_size, const String& text, float width);

// The baseline's offset from the top of a `height` tall box that centres one
// line of the font vertically, on a whole pixel.
float centred_baseline(const Font& font, std::int64_t font_size, float height);

}  // namespace engine
