/*
 * Draws SVG text into RGBA8 pixels with librsvg and cairo. rasterize_svg() goes from cheap tests
 * to costly ones: scale, text length and opening markup first, then parsing, then the scaled size,
 * and only then is a surface made and drawn on. Each failure fills `error` and returns false with
 * `out` untouched. The GLib and cairo objects sit in unique_ptrs, so the early returns release
 * them.
 */
#include "engine/image/svg_rasterizer.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "engine/image/cairo_pixels.hpp"
#include "engine/image/image.hpp"

namespace engine {

namespace {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Takes ownership of `error` and frees it, so the text is copied first and the caller must not use
// the pointer again. A null error gives the fallback.
std::string take_message(GError* error, const char* fallback) {
    std::string message = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return message;
}

// The document's size in pixels: its width and height, or its viewBox when
// those are relative.
bool intrinsic_size(RsvgHandle* handle, double& width, double& height) {
    // Fails for sizes such as width="100%", which have no pixel value on their own. With
    // viewBox="0 0 24 24" the code below then gives 24 x 24; with no viewBox there is no size at
    // all.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return true;
    gboolean has_width = FALSE;
    gboolean has_height = FALSE;
    gboolean has_viewbox = FALSE;
    RsvgLength w;
    RsvgLength h;
    RsvgRectangle viewbox;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox,
                                         &viewbox);
    if (!has_viewbox) return false;
    width = viewbox.width;
    height = viewbox.height;
    return true;
}

}  // namespace

// Skips a UTF-8 byte order mark and then white space, and tests what follows. The opening alone is
// not enough, since "<?xml" starts any XML file, so "<svg" must also occur somewhere after it.
bool looks_like_svg(std::string_view bytes) {
    std::size_t start = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) start = 3;
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' ||
                                    bytes[start] == '\r' || bytes[start] == '\n')) {
        ++start;
    }
    const std::string_view rest = bytes.substr(start);
    if (!(rest.starts_with("<?xml") || rest.starts_with("<svg") || rest.starts_with("<!--") ||
          rest.starts_with("<!DOCTYPE svg"))) {
        return false;
    }
    return rest.find("<svg") != std::string_view::npos;
}

bool rasterize_svg(std::string_view svg, float scale, Rgba8Pixels& out, std::string& error) {
    if (!std::isfinite(scale) || scale <= 0.0f) {
        error = "the scale must be a positive number";
        return false;
    }
    if (static_cast<std::int64_t>(svg.size()) > Image::kMaxFileBytes) {
        error = "the SVG is larger than 64 MiB";
        return false;
    }
    if (!looks_like_svg(svg)) {
        error = "not SVG markup";
        return false;
    }
    // The stream borrows the text without copying it (the null is the free function), so `svg`
    // must stay alive while the stream is read.
    std::unique_ptr<GInputStream, GObjectUnref> stream(
        g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr));
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_stream_sync(
        stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror));
    if (!handle) {
        error = "the SVG cannot be parsed: " + take_message(gerror, "unknown error");
        return false;
    }
    double width = 0.0;
    double height = 0.0;
    if (!intrinsic_size(handle.get(), width, height) || !std::isfinite(width) ||
        !std::isfinite(height) || width <= 0.0 || height <= 0.0) {
        error = "the SVG has no usable size";
        return false;
    }
    // Rounded up so that a partly covered last column or row is kept: 24.5 wide at scale 1.5 is
    // 36.75, which takes 37 pixels.
    const double scaled_w = std::ceil(width * scale);
    const double scaled_h = std::ceil(height * scale);
    // Compared as doubles before the casts, because converting a double too large for int64 is
    // undefined. check_size() then applies the remaining limits, such as the total: 8192 x 8192
    // passes here but is over 16,777,216 pixels.
    if (scaled_w > static_cast<double>(Image::kMaxSide) ||
        scaled_h > static_cast<double>(Image::kMaxSide)) {
        error = "the SVG at this scale is over " + std::to_string(Image::kMaxSide) +
                " pixels a side";
        return false;
    }
    const auto w = static_cast<std::int64_t>(scaled_w);
    const auto h = static_cast<std::int64_t>(scaled_h);
    std::string why;
    if (!Image::check_size(w, h, why)) {
        error = "the SVG at this scale is " + std::to_string(w) + " x " + std::to_string(h) + ": " +
                why;
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h)));
    // cairo returns an error surface rather than null when it cannot allocate, so the status has
    // to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "no memory for the SVG's pixels";
        return false;
    }
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    // The viewport keeps the unrounded size, so the drawing is scaled by `scale` and not stretched
    // to fill the rounded-up surface.
    const RsvgRectangle viewport{0.0, 0.0, width * scale, height * scale};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
        error = "the SVG cannot be drawn: " + take_message(gerror, "unknown error");
        return false;
    }
    // Drawing must be finished and flushed before the surface's memory is read. ARGB32 holds
    // premultiplied colour in native-endian words, so its bytes cannot serve as Rgba8Pixels
    // without conversion.
    cr.reset();
    cairo_surface_flush(surface.get());
    out = pixels_from_cairo_surface(surface.get());
    return true;
}

}  // namespace engine
