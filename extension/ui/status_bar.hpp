#pragma once

#include <cstdint>

#include "engine/gui/margin_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// One labelled quantity of the player's ship (shield, energy, structure,
// speed) as a coloured progress bar with its whole-number value beside it.
// The scene supplies the labels, the four coloured panels and their bars;
// the bar shows the panel of its style, or the white one alone when the
// value is over its maximum, and writes one percentage into all four bars.
class VxStatusBar : public engine::MarginContainer {
    VX_CLASS(VxStatusBar, engine::MarginContainer)

  public:
    void _ready() override;

    const engine::String& get_field_name() const { return field_name_; }
    void set_field_name(const engine::String& value);
    engine::Color get_label_color() const { return label_color_; }
    void set_label_color(engine::Color value);
    float get_max_value() const { return max_value_; }
    void set_max_value(float value);
    float get_current_value() const { return current_value_; }
    void set_current_value(float value);
    std::int32_t get_bar_style() const { return bar_style_; }
    void set_bar_style(std::int32_t value);
    bool get_is_na() const { return is_na_; }
    void set_is_na(bool value);
    void set_values(float current, float max_val, bool na);

    // Writes the caption, the panels' visibility, the bars and the value
    // text; colours are left alone.
    void update_display();
    // Writes the font colour of the two labels and nothing else.
    void update_color();

    // The percentage every bar shows and whether the value is over its
    // maximum, from the current fields.
    struct Fill {
        float percent = 0.0f;
        bool over = false;
    };
    Fill fill() const;

    static void _bind_methods(engine::ClassBuilder<VxStatusBar>& c);

  private:
    engine::String field_name_ = "Field";
    engine::Color label_color_{1.0f, 1.0f, 1.0f, 1.0f};
    float max_value_ = 100.0f;
    float current_value_ = 100.0f;
    std::int32_t bar_style_ = 0;
    bool is_na_ = false;
};

}  // namespace vx
