#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "engine/render/draw_command.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/transform2d.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Image;

// What a command painter works with: the Cairo context, whose matrix is
// already the item's transform, and the item's colour. Surfaces made from
// texture images are kept for the whole frame, so an image drawn many
// times is converted once.
class PaintContext {
  public:
    PaintContext(cairo_t* cr, Color modulate) : cr_(cr), modulate_(modulate) {}
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    // The item's colour (modulate chain times self_modulate).
    Color modulate() const { return modulate_; }
    void set_item(Color modulate) { modulate_ = modulate; }

    // A Cairo surface of `image`'s pixels multiplied by `tint` (borrowed:
    // the context destroys it); null for an empty image.
    cairo_surface_t* surface_for(const Image& image, Color tint);

  private:
    cairo_t* cr_;
    Color modulate_;
    // By image and the tint's bits. The display list holds the textures,
    // and so their images, until the frame is painted.
    using SurfaceKey =
        std::tuple<const Image*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
    std::map<SurfaceKey, cairo_surface_t*> surfaces_;
};

// One painter per command struct of DrawCommand. Each receives the command
// in the item's coordinates and paints it through `context`; commands with
// non-finite values are never passed in (see is_finite_command).
void paint_command(PaintContext& context, const DrawLineCommand& command);
void paint_command(PaintContext& context, const DrawCircleCommand& command);
void paint_command(PaintContext& context, const DrawRectCommand& command);
void paint_command(PaintContext& context, const DrawStringCommand& command);
void paint_command(PaintContext& context, const DrawTextureCommand& command);
void paint_command(PaintContext& context, const DrawStyleBoxFlatCommand& command);
void paint_command(PaintContext& context, const DrawNinePatchCommand& command);

// Whether every coordinate, size and colour of a command is finite; the
// painter skips the others, so NaN or infinity from game code cannot reach
// Cairo.
bool is_finite_command(const DrawLineCommand& command);
bool is_finite_command(const DrawCircleCommand& command);
bool is_finite_command(const DrawRectCommand& command);
bool is_finite_command(const DrawStringCommand& command);
bool is_finite_command(const DrawTextureCommand& command);
bool is_finite_command(const DrawStyleBoxFlatCommand& command);
bool is_finite_command(const DrawNinePatchCommand& command);

// Small checks shared by the command painters.
bool is_finite(float value);
bool is_finite(Vector2 value);
bool is_finite(const Rect2& value);
bool is_finite(const Color& value);
bool is_finite(const Transform2D& value);
// Sets the Cairo source colour, clamped to 0..1.
void set_source_color(cairo_t* cr, Color color);
// The line width to stroke with: `width` in the item's units, or one device
// pixel for a width below 0.
double stroke_width(cairo_t* cr, float width);

}  // namespace engine
