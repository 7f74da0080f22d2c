/*
 * Renders a display list in one pass: it checks the size, clears a Cairo surface, then walks the
 * items and their commands and copies the result into an image. One PaintContext serves the whole
 * frame, so its cached surfaces are shared between items, while the modulate is set anew for each
 * painted item. The painter for a command is picked at compile time by overload, so adding a
 * command type means declaring a paint_command for it and, if its values need checking, an
 * is_finite_command.
 */
#include "engine/render/painter.hpp"

#include <cairo.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "engine/image/cairo_pixels.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/render/command_painters.hpp"

namespace engine {

namespace {

// A command whose painter is not declared in command_painters.hpp is
// reported once and skipped, so a half-added command shows up in the log
// instead of stopping the build of everything else.
[[maybe_unused]] void report_missing_painter(const char* type_name) {
    // Shared by all calls in the process, hence the lock; insert reports true just the first time
    // a name is seen.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(type_name).second) {
        push_error(std::string("Renderer: no painter for the draw command type ") + type_name);
    }
}

}  // namespace

Ref<Image> paint_display_list(const DisplayList& list) {
    std::string why;
    if (!Image::check_size(list.width, list.height, why)) {
        push_error("Renderer: cannot paint a " + std::to_string(list.width) + " x " +
                   std::to_string(list.height) + " frame: " + why);
        return {};
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(list.width),
                                   static_cast<int>(list.height)),
        &cairo_surface_destroy);
    // Cairo returns a surface in an error state instead of null, so the status must be tested.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        push_error("Renderer: no memory for the frame");
        return {};
    }
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          &cairo_destroy);
    // SOURCE stores the clear colour as it is, alpha included; OVER must come back afterwards so
    // that translucent commands blend.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    set_source_color(cr.get(), list.clear_color);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);

    {
        PaintContext context(cr.get(), Color(1.0f, 1.0f, 1.0f, 1.0f));
        for (const DisplayItem& item : list.items) {
            if (!item.commands || !is_finite(item.transform) || !is_finite(item.modulate)) continue;
            cairo_matrix_t matrix;
            cairo_matrix_init(&matrix, item.transform.x.x, item.transform.x.y, item.transform.y.x,
                              item.transform.y.y, item.transform.origin.x,
                              item.transform.origin.y);
            // A collapsed transform (scale 0) shows nothing and cannot be inverted.
            if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) continue;
            // The test above inverted the matrix in place, so a second inversion brings it back: a
            // scale of 2 became 0.5 and is 2 again.
            cairo_matrix_invert(&matrix);
            if (item.clip && (item.clip->size.x <= 0.0f || item.clip->size.y <= 0.0f)) continue;
            if (item.clip) {
                // The item's matrix is not set yet, so the clip rectangle is in frame coordinates
                // and does not turn or scale with the item. The matching restore after the
                // commands lifts it.
                cairo_save(cr.get());
                cairo_rectangle(cr.get(), item.clip->position.x, item.clip->position.y,
                                item.clip->size.x, item.clip->size.y);
                cairo_clip(cr.get());
            }
            context.set_item(item.modulate);
            for (const DrawCommand& command : *item.commands) {
                std::visit(
                    [&](const auto& c) {
                        using Command = std::decay_t<decltype(c)>;
                        if constexpr (requires { paint_command(context, c); }) {
                            if constexpr (requires { is_finite_command(c); }) {
                                // Leaves the visitor alone, so the item's next command is still
                                // painted.
                                if (!is_finite_command(c)) return;
                            }
                            // Confines the matrix and whatever state the painter changes to this
                            // one command.
                            cairo_save(cr.get());
                            cairo_set_matrix(cr.get(), &matrix);
                            paint_command(context, c);
                            cairo_restore(cr.get());
                        } else {
                            report_missing_painter(typeid(Command).name());
                        }
                    },
                    command);
            }
            if (item.clip) cairo_restore(cr.get());
        }
    }
    cr.reset();
    Rgba8Pixels pixels = pixels_from_cairo_surface(surface.get());
    Ref<Image> image = Image::create_from_data(pixels.width, pixels.height, false,
                                               Image::FORMAT_RGBA8, pixels.bytes);
    return image;
}

}  // namespace engine
