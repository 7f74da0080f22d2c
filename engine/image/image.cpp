/*
 * Holds an image as one tightly packed byte array, row after row, with a width, a height and a
 * format that fixes the bytes per pixel. Pixel edits and format changes go through a float colour
 * by way of read_pixel and write_pixel, so the format layouts are spelled out in one place.
 * Loading from PNG or SVG ends in set_rgba8 and replaces size, format and bytes together. The
 * methods index the array without further checks, so its length must stay width * height * pixel
 * size.
 */
#include "engine/image/image.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/image/png_codec.hpp"
#include "engine/image/svg_rasterizer.hpp"
#include "engine/io/file_access.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Clamps to 0..1 and rounds to nearest: 0.5 becomes 127.5 and is stored as 128. Values from 1 up,
// infinity included, give 255.
std::uint8_t to_byte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// to_byte undoes this exactly, so reading a pixel and writing it back in the same format does not
// drift.
float from_byte(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

// Grey formats store the colour's value (its brightest channel), as the
// engine does.
std::uint8_t grey_of(Color c) { return to_byte(std::max({c.r, c.g, c.b})); }

// `p` needs room for the format's pixel size. Any format not listed is written as four RGBA bytes,
// so callers must have ruled out unsupported ones.
void write_pixel(std::uint8_t* p, std::int64_t format, Color c) {
    switch (format) {
        case Image::FORMAT_L8: p[0] = grey_of(c); break;
        case Image::FORMAT_LA8:
            p[0] = grey_of(c);
            p[1] = to_byte(c.a);
            break;
        case Image::FORMAT_R8: p[0] = to_byte(c.r); break;
        case Image::FORMAT_RG8:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            break;
        case Image::FORMAT_RGB8:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            break;
        default:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            p[3] = to_byte(c.a);
            break;
    }
}

// Channels that the format lacks read as 0 and a missing alpha as 1; the grey formats repeat their
// one value in red, green and blue.
Color read_pixel(const std::uint8_t* p, std::int64_t format) {
    switch (format) {
        case Image::FORMAT_L8: return {from_byte(p[0]), from_byte(p[0]), from_byte(p[0]), 1.0f};
        case Image::FORMAT_LA8:
            return {from_byte(p[0]), from_byte(p[0]), from_byte(p[0]), from_byte(p[1])};
        case Image::FORMAT_R8: return {from_byte(p[0]), 0.0f, 0.0f, 1.0f};
        case Image::FORMAT_RG8: return {from_byte(p[0]), from_byte(p[1]), 0.0f, 1.0f};
        case Image::FORMAT_RGB8: return {from_byte(p[0]), from_byte(p[1]), from_byte(p[2]), 1.0f};
        default: return {from_byte(p[0]), from_byte(p[1]), from_byte(p[2]), from_byte(p[3])};
    }
}

}  // namespace

// The 0 for an unknown format doubles as the test for whether a format is supported.
std::int64_t Image::get_format_pixel_size(std::int64_t format) {
    switch (format) {
        case FORMAT_L8:
        case FORMAT_R8: return 1;
        case FORMAT_LA8:
        case FORMAT_RG8: return 2;
        case FORMAT_RGB8: return 3;
        case FORMAT_RGBA8: return 4;
        default: return 0;
    }
}

// Fills `why` only on refusal. The sides are bounded before they are multiplied, which also bounds
// the product in the last test.
bool Image::check_size(std::int64_t width, std::int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "the size must be at least 1 x 1";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        why = "a side is over " + std::to_string(kMaxSide) + " pixels";
        return false;
    }
    if (width * height > kMaxPixels) {
        why = "it is over " + std::to_string(kMaxPixels) + " pixels";
        return false;
    }
    return true;
}

