#pragma once

#include <cstdint>

#include "engine/object/ref.hpp"
#include "engine/text/font.hpp"

namespace engine {

// The engine-wide theme defaults. The fallback font is what text uses when
// nothing else names one: DejaVu Sans, found through fontconfig when first
// asked for. Tests may replace it, or set it to null to check that text
// without a font draws nothing.
class ThemeDB {
  public:
    static ThemeDB* get_singleton();

    // The fallback font; null when DejaVu Sans is not installed (reported
    // once) or a test set it to null.
    Ref<Font> get_fallback_font();
    void set_fallback_font(const Ref<Font>& font);
    std::int64_t get_fallback_font_size() const { return fallback_font_size_; }
    void set_fallback_font_size(std::int64_t size) { fallback_font_size_ = size; }

    // The family of the built-in fallback font.
    static constexpr const char* kFallbackFamily = "DejaVu Sans";
    // A new Font over the built-in fallback face (null when it is missing).
    static Ref<Font> make_default_font();

    // The fallback font's bold, italic or bold italic face, for text that
    // asks for emphasis without naming a font: the built-in family's own
    // face when the fallback is the built-in font, otherwise the fallback
    // itself (null when that is null).
    Ref<Font> get_fallback_font_styled(bool bold, bool italic);

  private:
    ThemeDB() = default;

    Ref<Font> fallback_font_;
    bool fallback_chosen_ = false;
    // The built-in styled fonts (bold, italic, bold italic), made when first asked for.
    Ref<Font> styled_[3];
    std::int64_t fallback_font_size_ = Font::kDefaultSize;
};

}  // namespace engine
