// Fonts: the DejaVu Sans fallback, metrics that scale with the size,
// measuring that adds up glyph advances, UTF-8 with replacement characters,
// and faces refused for bad data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/output/output_capture.hpp"
#include "engine/text/font.hpp"
#include "engine/text/font_face.hpp"
#include "engine/text/utf8_decode.hpp"
#include "engine/theme/theme_db.hpp"

namespace {

using engine::Font;
using engine::Ref;
using engine::ThemeDB;

// Returns the one object shared by the process, which is why the test that replaces it has to put
// it back.
Ref<Font> fallback() { return ThemeDB::get_singleton()->get_fallback_font(); }

TEST(FontTest, FallbackIsDejaVuSansWithConsistentMetrics) {
    const Ref<Font> font = fallback();
    ASSERT_TRUE(font.is_valid());
    ASSERT_TRUE(font->get_face());
    EXPECT_EQ(font->get_face()->family_name(), "DejaVu Sans");
    EXPECT_EQ(ThemeDB::get_singleton()->get_fallback_font(), font) << "one fallback object";
    // Covers a size below the default of 16, the default itself and an odd one above it. Rounding
    // to whole pixels would break the constant ratio of height to size.
    for (std::int64_t size : {8, 16, 33}) {
        SCOPED_TRACE(size);
        EXPECT_FLOAT_EQ(font->get_height(size), font->get_ascent(size) + font->get_descent(size));
        EXPECT_GT(font->get_ascent(size), font->get_descent(size));
        EXPECT_NEAR(font->get_height(size) / static_cast<float>(size), font->get_height(16) / 16.0f,
                    1e-4f)
            << "unhinted metrics scale linearly";
    }
    // DejaVu Sans: ascender 1901, descender -483 in 2048 units per em.
    EXPECT_NEAR(font->get_ascent(16), 16.0f * 1901.0f / 2048.0f, 1e-3f);
    // The font stores the descender as a negative number, but get_descent gives a positive
    // distance: 16 * 483 / 2048 is about 3.77. Added to the ascent of about 14.85 it makes a
    // height of 18.625.
    EXPECT_NEAR(font->get_descent(16), 16.0f * 483.0f / 2048.0f, 1e-3f);
    EXPECT_FLOAT_EQ(font->get_height(), font->get_height(16)) << "16 is the default size";
    EXPECT_FLOAT_EQ(font->get_height(0), font->get_height(1)) << "sizes clamp to 1 and more";
}

TEST(FontTest, StringSizeAddsAdvancesAndIsTheLineHeightTall) {
    const Ref<Font> font = fallback();
    ASSERT_TRUE(font.is_valid());
    const float hello = font->get_string_size("Hello").x;
    // The bounds are loose on purpose: they catch a wrong unit or scale for five letters at size
    // 16 without fixing the exact advances.
    EXPECT_GT(hello, 20.0f);
    EXPECT_LT(hello, 60.0f);
    EXPECT_FLOAT_EQ(font->get_string_size("Hello").y, font->get_height(16));
    EXPECT_FLOAT_EQ(font->get_string_size("").x, 0.0f);
    // Advances are unhinted like the other metrics, so size 32 gives twice the width of the
    // default 16.
    EXPECT_NEAR(font->get_string_size("Hello", engine::HORIZONTAL_ALIGNMENT_LEFT, -1, 32).x,
                2.0f * hello, 1e-3f);
    // Without kerning between them, a string is as wide as its parts.
    EXPECT_NEAR(font->get_string_size("ll").x, 2.0f * font->get_string_size("l").x, 1e-4f);
    // FILL reports the 200 it was given, while CENTER below reports the width of the text and
    // ignores the room around it.
    EXPECT_FLOAT_EQ(font->get_string_size("Hello", engine::HORIZONTAL_ALIGNMENT_FILL, 200.0f).x,
                    200.0f);
    EXPECT_FLOAT_EQ(font->get_string_size("Hello", engine::HORIZONTAL_ALIGNMENT_CENTER, 200.0f).x,
                    hello);
    // A line break has no width on one line; the layout's advance matches.
    EXPECT_FLOAT_EQ(font->get_string_size("He\nllo").x, hello);
    EXPECT_FLOAT_EQ(font->layout_line("Hello", 16).advance, hello);
}

TEST(FontTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string code_points;
    };
    // Each byte that cannot be part of a valid sequence becomes one U+FFFD: the surrogate ED A0 80
    // gives three, and E2 82 cut off at the end gives two. The literal "a\x80" "b" is split
    // because the hex escape would otherwise take in the b.
    const Case cases[] = {
        {"ascii", "Ab", U"Ab"},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", U"\u00E9\u20AC\U0001F680"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut off at the end", "x\xE2\x82", U"x\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::decode_utf8(c.bytes), c.code_points);
    }
    const Ref<Font> font = fallback();
    ASSERT_TRUE(font.is_valid());
    // EF BF BD is U+FFFD written as valid UTF-8, so a bad byte must be as wide as the replacement
    // character itself.
    EXPECT_FLOAT_EQ(font->get_string_size("a\xFF").x, font->get_string_size("a\xEF\xBF\xBD").x);
}

TEST(FontTest, FontsWithoutAFaceAndBadFontDataMeasureNothing) {
    engine::OutputCapture out;
    // A font made without a face must answer with zeros and no glyphs, and must not dereference
    // the missing face.
    const Ref<Font> empty = engine::make_ref<Font>();
    EXPECT_EQ(empty->get_height(), 0.0f);
    EXPECT_EQ(empty->get_string_size("Hello"), engine::Vector2(0, 0));
    EXPECT_TRUE(empty->layout_line("Hello", 16).glyphs.empty());

    std::string error;
    // Failure shows in two ways, a null face and a text in error. The text is cleared between the
    // calls so that each check sees the message of its own call.
    EXPECT_EQ(engine::FontFace::from_memory({}, error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(engine::FontFace::from_memory(std::vector<std::uint8_t>(1000, 0x42), error), nullptr);
    EXPECT_THAT(error, ::testing::HasSubstr("not a font"));
    error.clear();
    EXPECT_EQ(engine::FontFace::from_family("No Such Family Anywhere", error), nullptr);
    EXPECT_THAT(error, ::testing::HasSubstr("No Such Family Anywhere"));
}

TEST(FontTest, TestsMaySetTheFallbackToNull) {
    ThemeDB* db = ThemeDB::get_singleton();
    // This reference keeps the font alive while the database holds none.
    const Ref<Font> original = db->get_fallback_font();
    db->set_fallback_font(Ref<Font>());
    // The check does not stop the test on failure, so the line that restores the font still runs.
    EXPECT_TRUE(db->get_fallback_font().is_null());
    // The database is shared by the tests of this process, and the others measure with the
    // fallback font.
    db->set_fallback_font(original);
    EXPECT_EQ(db->get_fallback_font(), original);
}

}  // namespace
