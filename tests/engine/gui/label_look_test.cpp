// Label's minimum size against its font's own measure, with the theme's
// and the LabelSettings' look, wrapping and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/label_settings.hpp"
#include "engine/gui/text_wrap.hpp"
#include "engine/theme/theme_db.hpp"

namespace {

using engine::Label;
using engine::Vector2;

// Owns a label that is in no scene tree, so nothing else would free it. The destructor also runs
// when an ASSERT leaves the test early. Do not copy one: both copies would free the same label.
struct Owned {
    Label* node = engine::make_object<Label>();
    ~Owned() { node->free(); }
    Label* operator->() const { return node; }
};

// Compares the label with the font itself instead of fixed pixel counts, so the test holds for
// whatever fallback font is in use.
TEST(LabelLook, MinimumIsTheFontsMeasureOfTheWidestLine) {
    engine::Ref<engine::Font> font = engine::ThemeDB::get_singleton()->get_fallback_font();
    ASSERT_TRUE(font.is_valid());
    // Size 16 is what an untouched Label uses, so both sides measure alike.
    const float height16 = font->get_height(16);
    struct Case {
        const char* text;
        const char* widest;
        int lines;
    };
    const Case cases[] = {
        {"Hello", "Hello", 1},
        {"a\nwider line\nb", "wider line", 3},
        {"\xff\xfe bad bytes", "\xff\xfe bad bytes", 1},
    };
    for (const Case& k : cases) {
        Owned label;
        label->set_text(k.text);
        const Vector2 min = label->get_minimum_size();
        // The label rounds its width up to a whole pixel, hence the ceil.
        EXPECT_FLOAT_EQ(min.x, std::ceil(font->get_string_size(k.widest, engine::HORIZONTAL_ALIGNMENT_LEFT,
                                                               -1.0f, 16).x))
            << k.text;
        // Lines by the line height, with the theme's 3 pixels between them.
        EXPECT_FLOAT_EQ(min.y, static_cast<float>(k.lines) * height16 + static_cast<float>(k.lines - 1) * 3.0f)
            << k.text;
    }
    // Invalid bytes still measure: each shows the replacement character.
    EXPECT_GT(font->get_string_size("\xff").x, 0.0f);
}

// Both looks stay set at the end: the override asks for 32 and the settings for 10, and the
// settings win. With one line of text, the height is the font's alone, with no line spacing.
TEST(LabelLook, SettingsAndOverridesChangeTheMeasure) {
    engine::Ref<engine::Font> font = engine::ThemeDB::get_singleton()->get_fallback_font();
    ASSERT_TRUE(font.is_valid());
    Owned label;
    label->set_text("Score");
    label->add_theme_font_size_override("font_size", 32);
    EXPECT_FLOAT_EQ(label->get_minimum_size().y, font->get_height(32));
    auto settings = engine::make_ref<engine::LabelSettings>();
    settings->set_font_size(10);
    label->set_label_settings(settings);
    EXPECT_FLOAT_EQ(label->get_minimum_size().y, font->get_height(10));
}

TEST(LabelLook, WrappingAndClippingFreeTheWidth) {
    Owned label;
    label->set_text("one two three four five six seven");
    // The height of the unwrapped text, the yardstick for the checks below.
    const float one_line = label->get_minimum_size().y;
    label->set_clip_text(true);
    EXPECT_EQ(label->get_minimum_size().x, 0.0f);
    EXPECT_FLOAT_EQ(label->get_minimum_size().y, one_line);
    // Clipping goes off again, so that the zero width further down comes from wrapping alone.
    label->set_clip_text(false);
    label->set_autowrap_mode(engine::AUTOWRAP_WORD_SMART);
    // Wrapping needs a width to break at; the minimum height then follows from the lines this
    // gives.
    label->set_size(Vector2(60, 0));
    EXPECT_EQ(label->get_minimum_size().x, 0.0f);
    EXPECT_GT(label->get_line_count(), 2);
    EXPECT_GT(label->get_minimum_size().y, one_line * 2.0f);
}

TEST(LabelLook, WrapsLongTextsInOnePass) {
    engine::Ref<engine::Font> font = engine::ThemeDB::get_singleton()->get_fallback_font();
    ASSERT_TRUE(font.is_valid());
    std::string text;
    // Makes 100,000 characters without a line break, so every break comes from the wrapping.
    for (int i = 0; i < 20000; ++i) text += "word ";
    const auto lines = engine::wrap_text(*font, 16, text, engine::AUTOWRAP_WORD, 200.0f);
    // Stops here if the text was hardly wrapped, as the loop below would then prove little.
    ASSERT_GT(lines.size(), 100u);
    for (const auto& line : lines) EXPECT_LE(line.width, 200.0f);
    // A word wider than the line is cut only in the smart mode.
    const std::string long_word(200, 'm');
    // The single line stays wider than the 50 asked for, so callers cannot count on the limit in
    // this mode.
    EXPECT_EQ(engine::wrap_text(*font, 16, long_word, engine::AUTOWRAP_WORD, 50.0f).size(), 1u);
    EXPECT_GT(engine::wrap_text(*font, 16, long_word, engine::AUTOWRAP_WORD_SMART, 50.0f).size(), 10u);
}

}  // namespace
