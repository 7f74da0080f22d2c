// Variant conversions, containers and printing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/object/ref.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/variant/variant.hpp"

namespace enginetest {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(VariantTest, IntegersAndFloatsKeepTheirEngineWidths) {
    EXPECT_EQ(Variant(std::int8_t{-3}).get_type(), Variant::INT);
    EXPECT_EQ(Variant(1.5f).get_type(), Variant::FLOAT);
    // All 64 bits are set, which reads as -1 in a signed integer; the value is carried over
    // without a range check.
    EXPECT_EQ(Variant(~std::uint64_t{0}).to<std::int64_t>(), -1);  // same bits
    EXPECT_EQ(Variant(true).get_type(), Variant::BOOL);
    // The cast gives the null a pointer type, and a null object still becomes nil rather than an
    // object variant.
    EXPECT_EQ(Variant(static_cast<const engine::Object*>(nullptr)).get_type(), Variant::NIL);
}

// A value and, for four C++ types, whether is<T> must accept it.
struct Conversion {
    Variant value;
    bool to_i32;
    bool to_u8;
    bool to_double;
    bool to_string;
};

TEST(VariantTest, StrictConversionsTable) {
    // Kinds do not mix: 7 is no double, 7.0 is no integer and true is neither. Within integers the
    // range decides: 2147483647 is the largest i32 but exceeds 255, 2147483648 and -2147483649 lie
    // one past either end, and -1 fits i32 but not an unsigned byte. A StringName counts as a
    // String.
    const std::vector<Conversion> table = {
        {Variant(7), true, true, false, false},
        {Variant(2147483647), true, false, false, false},
        {Variant(2147483648LL), false, false, false, false},
        {Variant(-2147483649LL), false, false, false, false},
        {Variant(-1), true, false, false, false},
        {Variant(7.0), false, false, true, false},
        {Variant("7"), false, false, false, true},
        {Variant(engine::StringName("7")), false, false, false, true},
        {Variant(true), false, false, false, false},
        {Variant(), false, false, false, false},
    };
    for (const Conversion& c : table) {
        // The rows share the same four checks, so a failure needs the value and its type to show
        // which row broke.
        SCOPED_TRACE(c.value.stringify() + " : " + c.value.type_name());
        EXPECT_EQ(c.value.is<std::int32_t>(), c.to_i32);
        EXPECT_EQ(c.value.is<std::uint8_t>(), c.to_u8);
        EXPECT_EQ(c.value.is<double>(), c.to_double);
        EXPECT_EQ(c.value.is<engine::String>(), c.to_string);
    }
    EXPECT_THROW(Variant(5).to<double>(), engine::VariantConversionError);
    // Caught by hand because the message is checked as well as the type; FAIL covers the case that
    // nothing is thrown.
    try {
        Variant(5'000'000'000LL).to<std::int32_t>();
        FAIL();
    } catch (const engine::VariantConversionError& e) {
        EXPECT_STREQ(e.what(), "integer 5000000000 does not fit in i32");
    }
}

TEST(VariantTest, FloatNarrowingRoundsAndSaturatesToInfinity) {
    // Unlike the integer conversions, narrowing to float accepts a value it cannot hold exactly
    // and takes the nearest one.
    EXPECT_EQ(Variant(0.1).to<float>(), 0.1f);
    // 1e300 is far above the largest float, about 3.4e38, and becomes infinity instead of
    // throwing.
    EXPECT_EQ(Variant(1e300).to<float>(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Variant(-1e300).to<float>(), -std::numeric_limits<float>::infinity());
    // The largest float must survive the trip through double, so saturation may start only above
    // it.
    EXPECT_EQ(Variant(static_cast<double>(std::numeric_limits<float>::max())).to<float>(),
              std::numeric_limits<float>::max());
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(Variant(std::nan("")).to<float>()));
}

TEST(VariantTest, ArraysShareTheirListAndTypedOnesRefuseOtherTypes) {
    Array a;
    Variant held(a);
    // get_if gives access to the array inside the variant, and the push shows through a because
    // both refer to one list.
    held.get_if<Array>()->push_back(1);
    EXPECT_EQ(a.size(), 1u);  // reference semantics
    // duplicate makes a separate list: the copy grows to two elements while a stays at one.
    Array copy = a.duplicate();
    copy.push_back(2);
    EXPECT_EQ(a.size(), 1u);

    // Refused writes return false and report an error instead of throwing; the capture collects
    // those errors in order.
    engine::OutputCapture out;
    Array ints = Array::typed(Variant::INT);
    EXPECT_TRUE(ints.push_back(3));
    // 3.0 is whole but still a float variant, so an array of int refuses it.
    EXPECT_FALSE(ints.push_back(3.0));
    EXPECT_FALSE(ints.set(0, "x"));
    EXPECT_EQ(ints.size(), 1u);
    EXPECT_EQ(ints[0], Variant(3));
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("typed array of int cannot hold a float"),
                                           HasSubstr("typed array of int cannot hold a String")));
    EXPECT_TRUE(ints.is_typed());
    EXPECT_FALSE(a.is_typed());
    // Out of range reads as nil with an error.
    EXPECT_TRUE(ints[5].is_nil());
    // Two refused writes and one read out of range.
    EXPECT_EQ(out->errors().size(), 3u);
}

