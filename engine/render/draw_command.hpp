#pragma once

// The drawing commands a canvas item records in _draw, and the renderer's
// display list replays. They are plain values in the item's own coordinates:
// the painter applies the item's transform and colour.
//
// Adding a command (a style box, clipped text, ...) takes three steps and no
// change to the painter's structure:
//   1. a plain struct here, holding values and Refs only (no Cairo type);
//   2. its name in the DrawCommand variant below;
//   3. a `void paint_command(PaintContext&, const TheStruct&)` overload,
//      declared in engine/render/command_painters.hpp and defined in a source
//      under engine/render/ (see paint_basic_commands.cpp for the basic ones).
// The painter visits the variant and calls the overload (and an optional
// `bool is_finite_command(const TheStruct&)`, to skip non-finite values); a
// command without a painter is skipped with one error naming its type.

#include <cstdint>
#include <variant>

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/render/style_box_commands.hpp"
#include "engine/text/font.hpp"
#include "engine/text/horizontal_alignment.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// A width below 0 draws a hairline of one device pixel, whatever the scale.
struct DrawLineCommand {
    Vector2 from;
    Vector2 to;
    Color color;
    float width = -1.0f;
    bool antialiased = false;
};

struct DrawCircleCommand {
    Vector2 center;
    float radius = 0.0f;
    Color color;
    bool filled = true;
    float width = -1.0f;
    bool antialiased = false;
};

struct DrawRectCommand {
    Rect2 rect;
    Color color;
    bool filled = true;
    float width = -1.0f;
    bool antialiased = false;
};

// One line of text whose baseline starts at `position`; with a width of 0 or
// more the alignment places it within that width.
struct DrawStringCommand {
    Ref<Font> font;
    Vector2 position;
    String text;
    HorizontalAlignment alignment = HORIZONTAL_ALIGNMENT_LEFT;
    float width = -1.0f;
    std::int64_t font_size = Font::kDefaultSize;
    Color modulate{1.0f, 1.0f, 1.0f, 1.0f};
};

// A texture (or the `source` region of it, in texture pixels; an empty
// source means the whole texture) stretched or tiled over `rect`.
struct DrawTextureCommand {
    Ref<Texture2D> texture;
    Rect2 rect;
    Rect2 source;
    bool tile = false;
    Color modulate{1.0f, 1.0f, 1.0f, 1.0f};
    bool transpose = false;
};

using DrawCommand = std::variant<DrawLineCommand, DrawCircleCommand, DrawRectCommand,
                                 DrawStringCommand, DrawTextureCommand, DrawStyleBoxFlatCommand,
                                 DrawNinePatchCommand>;

}  // namespace engine
