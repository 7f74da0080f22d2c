// JSON text to engine values and back, with the errors and limits that keep
// bad input harmless.

#include "engine/io/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/output/output_capture.hpp"

namespace enginetest {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::JSON;
using engine::Variant;
using ::testing::HasSubstr;

// Checks JSON in both directions: text to Variant and Variant to text. The static parse_string
// gives only the value, or nil on failure, while a JSON object also keeps the error line and
// message of its last parse. Stringify takes an optional indent and a switch for key sorting.
// Dictionaries keep insertion order, which both the parse and the unsorted output rely on.
TEST(JsonTest, ParsesObjectsInOrderWithIntsAndFloatsApart) {
    const Variant v = JSON::parse_string(
        R"({"zone_id": 7.9, "auth_port": 2125, "test_id": "t1", "tls": true, "none": null,
            "big": 18446744073709551615, "neg": -5, "list": [1, "two", {"z": 0}], "zone_id": 8})");
    const Dictionary* d = v.get_if<Dictionary>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get("auth_port"), Variant(std::int64_t{2125}));
    EXPECT_EQ(d->get("auth_port").get_type(), Variant::INT);
    EXPECT_EQ(d->get("zone_id"), Variant(8)) << "a repeated key takes the last value";
    EXPECT_EQ(d->get("test_id"), Variant("t1"));
    EXPECT_EQ(d->get("tls"), Variant(true));
    EXPECT_TRUE(d->has("none"));
    EXPECT_TRUE(d->get("none").is_nil());
    // The number is 2^64 - 1, above the largest signed 64-bit value of 2^63 - 1, so it cannot stay
    // an INT.
    EXPECT_EQ(d->get("big").get_type(), Variant::FLOAT) << "beyond the signed range";
    EXPECT_EQ(d->get("neg"), Variant(-5));
    // get_if gives a pointer into the Variant, so the value stays in a named variable for as long
    // as list is used.
    const Variant list_value = d->get("list");
    const Array* list = list_value.get_if<Array>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1], Variant("two"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : *d) keys.push_back(*key.get_if<engine::String>());
    // zone_id keeps its first place although its value came from the last entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"zone_id", "auth_port", "test_id", "tls", "none",
                                              "big", "neg", "list"}));
}

TEST(JsonTest, BadTextGivesNilAndSaysWhereAndWhy) {
    struct Case {
        const char* text;
        std::int64_t line;
    };
    const Case cases[] = {{"", 1},
                          {"{\"a\": 1,}", 1},
                          {"[1, 2]\n garbage", 2},
                          {"{\n\"a\":\n tru }", 3},
                          {"\"\xFF\"", 1}};
    for (const Case& c : cases) {
        JSON json;
        EXPECT_EQ(json.parse(c.text), engine::ERR_PARSE_ERROR) << c.text;
        EXPECT_TRUE(json.get_data().is_nil()) << c.text;
        EXPECT_EQ(json.get_error_line(), c.line) << c.text;
        EXPECT_FALSE(json.get_error_message().empty());
        EXPECT_TRUE(JSON::parse_string(c.text).is_nil());
    }
    JSON json;
    EXPECT_EQ(json.parse("[]"), engine::OK);
    // 0 means no error, which cannot be mistaken for a line because lines start at 1.
    EXPECT_EQ(json.get_error_line(), 0);
}

TEST(JsonTest, NestingIsBoundedSoHostileInputCannotExhaustTheStack) {
    // nested(2) gives "[[]]", so the argument is exactly the nesting depth.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    JSON json;
    EXPECT_EQ(json.parse(nested(JSON::kMaxDepth)), engine::OK);
    // The limit is inclusive: kMaxDepth levels parse and one more is refused.
    EXPECT_EQ(json.parse(nested(JSON::kMaxDepth + 1)), engine::ERR_PARSE_ERROR);
    EXPECT_THAT(json.get_error_message(), HasSubstr("nesting"));
    EXPECT_TRUE(JSON::parse_string(nested(100000)).is_nil());
}

TEST(JsonTest, StringifySortsKeysByDefaultAndWritesWhatJsonCannotHoldSafely) {
    Dictionary d;
    d.set("b", 1);
    d.set("a", Array());
    d.set("nan", std::nan(""));
    d.set(3, "three");
    // The integer key 3 is written as the string "3" and sorts before the letters. JSON has no
    // form for NaN, so null stands in its place.
    EXPECT_EQ(JSON::stringify(d), R"({"3":"three","a":[],"b":1,"nan":null})");
    // With sorting off, the keys come out in the order of the set calls.
    EXPECT_EQ(JSON::stringify(d, "", false), R"({"b":1,"a":[],"nan":null,"3":"three"})");
    EXPECT_EQ(JSON::stringify(Variant(0.5)), "0.5");
    // A non-empty indent puts each element on its own line and is repeated once per level; 1 stays
    // an integer through the round trip.
    EXPECT_EQ(JSON::stringify(JSON::parse_string(R"({"k":[1,2.5,"x"]})"), "\t"),
              "{\n\t\"k\": [\n\t\t1,\n\t\t2.5,\n\t\t\"x\"\n\t]\n}");

    engine::OutputCapture out;
    Array cyclic;
    // The array now holds itself, so a plain recursive walk would never end. Stringify has to
    // notice this, return an empty string and report one error.
    cyclic.push_back(cyclic);
    EXPECT_EQ(JSON::stringify(cyclic), "");
    EXPECT_EQ(out->errors().size(), 1u);
    cyclic.clear();  // break the cycle so the array can go
}

}  // namespace
}  // namespace enginetest
