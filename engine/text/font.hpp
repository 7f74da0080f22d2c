#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/resource/resource.hpp"
#include "engine/text/horizontal_alignment.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class FontFace;

// One glyph of a laid-out line: the face's glyph index and its pen position
// relative to the line's start on the baseline, in pixels.
struct PlacedGlyph {
    std::uint32_t index = 0;
    Vector2 position;
};

// A laid-out line: its glyphs and the pen's advance past the last one.
struct LineLayout {
    std::vector<PlacedGlyph> glyphs;
    float advance = 0.0f;
};

// A typeface at any pixel size: metrics, measuring and the glyph layout the
// painter draws. Measuring and painting share one FontFace (one FreeType face,
// hinting off, grey antialiasing), so what layout measures is what appears.
// Text runs left to right with the face's advances and kerning; invalid UTF-8
// shows the replacement character. A font without a face measures 0 and
// draws nothing.
class Font : public Resource {
    VX_CLASS(Font, Resource)

  public:
    static constexpr std::int64_t kDefaultSize = 16;

    Font();
    ~Font() override;

    // Line height (ascent + descent) at `font_size` pixels.
    float get_height(std::int64_t font_size = kDefaultSize) const;
    float get_ascent(std::int64_t font_size = kDefaultSize) const;
    float get_descent(std::int64_t font_size = kDefaultSize) const;
    // The size of one line of `text`: its advance width (or `width` when
    // given with HORIZONTAL_ALIGNMENT_FILL) by the line height.
    Vector2 get_string_size(const String& text,
                            HorizontalAlignment alignment = HORIZONTAL_ALIGNMENT_LEFT,
                            float width = -1.0f, std::int64_t font_size = kDefaultSize) const;

    // Glyphs of one line at `font_size`, positioned from the pen's start.
    LineLayout layout_line(std::string_view utf8, std::int64_t font_size) const;

    const std::shared_ptr<const FontFace>& get_face() const { return face_; }
    void set_face(std::shared_ptr<const FontFace> face) { face_ = std::move(face); }

    static void _bind_methods(ClassBuilder<Font>& c);

  private:
    Vector2 get_string_size_bound(const String& text, std::int64_t alignment, float width,
                                  std::int64_t font_size) const;

    std::shared_ptr<const FontFace> face_;
};

}  // namespace engine
