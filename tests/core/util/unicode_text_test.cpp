/*
 * Checks upper-casing and case-blind comparison of UTF-8 text, including mappings that change the
 * length, ill-formed bytes and independence from ICU's default locale.
 */
#include "core/util/unicode_text.hpp"

#include <string>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace vx {
namespace {

TEST(UnicodeText, UpperCasesWithTheFullRootMapping) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"pilot_7", "PILOT_7"},
        {"", ""},
        {"straße", "STRASSE"},         // one letter becomes two
        {"istanbul", "ISTANBUL"},      // root locale: no Turkish dotted I
        {"ﬁre", "FIRE"},              // ligature expands
        {"élan Ωmega", "ÉLAN ΩMEGA"},
        {"ǆ", "Ǆ"},
        {"日本", "日本"},               // no case: unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(unicode_upper(c.in), c.out) << c.in;
}

TEST(UnicodeText, IllFormedInputBecomesReplacementCharacters) {
    // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, encoded as EF BF BD. The literal is
    // split so that b is not read as another hex digit.
    EXPECT_EQ(unicode_upper("a\xff" "b"), "A\xEF\xBF\xBD" "B");
    // The explicit length keeps the embedded zero byte, which must not end the text.
    EXPECT_EQ(unicode_upper(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(UnicodeText, MatchesNamesRegardlessOfCase) {
    EXPECT_TRUE(equal_ignoring_case("Pilot", "PILOT"));
    EXPECT_TRUE(equal_ignoring_case("Straße", "STRASSE"));
    EXPECT_TRUE(equal_ignoring_case("éa", "ÉA"));
    EXPECT_FALSE(equal_ignoring_case("Pilot", "Pilots"));
    EXPECT_FALSE(equal_ignoring_case("e", "é"));
}

TEST(UnicodeText, DoesNotFollowTheDefaultLocale) {
    // Under a Turkish default locale a locale-following mapping would give
    // a dotted capital I.
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The default locale is shared by the whole process, so results are stored here and checked
    // after it has been restored.
    const std::string upper = unicode_upper("istanbul");
    const bool equal = equal_ignoring_case("iz", "IZ");
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(upper, "ISTANBUL");
    EXPECT_TRUE(equal);
}

}  // namespace
}  // namespace vx
