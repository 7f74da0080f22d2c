#include "engine/theme/theme_db.hpp"

#include <string>

#include "engine/output/output_sink.hpp"
#include "engine/text/font_face.hpp"

namespace engine {

ThemeDB* ThemeDB::get_singleton() {
    static ThemeDB singleton;
    return &singleton;
}

Ref<Font> ThemeDB::make_default_font() {
    // One face for the process: every default font shares its glyph caches.
    static const std::shared_ptr<const FontFace> face = [] {
        std::string error;
        auto found = FontFace::from_family(kFallbackFamily, error);
        if (!found) push_error("ThemeDB: the fallback font is unavailable: " + error);
        return found;
    }();
    if (!face) return {};
    Ref<Font> font = make_ref<Font>();
    font->set_face(face);
    font->set_name(kFallbackFamily);
    return font;
}

Ref<Font> ThemeDB::get_fallback_font() {
    if (!fallback_chosen_) {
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
