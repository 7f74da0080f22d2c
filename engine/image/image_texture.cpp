/*
 * Keeps its own RGBA8 copy of a picture, whatever format the source has. create_from_image() goes
 * through set_image(), which stores the copy along with the source's size and format, and update()
 * then accepts only images that match those. Each refusal returns before a member is assigned, so
 * the former picture stays.
 */
#include "engine/image/image_texture.hpp"

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

Ref<Image> rgba_copy(const Image& image) {
    Ref<Image> copy = Image::create_from_data(image.get_width(), image.get_height(), false,
                                              image.get_format(), image.get_data());
    // convert() changes the image it is called on, so it runs on the copy and the caller's image
    // keeps its format.
    if (copy.is_valid()) copy->convert(Image::FORMAT_RGBA8);
    return copy;
}

}  // namespace

Ref<ImageTexture> ImageTexture::create_from_image(const Ref<Image>& image) {
    if (image.is_null() || image->is_empty()) {
        push_error("ImageTexture::create_from_image: Invalid image");
        return {};
    }
    Ref<ImageTexture> texture = make_ref<ImageTexture>();
    texture->set_image(image);
    return texture;
}

void ImageTexture::set_image(const Ref<Image>& image) {
    if (image.is_null() || image->is_empty()) {
        push_error("ImageTexture::set_image: Invalid image");
        return;
    }
    Ref<Image> copy = rgba_copy(*image);
    if (copy.is_null()) return;
    // These describe the source, not the copy: an L8 image sets format_ to FORMAT_L8 while rgba_
    // holds RGBA8. update() compares later images with them.
    width_ = image->get_width();
    height_ = image->get_height();
    format_ = image->get_format();
    rgba_ = copy;
}

void ImageTexture::update(const Ref<Image>& image) {
    if (image.is_null() || image->is_empty()) {
        push_error("ImageTexture::update: Invalid image");
        return;
    }
    if (rgba_.is_null()) {
        push_error("ImageTexture::update: The texture has no image yet; use set_image().");
        return;
    }
    if (image->get_width() != width_ || image->get_height() != height_) {
        push_error("ImageTexture::update: The new image dimensions must match the texture size.");
        return;
    }
    if (image->get_format() != format_) {
        push_error(
            "ImageTexture::update: The new image format must match the texture's image format.");
        return;
    }
    Ref<Image> copy = rgba_copy(*image);
    if (copy.is_valid()) rgba_ = copy;
}

// Asks the source's format, since the stored copy has an alpha channel either way: an RGB8 source
// gives false. Before the first image format_ is RGBA8, so the answer is true.
bool ImageTexture::has_alpha() const {
    return format_ == Image::FORMAT_LA8 || format_ == Image::FORMAT_RGBA8;
}

void ImageTexture::_bind_methods(ClassBuilder<ImageTexture>& c) {
    c.doc("A texture holding a copy of an image's pixels.");
    c.method("set_image", &ImageTexture::set_image, {"image"});
    c.method("update", &ImageTexture::update, {"image"});
    c.method("get_format", &ImageTexture::get_format);
}

}  // namespace engine