// The mipmap flag has no effect. The bytes start at zero, which is transparent black in RGBA8 and
// opaque black in formats without alpha.
Ref<Image> Image::create_empty(std::int64_t width, std::int64_t height, bool /*use_mipmaps*/,
                               std::int64_t format) {
    const std::int64_t pixel_size = get_format_pixel_size(format);
    if (pixel_size == 0) {
        push_error("Image::create_empty: the format " + std::to_string(format) +
                   " is not supported");
        return {};
    }
    std::string why;
    if (!check_size(width, height, why)) {
        push_error("Image::create_empty: " + std::to_string(width) + " x " +
                   std::to_string(height) + " is refused: " + why);
        return {};
    }
    Ref<Image> image = make_ref<Image>();
    image->width_ = width;
    image->height_ = height;
    image->format_ = format;
    image->data_.assign(static_cast<std::size_t>(width * height * pixel_size), 0);
    return image;
}

// create_empty does the format and size checks, and the length of its buffer is the length `data`
// must have: 2 x 2 in RGB8 takes 12 bytes.
Ref<Image> Image::create_from_data(std::int64_t width, std::int64_t height, bool use_mipmaps,
                                   std::int64_t format, const PackedByteArray& data) {
    Ref<Image> image = create_empty(width, height, use_mipmaps, format);
    if (image.is_null()) return {};
    if (data.size() != image->data_.size()) {
        push_error("Image::create_from_data: expected " + std::to_string(image->data_.size()) +
                   " bytes, got " + std::to_string(data.size()));
        return {};
    }
    image->data_ = data;
    return image;
}

Ref<Image> Image::load_from_file(const String& path) {
    Ref<Image> image = make_ref<Image>();
    // load has already reported the reason, so a null result needs no second error.
    if (image->load(path) != OK) return {};
    return image;
}

void Image::fill(Color color) {
    const std::int64_t pixel_size = get_format_pixel_size(format_);
    if (pixel_size == 0 || data_.empty()) return;
    std::uint8_t pixel[4];
    write_pixel(pixel, format_, color);
    // Seeds the first pixel, from which the loop copies.
    std::copy(pixel, pixel + pixel_size, data_.begin());
    // The filled part doubles with each copy: a few large copies instead of
    // one per pixel.
    for (std::size_t done = static_cast<std::size_t>(pixel_size); done < data_.size(); done *= 2) {
        // The last copy is cut to what remains: five RGBA8 pixels fill up as 4, 8, 16 and then 20
        // bytes.
        const std::size_t count = std::min(done, data_.size() - done);
        std::copy_n(data_.begin(), count, data_.begin() + static_cast<std::ptrdiff_t>(done));
    }
}

void Image::set_pixel(std::int64_t x, std::int64_t y, Color color) {
    // Each axis is checked by itself because the combined index could still be valid: x = 5 in a
    // width of 4 would land in the next row.
    if (x < 0 || x >= width_) {
        push_error("Image::set_pixel: Index p_x = " + std::to_string(x) +
                   " is out of bounds (width = " + std::to_string(width_) + ").");
        return;
    }
    if (y < 0 || y >= height_) {
        push_error("Image::set_pixel: Index p_y = " + std::to_string(y) +
                   " is out of bounds (height = " + std::to_string(height_) + ").");
        return;
    }
    const std::int64_t pixel_size = get_format_pixel_size(format_);
    write_pixel(data_.data() + (y * width_ + x) * pixel_size, format_, color);
}