TEST(VariantTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d;
    d.set("zone_number", 1);
    d.set("zone_name", "Alpha");
    d.set("player_count", 3);
    d.set("zone_name", "Beta");  // keeps its place
    Array keys = d.keys();
    EXPECT_THAT(std::vector<Variant>(keys.begin(), keys.end()),
                ElementsAre(Variant("zone_number"), Variant("zone_name"), Variant("player_count")));
    EXPECT_EQ(d.get("zone_name"), Variant("Beta"));
    EXPECT_TRUE(d.erase("zone_number"));
    // erase tells whether the key was there, so the second call is false.
    EXPECT_FALSE(d.erase("zone_number"));
    d.set("zone_number", 2);  // re-added at the end
    EXPECT_EQ(d.keys()[2], Variant("zone_number"));
    // Erasing zone_number moved player_count from index 2 to 1, and looking it up by key must
    // still work.
    EXPECT_EQ(d.get("player_count"), Variant(3));

    // Keys compare by type: 1 and 1.0 are different keys.
    Dictionary k;
    k.set(1, "int");
    k.set(1.0, "float");
    EXPECT_EQ(k.size(), 2u);
    EXPECT_EQ(k.get(1), Variant("int"));
    EXPECT_EQ(k.get("missing", -1), Variant(-1));
    // NaN differs from itself under ==, so keys need a rule of their own; with plain equality this
    // entry could never be found again.
    k.set(std::nan(""), "nan");
    EXPECT_EQ(k.get(std::nan("")), Variant("nan"));

    // Copying a Dictionary shares its entries, as with Array, so the new key shows up in d.
    Dictionary shared = d;
    shared.set("x", 1);
    EXPECT_TRUE(d.has("x"));
    // The duplicate is a separate dictionary, so equality has to compare the contents.
    EXPECT_EQ(Variant(d), Variant(d.duplicate(true)));
}

TEST(VariantTest, StringifyFormats) {
    Array a;
    a.push_back(1);
    a.push_back(2.5);
    a.push_back("s");
    Dictionary d;
    d.set("k", engine::Vector2(1.0f, -0.5f));
    // Whole floats keep their ".0" and 0.1f prints as 0.1, not with the extra digits of its double
    // value. Strings inside containers print without quotes.
    const std::vector<std::pair<Variant, std::string>> table = {
        {Variant(), "<null>"},
        {Variant(true), "true"},
        {Variant(-12), "-12"},
        {Variant(1.0), "1.0"},
        {Variant(0.25), "0.25"},
        {Variant(engine::Vector2(3.0f, 0.1f)), "(3.0, 0.1)"},
        {Variant(engine::Color(1.0f, 0.5f, 0.0f)), "(1.0, 0.5, 0.0, 1.0)"},
        {Variant(a), "[1, 2.5, s]"},
        {Variant(d), "{ k: (1.0, -0.5) }"},
        {Variant(engine::PackedInt64Array{1, -2}), "[1, -2]"},
        {Variant(engine::NodePath("../Objects:position:x")), "../Objects:position:x"},
    };
    for (const auto& [value, text] : table) EXPECT_EQ(value.stringify(), text);
}

TEST(VariantTest, SelfContainingArrayDoesNotRecurseForever) {
    Array a;
    // The array now holds itself, so printing, hashing or comparing it by a plain walk would never
    // end; the checks below pass only if each of the three stops.
    a.push_back(a);
    Variant v(a);
    EXPECT_THAT(v.stringify(), HasSubstr("..."));
    EXPECT_EQ(v.hash(), v.hash());
    EXPECT_TRUE(v == Variant(a));
    a.clear();  // breaks the reference cycle
}

}  // namespace
}  // namespace enginetest
