/*
 * Turns images into Cairo surfaces for the painters and keeps them by image address and tint, so
 * repeated draws convert the pixels once. The returned pointer is borrowed: the context destroys
 * its stored surfaces when it dies. Null means an empty image, a format other than RGBA8 or a
 * failed conversion, which is not stored.
 */
#include <cairo.h>

#include <bit>
#include <cstring>

#include "engine/image/cairo_pixels.hpp"
#include "engine/image/image.hpp"
#include "engine/render/command_painters.hpp"

namespace engine {

namespace {

std::uint8_t tint_channel(std::uint8_t value, float factor) {
    const float scaled = static_cast<float>(value) * factor;
    // The negated test also sends NaN to 0, and both limits precede the cast, since converting an
    // out-of-range float is undefined; 101 * 0.5 = 50.5 becomes 51.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled + 0.5f);
}

}  // namespace

PaintContext::~PaintContext() {
    for (auto& [key, surface] : surfaces_) cairo_surface_destroy(surface);
}

cairo_surface_t* PaintContext::surface_for(const Image& image, Color tint) {
    if (image.is_empty() || image.get_format() != Image::FORMAT_RGBA8) return nullptr;
    const SurfaceKey key{&image, std::bit_cast<std::uint32_t>(tint.r),
                         std::bit_cast<std::uint32_t>(tint.g), std::bit_cast<std::uint32_t>(tint.b),
                         std::bit_cast<std::uint32_t>(tint.a)};
    if (auto it = surfaces_.find(key); it != surfaces_.end()) return it->second;
    Rgba8Pixels pixels{image.get_width(), image.get_height(), image.get_data()};
    if (tint != Color(1.0f, 1.0f, 1.0f, 1.0f)) {
        for (std::size_t i = 0; i + 3 < pixels.bytes.size(); i += 4) {
            pixels.bytes[i] = tint_channel(pixels.bytes[i], tint.r);
            pixels.bytes[i + 1] = tint_channel(pixels.bytes[i + 1], tint.g);
            pixels.bytes[i + 2] = tint_channel(pixels.bytes[i + 2], tint.b);
            pixels.bytes[i + 3] = tint_channel(pixels.bytes[i + 3], tint.a);
        }
    }
    cairo_surface_t* surface = cairo_surface_from_pixels(pixels);
    if (surface) surfaces_.emplace(key, surface);
    return surface;
}

}  // namespace engine