Color Image::get_pixel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || x >= width_) {
        push_error("Image::get_pixel: Index p_x = " + std::to_string(x) +
                   " is out of bounds (width = " + std::to_string(width_) + ").");
        // Transparent black stands for a refused read, so the result alone does not tell it from a
        // pixel of that colour.
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (y < 0 || y >= height_) {
        push_error("Image::get_pixel: Index p_y = " + std::to_string(y) +
                   " is out of bounds (height = " + std::to_string(height_) + ").");
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const std::int64_t pixel_size = get_format_pixel_size(format_);
    return read_pixel(data_.data() + (y * width_ + x) * pixel_size, format_);
}

// Checks nothing: the caller vouches that `pixels` holds width * height * 4 bytes. Taken by value
// so that decoders can move their buffer in.
void Image::set_rgba8(std::int64_t width, std::int64_t height, PackedByteArray pixels) {
    width_ = width;
    height_ = height;
    format_ = FORMAT_RGBA8;
    data_ = std::move(pixels);
}

Error Image::load(const String& path) {
    std::string why;
    const Error error = load_file(path, why);
    if (error != OK) push_error("Image::load: \"" + path + "\": " + why);
    return error;
}

// Reports through `why` and the return code without pushing an error, which leaves the reporting
// to the caller; load does that. On failure the image keeps its former pixels, since set_rgba8
// comes last.
Error Image::load_file(const String& path, std::string& why) {
    auto file = FileAccess::open(path, FileAccess::READ);
    if (!file) {
        why = "the file cannot be opened";
        return ERR_FILE_CANT_OPEN;
    }
    const std::uint64_t length = file->get_length();
    // Checked before reading, so an oversized file is never pulled into memory.
    if (length > static_cast<std::uint64_t>(kMaxFileBytes)) {
        why = "the file is larger than 64 MiB";
        return ERR_FILE_CORRUPT;
    }
    const std::vector<std::uint8_t> bytes = file->get_buffer(static_cast<std::int64_t>(length));
    // A short read is an error here rather than a truncated image for the decoder.
    if (bytes.size() != length) {
        why = "the file cannot be read";
        return ERR_FILE_CANT_READ;
    }
    Rgba8Pixels pixels;
    // The decoder is chosen by content, so the file's extension does not matter.
    if (has_png_signature(bytes)) {
        if (!decode_png(bytes, pixels, why)) return ERR_FILE_CORRUPT;
    } else if (looks_like_svg(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()))) {
        // Files are drawn at scale 1; load_svg_from_string takes other scales.
        if (!rasterize_svg(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 1.0f,
                pixels, why)) {
            return ERR_FILE_CORRUPT;
        }
    } else {
        why = "neither a PNG nor an SVG image (unknown signature)";
        return ERR_FILE_UNRECOGNIZED;
    }
    set_rgba8(pixels.width, pixels.height, std::move(pixels.bytes));
    return OK;
}

Error Image::load_png_from_buffer(const PackedByteArray& buffer) {
    if (static_cast<std::int64_t>(buffer.size()) > kMaxFileBytes) {
        push_error("Image::load_png_from_buffer: the data is larger than 64 MiB");
        return ERR_FILE_CORRUPT;
    }
    std::string error;
    Rgba8Pixels pixels;
    if (!decode_png(buffer, pixels, error)) {
        push_error("Image::load_png_from_buffer: " + error);
        // The signature tells a damaged PNG from data that is no PNG at all.
        return has_png_signature(buffer) ? ERR_FILE_CORRUPT : ERR_FILE_UNRECOGNIZED;
    }
    set_rgba8(pixels.width, pixels.height, std::move(pixels.bytes));
    return OK;
}

// The old pixels survive a failure, as they are replaced only once the drawing has succeeded.
Error Image::load_svg_from_string(const String& svg, float scale) {
    std::string error;
    Rgba8Pixels pixels;
    if (!rasterize_svg(svg, scale, pixels, error)) {
        push_error("Image::load_svg_from_string: " + error);
        return ERR_INVALID_DATA;
    }
    set_rgba8(pixels.width, pixels.height, std::move(pixels.bytes));
    return OK;
}

Error Image::load_svg_from_buffer(const PackedByteArray& buffer, float scale) {
    return load_svg_from_string(String(buffer.begin(), buffer.end()), scale);
}

// Returns an empty array on failure, after pushing the error.
PackedByteArray Image::save_png_to_buffer() const {
    PackedByteArray out;
    if (is_empty()) {
        push_error("Image::save_png_to_buffer: the image is empty");
        return out;
    }
    // The encoder gets RGBA8 bytes, so a copy is converted and this const image keeps its own
    // format.
    Ref<Image> rgba = make_ref<Image>();
    rgba->width_ = width_;
    rgba->height_ = height_;
    rgba->format_ = format_;
    rgba->data_ = data_;
    rgba->convert(FORMAT_RGBA8);
    std::string error;
    if (!encode_png({width_, height_, rgba->data_}, out, error)) {
        push_error("Image::save_png_to_buffer: " + error);
        // Drops whatever the encoder may have written before failing, so callers can take empty to
        // mean failure.
        out.clear();
    }
    return out;
}

