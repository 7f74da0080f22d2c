/*
 * Turns font bytes, or an installed family's file, into a face that measures through FreeType and
 * draws through Cairo. Both entry points end in from_memory, which checks the face, caches its
 * metrics in design units and hands the bytes and the FreeType face to Cairo as user data. From
 * then on Cairo's reference count decides when they are freed. One process-wide mutex guards
 * opening and closing faces and the fontconfig lookup, while a mutex in each face guards its glyph
 * queries.
 */
#include "engine/text/font_face.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

namespace {

// One FreeType library for the whole process; faces made from it live until
// their Cairo face is finalised, so it is never torn down.
FT_Library freetype_library() {
    // The initialiser runs once, even with several threads calling. A failed start is remembered
    // as null, so later calls report it too without trying again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// FreeType needs calls that create or destroy faces of one library to be serialised. The mutex is
// not recursive, so no holder may call from_memory or destroy a Data that has a face.
std::mutex& library_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Cairo identifies user data by the address of this key; its contents are never used.
cairo_user_data_key_t kFaceDataKey;

}  // namespace

// The bytes and the FreeType face over them: Cairo may keep its face after
// ours is gone (glyph caches), so both go when Cairo lets go of it.
struct FontFace::Data {
    std::vector<std::uint8_t> bytes;
    FT_Face face = nullptr;

    // The destructor body runs before the members are destroyed, so the face is closed while its
    // bytes still exist.
    ~Data() {
        if (face) {
            std::lock_guard lock(library_mutex());
            FT_Done_Face(face);
        }
    }
};

std::shared_ptr<const FontFace> FontFace::from_memory(std::vector<std::uint8_t> bytes,
                                                      std::string& error) {
    FT_Library library = freetype_library();
    if (!library) {
        error = "the font library did not start";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "the font data is empty";
        return nullptr;
    }
    auto data = std::make_unique<Data>();
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so the
    // vector must not be changed afterwards. Until release() below, the unique_ptr frees
    // everything on each error return.
    data->bytes = std::move(bytes);
    {
        // The lock covers only the opening. The error returns further down run ~Data, which takes
        // the same mutex and would deadlock if it were still held.
        std::lock_guard lock(library_mutex());
        if (FT_New_Memory_Face(library, data->bytes.data(),
                               static_cast<FT_Long>(data->bytes.size()), 0, &data->face) != 0) {
            data->face = nullptr;
            error = "the data is not a font FreeType can read";
            return nullptr;
        }
    }
    FT_Face face = data->face;
    // Metrics are divided by the units per em, so a bitmap-only face or a zero value cannot be
    // used.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        error = "the font is not scalable";
        return nullptr;
    }
    // glyph_index passes Unicode code points straight to FreeType, which looks them up in the
    // selected character map.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        error = "the font has no Unicode character map";
        return nullptr;
    }
    std::shared_ptr<FontFace> result(new FontFace());
    result->units_per_em_ = static_cast<float>(face->units_per_EM);
    result->ascent_units_ = static_cast<float>(face->ascender);
    // FreeType gives the descender as negative below the baseline. Negated, -200 becomes 200, and
    // ascent plus descent yields the line height.
    result->descent_units_ = static_cast<float>(-face->descender);
    result->has_kerning_ = FT_HAS_KERNING(face);
    if (face->family_name) result->family_ = face->family_name;

    // These load flags make Cairo draw unhinted outlines, matching the unhinted advances used for
    // measuring.
    cairo_font_face_t* cairo_face =
        cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (cairo_font_face_status(cairo_face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairo_face);
        error = "the font cannot be drawn";
        return nullptr;
    }
    Data* raw = data.get();
    // On success the callback owns the Data and deletes it with Cairo's last reference. On failure
    // the unique_ptr still owns it, and the Cairo face is dropped first because it refers to the
    // FreeType face.
    if (cairo_font_face_set_user_data(cairo_face, &kFaceDataKey, raw,
                                      [](void* p) { delete static_cast<Data*>(p); }) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairo_face);
        error = "the font cannot be drawn";
        return nullptr;
    }
    // Giving up ownership any earlier would leak on failure; keeping it would delete the Data
    // twice. The raw pointer stays valid while this object holds its Cairo reference.
    data.release();
    result->data_ = raw;
    result->cairo_face_ = cairo_face;
    return result;
}

std::shared_ptr<const FontFace> FontFace::from_family(std::string_view family,
                                                      std::string& error,
                                                      std::string_view style) {
    std::string path;
    {
        std::lock_guard lock(library_mutex());
        if (!FcInit()) {
            error = "fontconfig did not start";
            return nullptr;
        }
        const std::string name(family);
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern && !style.empty()) {
            const std::string wanted(style);
            // The style only steers the match. The check below compares the family alone, so a
            // style the family lacks can still return another of its faces.
            FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(wanted.c_str()));
        }
        if (!pattern) {
            error = "the font name \"" + name + "\" cannot be parsed";
            return nullptr;
        }
        // Fontconfig expects the configuration's substitutions and then the defaults to be applied
        // before a match is requested.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* found_family = nullptr;
            // fontconfig always answers with something; only the family asked
            // for will do, so that every machine draws the same glyphs.
            if (FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch &&
                FcStrCmpIgnoreCase(found_family, reinterpret_cast<const FcChar8*>(name.c_str())) ==
                    0 &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // The string belongs to the match pattern, so it is copied before the pattern is
                // destroyed.
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        if (path.empty()) {
            error = "no installed font of the family \"" + name + "\"";
            return nullptr;
        }
    }
    // The mutex has been released by now, as from_memory locks it again.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set and is caught here; an empty one goes on and
    // is refused by from_memory.
    if (!in.good() && !in.eof()) {
        error = "the font file " + path + " cannot be read";
        return nullptr;
    }
    return from_memory(std::move(bytes), error);
}

FontFace::~FontFace() {
    // Drops our reference; Cairo frees the FreeType face and the bytes
    // through the user data once its caches let go too.
    if (cairo_face_) cairo_font_face_destroy(cairo_face_);
}

std::uint32_t FontFace::glyph_index(char32_t code_point) const {
    std::lock_guard lock(mutex_);
    return FT_Get_Char_Index(data_->face, static_cast<FT_ULong>(code_point));
}

float FontFace::advance_units(std::uint32_t glyph) const {
    std::lock_guard lock(mutex_);
    FT_Fixed advance = 0;
    // With FT_LOAD_NO_SCALE the advance comes back in design units, which the caller scales. A
    // glyph that cannot be measured takes no width.
    if (FT_Get_Advance(data_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) {
        return 0.0f;
    }
    return static_cast<float>(advance);
}

float FontFace::kerning_units(std::uint32_t left, std::uint32_t right) const {
    // Index 0 stands for both "no previous glyph" and "glyph missing from the face", and neither
    // is kerned.
    if (!has_kerning_ || left == 0 || right == 0) return 0.0f;
    std::lock_guard lock(mutex_);
    FT_Vector kern{0, 0};
    if (FT_Get_Kerning(data_->face, left, right, FT_KERNING_UNSCALED, &kern) != 0) return 0.0f;
    return static_cast<float>(kern.x);
}

}  // namespace engine
