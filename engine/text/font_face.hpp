#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace engine {

// One typeface read from font file bytes held in memory, shared by every
// Font (and font file resource) that uses it. Metrics and advances come
// unhinted from the face's design units scaled to the pixel size, and the
// painter draws with the same face through Cairo with hinting off and grey
// antialiasing, so measured and painted text agree.
class FontFace {
  public:
    // Reads a TrueType/OpenType face from `bytes`; null with `error` set when
    // the data is not a font.
    static std::shared_ptr<const FontFace> from_memory(std::vector<std::uint8_t> bytes,
                                                       std::string& error);
    // The face of a system font family found through fontconfig, in the
    // fontconfig style asked for ("Bold", "Oblique", ...; empty: the regular
    // one); null with `error` set when no face of the family matches.
    static std::shared_ptr<const FontFace> from_family(std::string_view family,
                                                       std::string& error,
                                                       std::string_view style = {});

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float ascent(float pixel_size) const { return ascent_units_ * pixel_size / units_per_em_; }
    float descent(float pixel_size) const { return descent_units_ * pixel_size / units_per_em_; }

    // The face's glyph for a code point (0 when it has none).
    std::uint32_t glyph_index(char32_t code_point) const;
    // Horizontal advance of a glyph, in design units.
    float advance_units(std::uint32_t glyph) const;
    // Kerning between two glyphs, in design units.
    float kerning_units(std::uint32_t left, std::uint32_t right) const;
    float units_per_em() const { return units_per_em_; }

    // The Cairo face over the same FreeType face, for the painter.
    cairo_font_face_t* cairo_face() const { return cairo_face_; }

    std::string family_name() const { return family_; }

  private:
    struct Data;
    FontFace() = default;

    Data* data_ = nullptr;  // owned through the Cairo face's user data
    cairo_font_face_t* cairo_face_ = nullptr;
    float units_per_em_ = 1.0f;
    float ascent_units_ = 0.0f;
    float descent_units_ = 0.0f;
    bool has_kerning_ = false;
    std::string family_;
    // FreeType faces are not thread-safe; measuring locks the face.
    mutable std::mutex mutex_;
};

}  // namespace engine