Error Image::save_png(const String& path) const {
    if (is_empty()) {
        push_error("Image::save_png: the image is empty");
        return ERR_INVALID_DATA;
    }
    const PackedByteArray bytes = save_png_to_buffer();
    // The encoder's error has been pushed already. Encoding before opening the file means that a
    // failure here leaves an existing file untouched.
    if (bytes.empty()) return FAILED;
    auto file = FileAccess::open(path, FileAccess::WRITE);
    if (!file) {
        push_error("Image::save_png: cannot write \"" + path + "\"");
        return ERR_FILE_CANT_WRITE;
    }
    file->store_buffer(bytes);
    file->flush();
    return OK;
}

// Lossy when the new format has fewer channels: RGBA (10, 200, 30, 90) becomes 200 in L8 and comes
// back as (200, 200, 200, 255). An unsupported format leaves the image unchanged.
void Image::convert(std::int64_t format) {
    if (format == format_) return;
    const std::int64_t to_size = get_format_pixel_size(format);
    if (to_size == 0) {
        push_error("Image::convert: the format " + std::to_string(format) + " is not supported");
        return;
    }
    const std::int64_t from_size = get_format_pixel_size(format_);
    // A separate buffer is needed because pixel sizes differ between formats, and writing in place
    // could overwrite pixels not yet read.
    PackedByteArray converted(static_cast<std::size_t>(width_ * height_ * to_size));
    for (std::int64_t i = 0; i < width_ * height_; ++i) {
        write_pixel(converted.data() + i * to_size, format,
                    read_pixel(data_.data() + i * from_size, format_));
    }
    data_ = std::move(converted);
    format_ = format;
}

// Works in place on the stored bytes. A saturation that is not finite changes nothing.
void Image::adjust_saturation(float saturation) {
    if (!std::isfinite(saturation)) return;
    for (std::int64_t y = 0; y < height_; ++y) {
        for (std::int64_t x = 0; x < width_; ++x) {
            const std::int64_t pixel_size = get_format_pixel_size(format_);
            std::uint8_t* p = data_.data() + (y * width_ + x) * pixel_size;
            Color c = read_pixel(p, format_);
            // Rec. 709 luma, the grey a person sees as equally bright.
            const float grey = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            // Moves each channel along the line through grey: 0 lands on grey, 1 stays put, more
            // than 1 overshoots. Pure red has a grey of 0.2126, so at 0.5 it becomes about (0.606,
            // 0.106, 0.106).
            c.r = grey + (c.r - grey) * saturation;
            c.g = grey + (c.g - grey) * saturation;
            c.b = grey + (c.b - grey) * saturation;
            // Results outside 0..1, possible above 1 or below 0 saturation, are clamped as they
            // are stored.
            write_pixel(p, format_, c);
        }
    }
}

void Image::_bind_methods(ClassBuilder<Image>& c) {
    c.doc("Pixels in memory: made in code, read from PNG or SVG, written as PNG.");
    c.method("get_width", &Image::get_width);
    c.method("get_height", &Image::get_height);
    c.method("get_size", &Image::get_size);
    c.method("get_format", &Image::get_format);
    c.method("is_empty", &Image::is_empty);
    c.method("get_data", &Image::get_data);
    c.method("fill", &Image::fill, {"color"});
    c.method("set_pixel", &Image::set_pixel, {"x", "y", "color"});
    c.method("get_pixel", &Image::get_pixel, {"x", "y"});
    c.method("save_png_to_buffer", &Image::save_png_to_buffer);
    c.method("convert", &Image::convert, {"format"});
}

}  // namespace engine
