/*
 * Turns PNG bytes into RGBA8 pixels and back in memory, through libpng's simplified API.
 * decode_png() reads the size straight from the header and tests it before libpng sees the data,
 * then lets libpng convert the file's own colour type to RGBA8. encode_png() runs libpng twice,
 * first to learn the size and then to write.
 */
#include "engine/image/png_codec.hpp"

#include <png.h>

#include <cstring>

#include "engine/image/image.hpp"

namespace engine {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores integers big-endian; building them by shifts works the same on any host. Bytes 00 00
// 01 00 give 256.
std::uint32_t read_be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

bool has_png_signature(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= sizeof(kSignature) &&
           std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

bool decode_png(const std::vector<std::uint8_t>& bytes, Rgba8Pixels& out, std::string& error) {
    if (!has_png_signature(bytes)) {
        error = "not a PNG file (bad signature)";
        return false;
    }
    // The first chunk must be IHDR; its size is checked before libpng
    // allocates anything for the pixels.
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "the PNG header is missing or truncated";
        return false;
    }
    // The signature (8 bytes), chunk length (4) and type (4) come first, so width is at 16 and
    // height at 20. The 33 bytes required above add 13 of IHDR data and 4 of CRC. In 64 bits a
    // huge width stays positive, so it fails the upper limit.
    const std::int64_t width = read_be32(bytes.data() + 16);
    const std::int64_t height = read_be32(bytes.data() + 20);
    std::string why;
    if (!Image::check_size(width, height, why)) {
        error = "the PNG is " + std::to_string(width) + " x " + std::to_string(height) + ": " + why;
        return false;
    }

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("the PNG is corrupt: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // The buffer below is sized from libpng's numbers, so they must equal the ones that passed
    // check_size().
    if (image.width != width || image.height != height) {
        error = "the PNG header is inconsistent";
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, because that call fills in the file's own format.
    // PNG_IMAGE_SIZE then gives width x height x 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("the PNG is corrupt or truncated: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // `out` is first touched here, so a failed decode leaves the caller's pixels as they were.
    out.width = width;
    out.height = height;
    out.bytes = std::move(pixels);
    return true;
}

bool encode_png(const Rgba8Pixels& pixels, std::vector<std::uint8_t>& out, std::string& error) {
    // libpng gets only a pointer and a row stride of 0 (packed rows), so the byte count must match
    // exactly: 2 x 3 pixels need 24 bytes.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.bytes.size() != static_cast<std::size_t>(pixels.width * pixels.height * 4)) {
        error = "there are no pixels to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A dry run that produces no output but sets `size` to the room needed; the real call below
    // takes it as its limit and sets it to the bytes written.
    if (!png_image_write_get_memory_size(image, size, 0, pixels.bytes.data(), 0, nullptr)) {
        error = std::string("the PNG cannot be encoded: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.bytes.data(), 0,
                                   nullptr)) {
        error = std::string("the PNG cannot be encoded: ") + image.message;
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace engine
