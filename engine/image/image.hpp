#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/error.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// Pixels in memory, in one of the byte formats (the engine's format
// numbers). Images come from code (create_empty, then fill and set_pixel),
// from PNG files, or from SVG text rasterised at a scale. Every way in keeps
// to the same limits, so hostile input cannot make the engine take huge
// amounts of memory: at most kMaxSide pixels a side and kMaxPixels pixels,
// and files of at most kMaxFileBytes. A refused load leaves the image as it
// was and reports why.
class Image : public Resource {
    VX_CLASS(Image, Resource)

  public:
    enum Format : std::int64_t {
        FORMAT_L8 = 0,
        FORMAT_LA8 = 1,
        FORMAT_R8 = 2,
        FORMAT_RG8 = 3,
        FORMAT_RGB8 = 4,
        FORMAT_RGBA8 = 5,
    };

    static constexpr std::int64_t kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = 16'777'216;
    static constexpr std::int64_t kMaxFileBytes = 64LL * 1024 * 1024;

    // A new image of `width` x `height` in `format`, every byte 0; null (with
    // an error) for a size or format it cannot hold. Mipmaps are not kept.
    static Ref<Image> create_empty(std::int64_t width, std::int64_t height, bool use_mipmaps,
                                   std::int64_t format);
    static Ref<Image> create(std::int64_t width, std::int64_t height, bool use_mipmaps,
                             std::int64_t format) {
        return create_empty(width, height, use_mipmaps, format);
    }
    // An image over `data`, which must hold exactly width x height pixels.
    static Ref<Image> create_from_data(std::int64_t width, std::int64_t height, bool use_mipmaps,
                                       std::int64_t format, const PackedByteArray& data);
    // The image of a PNG or SVG file (by its signature), null with an error.
    static Ref<Image> load_from_file(const String& path);

    std::int64_t get_width() const { return width_; }
    std::int64_t get_height() const { return height_; }
    Vector2 get_size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    std::int64_t get_format() const { return format_; }
    bool is_empty() const { return width_ == 0 || height_ == 0; }
    const PackedByteArray& get_data() const { return data_; }

    void fill(Color color);
    // Out-of-range coordinates are refused with an error; get_pixel then
    // gives transparent black.
    void set_pixel(std::int64_t x, std::int64_t y, Color color);
    Color get_pixel(std::int64_t x, std::int64_t y) const;

    // Reads a PNG or SVG file ("res://" or a file system path), chosen by
    // the file's signature.
    Error load(const String& path);
    // As load(), but says what is wrong in `why` instead of reporting it.
    Error load_file(const String& path, std::string& why);
    Error load_png_from_buffer(const PackedByteArray& buffer);
    // Rasterises SVG text; it may refer to no other file.
    Error load_svg_from_string(const String& svg, float scale = 1.0f);
    Error load_svg_from_buffer(const PackedByteArray& buffer, float scale = 1.0f);
    Error save_png(const String& path) const;
    PackedByteArray save_png_to_buffer() const;

    // The same pixels in another format (grey formats take the luminance).
    void convert(std::int64_t format);
    // Mixes each pixel towards its grey by 1 - saturation (0 is all grey).
    void adjust_saturation(float saturation);

    static std::int64_t get_format_pixel_size(std::int64_t format);
    // Whether a width x height image is within the limits; `why` says which
    // limit it breaks.
    static bool check_size(std::int64_t width, std::int64_t height, std::string& why);

    static void _bind_methods(ClassBuilder<Image>& c);

  private:
    // Takes decoded RGBA8 pixels.
    void set_rgba8(std::int64_t width, std::int64_t height, PackedByteArray pixels);

    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t format_ = FORMAT_L8;
    PackedByteArray data_;
};

}  // namespace engine
