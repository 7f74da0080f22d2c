/*
 * Pins the decimal parsers and the thousands grouping that the screens use for numbers in text. A
 * parser returns a variant holding either the number or an error text, and the tests check which
 * of the two it holds before reading it. The tables concentrate on the ends of each type's range
 * and on text that a more lenient parser would accept.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_controller/decimal_parse.hpp"

namespace {

using vx::parse_decimal_i64;
using vx::parse_decimal_u8;

// The error texts are what the screens' warnings show; they are pinned here.
TEST(DecimalParse, ErrorTextsAreFixed) {
    EXPECT_EQ(vx::kDecimalEmpty, "cannot parse integer from empty string");
    EXPECT_EQ(vx::kDecimalInvalidDigit, "invalid digit found in string");
    EXPECT_EQ(vx::kDecimalTooLarge, "number too large to fit in target type");
    EXPECT_EQ(vx::kDecimalTooSmall, "number too small to fit in target type");
}

// When an error is given, value is not looked at.
struct I64Case {
    const char* text;
    std::int64_t value;
    std::string_view error;  // empty when the text parses
};

// Both ends of the range parse, and one step beyond gives the error for that side. A sign needs at
// least one digit after it, so "+" and "-" are invalid digits and not empty text. Spaces, a
// fraction and a hex prefix are refused, and nothing is parsed up to the first bad character:
// "12a" does not give 12.
TEST(DecimalParse, SignedSixtyFourBits) {
    const I64Case cases[] = {
        {"0", 0, {}},
        {"+42", 42, {}},
        {"-42", -42, {}},
        {"-0", 0, {}},
        {"007", 7, {}},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), {}},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), {}},
        {"9223372036854775808", 0, vx::kDecimalTooLarge},
        {"-9223372036854775809", 0, vx::kDecimalTooSmall},
        {"99999999999999999999999", 0, vx::kDecimalTooLarge},
        {"", 0, vx::kDecimalEmpty},
        {"+", 0, vx::kDecimalInvalidDigit},
        {"-", 0, vx::kDecimalInvalidDigit},
        {"12a", 0, vx::kDecimalInvalidDigit},
        {" 12", 0, vx::kDecimalInvalidDigit},
        {"12 ", 0, vx::kDecimalInvalidDigit},
        {"+-1", 0, vx::kDecimalInvalidDigit},
        {"1.5", 0, vx::kDecimalInvalidDigit},
        {"0x10", 0, vx::kDecimalInvalidDigit},
    };
    for (const I64Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parse_decimal_i64(c.text);
        if (c.error.empty()) {
            // Stops the test if the wrong kind came back, since std::get would otherwise throw.
            ASSERT_TRUE(std::holds_alternative<std::int64_t>(result));
            EXPECT_EQ(std::get<std::int64_t>(result), c.value);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_EQ(std::get<std::string>(result), c.error);
        }
    }
}

// A minus sign is an invalid digit here, not a number that is too small, so the "too small" text
// does not appear in these cases. 255 is the last value that fits; 256 and 1000 are both too large
// and must not wrap to 0 and 232.
TEST(DecimalParse, UnsignedEightBitsTakesPlusButNotMinus) {
    struct Case {
        const char* text;
        int value;
        std::string_view error;
    };
    const Case cases[] = {
        {"3", 3, {}},
        {"+3", 3, {}},
        {"255", 255, {}},
        {"256", 0, vx::kDecimalTooLarge},
        {"1000", 0, vx::kDecimalTooLarge},
        {"-1", 0, vx::kDecimalInvalidDigit},
        {"", 0, vx::kDecimalEmpty},
        {"t2", 0, vx::kDecimalInvalidDigit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parse_decimal_u8(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::uint8_t>(result));
            EXPECT_EQ(std::get<std::uint8_t>(result), c.value);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_EQ(std::get<std::string>(result), c.error);
        }
    }
}

// The sign must not be counted as a digit: -100 has three digits and gets no comma, where counting
// characters would give "-,100". The lowest value has a magnitude that does not fit in the signed
// type.
TEST(FormatThousands, GroupsTheMagnitude) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-100, "-100"},
        {-1500, "-1,500"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(vx::format_thousands(value), text) << value;
}

}  // namespace
