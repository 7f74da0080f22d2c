/*
 * Hands out default fonts from a single ThemeDB created on first use. Both getters start from the
 * fallback font, which is either built over a process-wide face or supplied through
 * set_fallback_font, and the styled getter compares faces to tell the two apart. The shared face
 * is looked up once, so a failed lookup leaves it null from then on.
 */
#include "engine/theme/theme_db.hpp"

#include <string>

#include "engine/output/output_sink.hpp"
#include "engine/text/font_face.hpp"

namespace engine {

ThemeDB* ThemeDB::get_singleton() {
    static ThemeDB singleton;
    return &singleton;
}

namespace {

// One face per style for the process: every default font shares its glyph caches.
const std::shared_ptr<const FontFace>& builtin_face() {
    static const std::shared_ptr<const FontFace> face = [] {
        std::string error;
        auto found = FontFace::from_family(ThemeDB::kFallbackFamily, error);
        if (!found) push_error("ThemeDB: the fallback font is unavailable: " + error);
        return found;
    }();
    return face;
}

}  // namespace

Ref<Font> ThemeDB::get_fallback_font_styled(bool bold, bool italic) {
    Ref<Font> fallback = get_fallback_font();
    if (!bold && !italic) return fallback;
    if (fallback.is_null() || fallback->get_face() != builtin_face()) return fallback;
    // The two flags make a number from 1 to 3, less one for the array: bold gives 0, italic 1 and
    // both 2. The early return for neither flag keeps the index from becoming -1.
    Ref<Font>& styled = styled_[(bold ? 1 : 0) + (italic ? 2 : 0) - 1];
    if (styled.is_null()) {
        // DejaVu Sans names its italic "Oblique".
        const char* style = bold && italic ? "Bold Oblique" : bold ? "Bold" : "Oblique";
        std::string error;
        std::shared_ptr<const FontFace> face = FontFace::from_family(kFallbackFamily, error, style);
        if (!face) {
            // Warned once: the regular face stands in from now on.
            push_warning(std::string("ThemeDB: no ") + style + " face of the fallback font: " + error);
            styled = fallback;
            return styled;
        }
        styled = make_ref<Font>();
        styled->set_face(std::move(face));
        styled->set_name(std::string(kFallbackFamily) + " " + style);
    }
    return styled;
}

Ref<Font> ThemeDB::make_default_font() {
    const std::shared_ptr<const FontFace>& face = builtin_face();
    if (!face) return {};
    Ref<Font> font = make_ref<Font>();
    font->set_face(face);
    font->set_name(kFallbackFamily);
    return font;
}

Ref<Font> ThemeDB::get_fallback_font() {
    if (!fallback_chosen_) {
        // The flag records the choice, not the pointer, so a null font that was set or left by a
        // failed lookup is not replaced on the next call.
        fallback_chosen_ = true;
        fallback_font_ = make_default_font();
    }
    return fallback_font_;
}

void ThemeDB::set_fallback_font(const Ref<Font>& font) {
    fallback_chosen_ = true;
    fallback_font_ = font;
}

}  // namespace engine
