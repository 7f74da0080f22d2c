/*
 * Turns SVG text into an image lazily. Setters only record a value and mark the picture dirty; the
 * width, height and image getters all go through rasterise, which redraws at most once per change
 * and keeps the result. Several settings can therefore change in a row at the cost of one drawing.
 */
#include "engine/image/dpi_texture.hpp"

#include <cmath>

#include "engine/image/svg_rasterizer.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

Ref<DPITexture> DPITexture::create_from_string(const String& source, float scale,
                                               float saturation) {
    // A scale or saturation that its setter refuses leaves the default of 1 in place, so a texture
    // is returned even then.
    Ref<DPITexture> texture = make_ref<DPITexture>();
    texture->set_base_scale(scale);
    texture->set_saturation(saturation);
    texture->set_source(source);
    return texture;
}

void DPITexture::set_source(const String& source) {
    source_ = source;
    dirty_ = true;
}

void DPITexture::set_base_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0.01f || scale > 100.0f) {
        push_error("DPITexture::set_base_scale: the scale must be within 0.01..100");
        return;
    }
    base_scale_ = scale;
    dirty_ = true;
}

void DPITexture::set_saturation(float saturation) {
    if (!std::isfinite(saturation)) {
        push_error("DPITexture::set_saturation: the saturation must be a number");
        return;
    }
    saturation_ = saturation;
    dirty_ = true;
}

// Const because the getters call it; it touches only the mutable cache.
void DPITexture::rasterise() const {
    if (!dirty_) return;
    // Cleared before the work, so a source that fails is not parsed again, nor its error repeated,
    // until a setter marks it dirty.
    dirty_ = false;
    // Dropping the old picture first means that a failure or an empty source leaves no image, and
    // the getters then report 0 x 0.
    image_ = {};
    if (source_.empty()) return;
    Rgba8Pixels pixels;
    std::string error;
    if (!rasterize_svg(source_, base_scale_, pixels, error)) {
        push_error("DPITexture: the source cannot be drawn: " + error);
        return;
    }
    Ref<Image> image = Image::create_from_data(pixels.width, pixels.height, false,
                                               Image::FORMAT_RGBA8, pixels.bytes);
    // A saturation of 1 would leave the colours as they are, so the pass over the pixels is
    // skipped.
    if (image.is_valid() && saturation_ != 1.0f) image->adjust_saturation(saturation_);
    image_ = image;
}

std::int64_t DPITexture::get_width() const {
    rasterise();
    return image_.is_valid() ? image_->get_width() : 0;
}

std::int64_t DPITexture::get_height() const {
    rasterise();
    return image_.is_valid() ? image_->get_height() : 0;
}

// Hands out the cached image itself, not a copy, so edits to it show up in this texture until the
// next redraw. It is null when nothing could be drawn.
Ref<Image> DPITexture::get_image() const {
    rasterise();
    return image_;
}

void DPITexture::_bind_methods(ClassBuilder<DPITexture>& c) {
    c.doc("A texture drawn from SVG source at a scale, with adjustable saturation.");
    c.method("get_source", &DPITexture::get_source);
    c.method("set_source", &DPITexture::set_source, {"source"});
    c.property("_source", "get_source", "set_source");
    c.method("get_base_scale", &DPITexture::get_base_scale);
    c.method("set_base_scale", &DPITexture::set_base_scale, {"base_scale"});
    c.property("base_scale", "get_base_scale", "set_base_scale");
    c.method("get_saturation", &DPITexture::get_saturation);
    c.method("set_saturation", &DPITexture::set_saturation, {"saturation"});
    c.property("saturation", "get_saturation", "set_saturation");
}

}  // namespace engine
