#pragma once

#include <cstdint>

#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/text/font.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// The text look a Label can share with others: font (none: the theme's),
// size, colour, line spacing, outline and shadow. Several labels may hold
// one LabelSettings; a label that needs its own look duplicates it first.
// Each change emits `changed`. Sizes below 1 (font) or 0 (outline, shadow)
// are refused with an error.
class LabelSettings : public Resource {
    VX_CLASS(LabelSettings, Resource)

  public:
    const Ref<Font>& get_font() const { return font_; }
    void set_font(const Ref<Font>& font);
    std::int64_t get_font_size() const { return font_size_; }
    void set_font_size(std::int64_t size);
    Color get_font_color() const { return font_color_; }
    void set_font_color(Color color);
    double get_line_spacing() const { return line_spacing_; }
    void set_line_spacing(double spacing);
    std::int64_t get_outline_size() const { return outline_size_; }
    void set_outline_size(std::int64_t size);
    Color get_outline_color() const { return outline_color_; }
    void set_outline_color(Color color);
    std::int64_t get_shadow_size() const { return shadow_size_; }
    void set_shadow_size(std::int64_t size);
    Color get_shadow_color() const { return shadow_color_; }
    void set_shadow_color(Color color);
    Vector2 get_shadow_offset() const { return shadow_offset_; }
    void set_shadow_offset(Vector2 offset);

    static void _bind_methods(ClassBuilder<LabelSettings>& c);

  private:
    void changed();

    Ref<Font> font_;
    std::int64_t font_size_ = 16;
    Color font_color_{1.0f, 1.0f, 1.0f, 1.0f};
    double line_spacing_ = 3.0;
    std::int64_t outline_size_ = 0;
    Color outline_color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::int64_t shadow_size_ = 1;
    Color shadow_color_{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadow_offset_{1.0f, 1.0f};
};

}  // namespace engine
