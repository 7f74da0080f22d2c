#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Straight-alpha RGBA8 pixels, row by row, without padding.
struct Rgba8Pixels {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// Whether `bytes` start with the PNG signature.
bool has_png_signature(const std::vector<std::uint8_t>& bytes);
// Decodes a PNG held in memory. The size in its header is checked against
// the image limits before any pixel memory is taken; a bad signature, a
// corrupt or truncated stream gives false and `error`.
bool decode_png(const std::vector<std::uint8_t>& bytes, Rgba8Pixels& out, std::string& error);
// Encodes straight-alpha RGBA8 pixels as a PNG.
bool encode_png(const Rgba8Pixels& pixels, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace engine
