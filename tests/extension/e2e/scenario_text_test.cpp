/*
 * Pins the exact text that the scenario messages are built from: floats, flags, the arrow and
 * quoted lists. Each test calls the formatting helpers directly and compares whole strings, so a
 * change of even one blank or digit shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "extension/e2e/scenario_text.hpp"

namespace {

struct FloatCase {
    float value;
    const char* shortest;
};

TEST(ScenarioText, FloatsInTheShortestFormThatReadsBack) {
    const FloatCase cases[] = {
        {200.0f, "200"},   {199.5f, "199.5"},
        {201.5f, "201.5"}, {200.5f, "200.5"},
        {0.1f, "0.1"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(vx::shortest_float(c.value), c.shortest) << c.shortest;
}

// A large value stays in plain digits (never an exponent) and reads back as
// the same float.
TEST(ScenarioText, LargeFloatsStayPlainAndReadBack) {
    const std::string text = vx::shortest_float(1e20f);
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    // 1e20 is a one followed by twenty zeros, hence 21 digits. The digits themselves are left
    // open, since the nearest float is not exactly 1e20 and reading back is what counts.
    EXPECT_EQ(text.size(), 21u);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), 1e20f);
}

TEST(ScenarioText, OneDecimalFieldsAndFlags) {
    EXPECT_EQ(vx::one_decimal(10.0f), "10.0");
    EXPECT_EQ(vx::one_decimal(25.0f), "25.0");
    EXPECT_EQ(vx::one_decimal(45.0f), "45.0");
    // The second decimal decides the rounding: 10.0166 is nearer to 10.0 than to 10.1.
    EXPECT_EQ(vx::one_decimal(10.0166f), "10.0");
    EXPECT_EQ(vx::flag_text(true), "true");
    EXPECT_EQ(vx::flag_text(false), "false");
}

TEST(ScenarioText, ArrowsWithAndWithoutBlanks) {
    EXPECT_EQ(fmt::format("buy A did not deduct funds: {}{}{}", 500, vx::kScenarioArrow, 500),
              "buy A did not deduct funds: 500\u2192500");
    EXPECT_EQ(fmt::format("slot 1 gun {} mutated: '{}' {} '{}'", 0, "laser", vx::kScenarioArrow, "mass_driver"),
              "slot 1 gun 0 mutated: 'laser' \u2192 'mass_driver'");
    // These are the three UTF-8 bytes of U+2192, so the constant holds no blanks and each message
    // adds its own.
    EXPECT_EQ(vx::kScenarioArrow, "\xE2\x86\x92");
}

TEST(ScenarioText, QuotedListEscapesEveryControlCharacter) {
    EXPECT_EQ(vx::quoted_list({"mass_driver", ""}), "[\"mass_driver\", \"\"]");
    // The input holds real tab, newline and carriage return characters. The raw string on the
    // right holds a backslash and a letter for each of them.
    EXPECT_EQ(vx::quoted_list({"a\"b\\c", "t\tn\nr\r"}), R"(["a\"b\\c", "t\tn\nr\r"])");
    EXPECT_EQ(vx::quoted_list({}), "[]");
}

}  // namespace
