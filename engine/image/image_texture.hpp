#pragma once

#include "engine/image/image.hpp"
#include "engine/image/texture_2d.hpp"

namespace engine {

// A texture holding a copy of an image's pixels. update() swaps in new
// pixels of the same size and format, as the engine's does for textures
// already uploaded; set_image() may change both.
class ImageTexture : public Texture2D {
    VX_CLASS(ImageTexture, Texture2D)

  public:
    // Null (with an error) for a null or empty image.
    static Ref<ImageTexture> create_from_image(const Ref<Image>& image);

    void set_image(const Ref<Image>& image);
    // Refused with an error for an image of another size or format.
    void update(const Ref<Image>& image);
    std::int64_t get_format() const { return format_; }

    std::int64_t get_width() const override { return width_; }
    std::int64_t get_height() const override { return height_; }
    bool has_alpha() const override;
    Ref<Image> get_image() const override { return rgba_; }

    static void _bind_methods(ClassBuilder<ImageTexture>& c);

  private:
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t format_ = Image::FORMAT_RGBA8;
    // The pixels as RGBA8, ready for the painter.
    Ref<Image> rgba_;
};

}  // namespace engine
