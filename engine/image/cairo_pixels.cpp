/*
 * Converts pixels in both directions between Cairo surfaces and tightly packed RGBA bytes. Reading
 * divides the colour by alpha and writing multiplies it back, both rounding to nearest, so
 * translucent colours can shift slightly on a round trip. Rows are stepped by Cairo's stride,
 * which may be wider than the pixels in it.
 */
#include "engine/image/cairo_pixels.hpp"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace engine {

Rgba8Pixels pixels_from_cairo_surface(cairo_surface_t* surface) {
    Rgba8Pixels out;
    // A missing surface or another pixel format gives an empty result.
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return out;
    // Pending drawing must reach memory before the bytes are read directly.
    cairo_surface_flush(surface);
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out.bytes.resize(static_cast<std::size_t>(out.width * out.height * 4));
    for (std::int64_t y = 0; y < out.height; ++y) {
        const unsigned char* row = data + y * stride;
        for (std::int64_t x = 0; x < out.width; ++x) {
            std::uint32_t argb = 0;
            // Read as one native 32-bit word, so the shifts below hold on either byte order.
            std::memcpy(&argb, row + x * 4, 4);
            const std::uint32_t a = argb >> 24;
            std::uint32_t r = (argb >> 16) & 0xFF;
            std::uint32_t g = (argb >> 8) & 0xFF;
            std::uint32_t b = argb & 0xFF;
            // Alpha 0 would divide by zero and 255 changes nothing. Otherwise, with alpha 128 a
            // stored 64 becomes (64 * 255 + 64) / 128 = 128.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* px = out.bytes.data() + (y * out.width + x) * 4;
            px[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            px[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            px[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            px[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

cairo_surface_t* cairo_surface_from_pixels(const Rgba8Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    // Cairo reports failure through an error surface rather than null, and that surface is still
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (std::int64_t y = 0; y < pixels.height; ++y) {
        unsigned char* row = data + y * stride;
        for (std::int64_t x = 0; x < pixels.width; ++x) {
            const std::uint8_t* px = pixels.bytes.data() + (y * pixels.width + x) * 4;
            const std::uint32_t a = px[3];
            // Adding 127 rounds to nearest: 128 at alpha 128 gives 16511 / 255 = 64.
            const std::uint32_t r = (px[0] * a + 127) / 255;
            const std::uint32_t g = (px[1] * a + 127) / 255;
            const std::uint32_t b = (px[2] * a + 127) / 255;
            const std::uint32_t argb = (a << 24) | (r << 16) | (g << 8) | b;
            std::memcpy(row + x * 4, &argb, 4);
        }
    }
    // Tells Cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace engine
