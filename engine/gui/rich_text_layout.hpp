#pragma once

#include <cstdint>
#include <vector>

#include "engine/gui/rich_text_content.hpp"
#include "engine/object/ref.hpp"
#include "engine/text/font.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// What rich text is laid out with: a font per emphasis, the normal size,
// the colour of text without a [color] tag, the spacing and the wrap mode
// (AutowrapMode numbering). Fonts may be null: such text takes no room and
// draws nothing.
struct RichTextFonts {
    Ref<Font> regular;
    Ref<Font> bold;
    Ref<Font> italic;
    Ref<Font> bold_italic;
    std::int64_t font_size = Font::kDefaultSize;
    Color default_color{1.0f, 1.0f, 1.0f, 1.0f};
    float line_separation = 0.0f;
    float table_h_separation = 3.0f;
    float table_v_separation = 3.0f;
    std::int64_t autowrap_mode = 3;
};

// One run of text in one style placed by the layout; the baseline start is
// relative to the content's top-left corner.
struct RichTextPlacedRun {
    Ref<Font> font;
    std::int64_t font_size = Font::kDefaultSize;
    Vector2 baseline;
    float width = 0.0f;
    float ascent = 0.0f;
    String text;
    Color color;
    bool underline = false;
    bool strikethrough = false;
};

// The laid-out content: its runs in reading order, the size it takes (the
// widest line, the height of all lines) and its visual line count (a table
// counts its rows).
struct RichTextLayout {
    std::vector<RichTextPlacedRun> runs;
    Vector2 size;
    std::int64_t line_count = 0;
};

// Lays the content out at `width`: paragraphs wrap to it (unless the wrap
// mode is off or the width is not positive and finite) and take their
// [center]/[right] alignment within it. A table's columns fit their content:
// each is as wide as its widest cell when they all fit, otherwise the room
// is shared so no column gets less than its longest word. Every word is
// measured a bounded number of times, so long texts lay out in linear time.
RichTextLayout layout_rich_text(const RichTextBlock& content, const RichTextFonts& fonts, float width);

}  // namespace engine
