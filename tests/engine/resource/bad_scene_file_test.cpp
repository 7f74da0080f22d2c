// Broken and hostile scene and resource files: each is refused with an
// error naming the file and line, nothing is cached and nothing is left
// behind. Run under the sanitize preset too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/object/object_db.hpp"
#include "engine/resource/resource_format_text.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using engine::ResourceLoader;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class BadSceneFileTest : public ResourceTest {};

// Loads one broken fixture after another and looks for an error that holds both the expected place
// and the expected reason. It also checks that a refused path is not cached and that the number of
// live objects is the same afterwards.
TEST_F(BadSceneFileTest, FixturesAreRefusedWithFileAndLine) {
    mount_fixtures();
    struct Case {
        const char* file;
        // The place may be in another file than the one loaded: cycle_a.tscn is explained by an
        // error at cycle_b.tscn:3. An entry without a line number, such as "truncated.tscn:",
        // accepts the error at whatever line it is reported.
        const char* place;  // "file:line" of the error that explains it
        const char* reason;
    };
    const Case cases[] = {
        {"missing_ext.tscn", "missing_ext.tscn:3:", "cannot load \"res://bad/nowhere.tscn\""},
        {"self_instance.tscn", "self_instance.tscn:3:", "refers back to itself"},
        {"cycle_a.tscn", "cycle_b.tscn:3:", "refers back to itself"},
        {"unknown_section.tscn", "unknown_section.tscn:5:", "unknown section [script_block]"},
        {"unknown_type.tscn", "unknown_type.tscn:5:", "unknown node type NoSuchNode"},
        {"abstract_type.tscn", "abstract_type.tscn:5:", "ResTestAbstract"},
        {"resource_as_node.tscn", "resource_as_node.tscn:3:", "unknown node type ResTestTint"},
        {"unknown_property.tscn", "unknown_property.tscn:5:", "Node2D has no property 'colour'"},
        {"unknown_ext_id.tscn", "unknown_ext_id.tscn:6:", "unknown ExtResource id \"2_tint\""},
        {"unknown_sub_id.tres", "unknown_sub_id.tres:7:", "unknown SubResource id \"outer\""},
        {"self_sub.tres", "self_sub.tres:4:", "unknown SubResource id \"loop\""},
        {"wrong_value_type.tscn", "wrong_value_type.tscn:4:", "expected Vector2, got String"},
        {"wrong_resource_class.tscn", "wrong_resource_class.tscn:6:",
         "expected ResTestTint, got PackedScene"},
        {"int_overflow.tres", "int_overflow.tres:4:", "integer out of range"},
        {"setter_range.tscn", "setter_range.tscn:4:", "refused the value of 'count'"},
        {"truncated.tscn", "truncated.tscn:", "unexpected end of file"},
        {"truncated_header.tscn", "truncated_header.tscn:3:", "unterminated section header"},
        {"missing_parent.tscn", "missing_parent.tscn:5:", "parent \"Branch\" of node \"Leaf\" not found"},
        {"duplicate_unique.tscn", "duplicate_unique.tscn:13:", "unique name \"%Title\" is used twice"},
        {"connection_missing_node.tscn", "connection_missing_node.tscn:5:",
         "connection from a missing node \"Nobody\""},
        {"connection_missing_signal.tscn", "connection_missing_signal.tscn:5:",
         "ResTestPanel has no signal 'clicked'"},
        {"connection_missing_method.tscn", "connection_missing_method.tscn:5:",
         "ResTestPanel has no method 'on_clicked'"},
        {"two_roots.tscn", "two_roots.tscn:5:", "already has a root"},
        {"no_header.tscn", "no_header.tscn:1:", "not [gd_scene] or [gd_resource]"},
        {"wrong_format.tscn", "wrong_format.tscn:1:", "unsupported format 2"},
        {"no_nodes.tscn", "no_nodes.tscn:", "the scene has no nodes"},
        {"duplicate_sibling.tscn", "duplicate_sibling.tscn:7:", "already used"},
        {"bad_string_escape.tres", "bad_string_escape.tres:4:", "unknown escape '\\q'"},
        {"unterminated_string.tres", "unterminated_string.tres:4:", "unterminated string"},
        {"node_in_resource.tres", "node_in_resource.tres:3:", "unknown section [node]"},
        {"override_missing_node.tscn", "override_missing_node.tscn:9:", "no node \"Nothing\""},
    };
    // Counted once before the loop and compared once after it, so an object left behind by one of
    // the cases shows up in the final comparison, though not which case left it.
    const std::size_t objects_before = engine::ObjectDB::instance_count();
    for (const Case& c : cases) {
        // Without this, an error captured for the previous case could explain this one.
        out->clear();
        const std::string path = std::string("res://bad/") + c.file;
        EXPECT_FALSE(load(path)) << c.file;
        const std::vector<std::string> errors = out->errors();
        // This has to be an assertion that ends the test, because errors.back() below is undefined
        // on an empty vector.
        ASSERT_FALSE(errors.empty()) << c.file;
        bool explained = false;
        // Place and reason must occur in the same message; finding them in two different errors
        // does not count. The whole list is searched because a failing dependency reports its own
        // error as well as the one of the file that needs it.
        for (const std::string& error : errors) {
            explained = explained || (error.find(c.place) != std::string::npos &&
                                      error.find(c.reason) != std::string::npos);
        }
        EXPECT_TRUE(explained) << c.file << " gave: " << ::testing::PrintToString(errors);
        // A file's own fault is one error; a failing dependency adds one per file.
        EXPECT_THAT(errors.back(), HasSubstr(path)) << c.file;
        EXPECT_FALSE(ResourceLoader::has_cached(path)) << c.file;
    }
    // cycle_b.tscn is loaded here as a dependency of cycle_a.tscn and has no row of its own, so
    // the check inside the loop does not cover it.
    EXPECT_FALSE(ResourceLoader::has_cached("res://bad/cycle_b.tscn"));
    EXPECT_EQ(engine::ObjectDB::instance_count(), objects_before) << "a refused file leaves no objects";
}

// The table test accepts several errors per file as long as one explains the fault. This one pins
// the count: a fault inside the file itself must not be reported again on the way out.
TEST_F(BadSceneFileTest, SingleFileFaultsAreOneError) {
    mount_fixtures();
    for (const char* file : {"unknown_property.tscn", "missing_parent.tscn", "int_overflow.tres"}) {
        out->clear();
        EXPECT_FALSE(load(std::string("res://bad/") + file));
        EXPECT_THAT(out->errors(), SizeIs(1)) << file;
    }
}

// Checks both sides of the nesting limit with generated files. Every file but the last instances
// its successor, so loading level_0 pulls in the whole chain.
TEST_F(BadSceneFileTest, NestingOverThirtyTwoInstancesIsRefused) {
    // level_N instances level_N+1; the deepest is a plain node.
    auto chain = [&](int levels) {
        // Writes level_0 up to level_(levels - 1), and the write after the loop adds the plain end
        // file, so chain(n) makes n + 1 files. chain(31) gives exactly 32 nested files, and
        // chain(33) gives 34, which is past the limit.
        for (int i = 0; i < levels; ++i) {
            write("level_" + std::to_string(i) + ".tscn",
                  "[gd_scene format=3]\n[ext_resource type=\"PackedScene\" path=\"res://level_" +
                      std::to_string(i + 1) + ".tscn\" id=\"1\"]\n[node name=\"L\" type=\"Node\"]\n"
                      "[node name=\"Next\" parent=\".\" instance=ExtResource(\"1\")]\n");
        }
        write("level_" + std::to_string(levels) + ".tscn",
              "[gd_scene format=3]\n[node name=\"End\" type=\"Node\"]\n");
    };
    chain(31);
    EXPECT_TRUE(load("res://level_0.tscn")) << "32 nested files load";
    EXPECT_THAT(out->errors(), IsEmpty());

    // Running the fixture's own steps by hand swaps in a new, empty scratch folder for the second
    // chain. The runner's TearDown at the end then cleans up that second folder. The output
    // capture is not reset here, but it was just checked to be empty, so front() below comes from
    // the second chain.
    ResourceTest::TearDown();
    ResourceTest::SetUp();
    chain(33);
    EXPECT_FALSE(load("res://level_0.tscn"));
    ASSERT_FALSE(out->errors().empty());
    EXPECT_THAT(out->errors().front(), HasSubstr("resources nested deeper than 32"));
    EXPECT_FALSE(ResourceLoader::has_cached("res://level_0.tscn"));
}

// Feeds generated files that each break one limit of the text format, and expects exactly one
// error with the right line.
TEST_F(BadSceneFileTest, SizeNestingLengthAndEncodingLimits) {
    const std::string header = "[gd_resource type=\"ResTestTint\" format=3]\n[resource]\n";
    struct Case {
        std::string name;
        std::string text;
        const char* error;
    };
    std::string big_array = "value = [";
    // The loop includes its upper bound and so writes 1,000,001 elements, one more than allowed.
    // At two bytes each the text stays near 2 MB, well below the 16 MiB file limit, so the element
    // count is what gets refused.
    for (int i = 0; i <= 1'000'000; ++i) big_array += "0,";
    big_array += "]\n";
    std::string big_packed = "value = PackedInt32Array(";
    for (int i = 0; i <= 1'000'000; ++i) big_packed += "0,";
    big_packed += ")\n";
    // The cases sit close to their limits: 65 brackets against 64 levels, and 16 MiB of text that
    // the header and quotes push over the file size. The last case passes the length 14
    // explicitly, since a string built from the bare literal would end at the embedded zero byte.
    const Case cases[] = {
        {"deep.tres", header + "value = " + std::string(65, '[') + std::string(65, ']') + "\n",
         "deep.tres:3: values nested deeper than 64"},
        {"deep_dict.tres", header + "value = " + [] {
             // Builds 70 dictionaries inside one another, "{1: {1: ... 0}}", to show that
             // dictionaries count towards the same depth limit as arrays.
             std::string s;
             for (int i = 0; i < 70; ++i) s += "{1: ";
             return s + "0" + std::string(70, '}');
         }() + "\n",
         "deep_dict.tres:3: values nested deeper than 64"},
        {"long.tres", header + big_array, "long.tres:3: array of more than 1000000 elements"},
        {"long_packed.tres", header + big_packed, "long_packed.tres:3: more than 1000000"},
        {"huge.tres", header + "value = \"" + std::string(16 * 1024 * 1024, 'x') + "\"\n",
         "huge.tres: the file is larger than 16 MiB"},
        {"utf8.tres", header + "value = \"ok\"\nresource_name = \"bad \xC3\x28\"\n",
         "utf8.tres:4: the text is not valid UTF-8"},
        {"overlong.tres", header + "\nvalue = \"\xC0\xAF\"\n", "overlong.tres:4: the text is not valid UTF-8"},
        {"nul.tres", header + std::string("value = \"a\0b\"\n", 14) + "x", "nul.tres"},
    };
    // 64 levels are still fine.
    write("ok.tres", header + "value = " + std::string(64, '[') + std::string(64, ']') + "\n");
    EXPECT_TRUE(load("res://ok.tres"));
    for (const Case& c : cases) {
        out->clear();
        write(c.name, c.text);
        EXPECT_FALSE(load("res://" + c.name)) << c.name;
        // Exactly one error is required before element 0 is read, so a missing error ends the test
        // instead of indexing an empty vector.
        ASSERT_THAT(out->errors(), SizeIs(1)) << c.name;
        EXPECT_THAT(out->errors()[0], HasSubstr(c.error)) << c.name;
    }
}

// This is a plain test without the fixture, so SetUp does not run and the resource classes have to
// be registered here.
TEST(TextParserTest, EveryPrefixOfAGoodFileIsRefusedOrLoadsCleanly) {
    // A truncated file must never crash; the short prefixes are refused.
    register_resource_test_classes();
    const std::string text =
        "[gd_resource type=\"ResTestTint\" format=3]\n"
        "[sub_resource type=\"ResTestTint\" id=\"a\"]\ncolor = Color(0, 1, 0, 1)\n"
        "[resource]\nchild = SubResource(\"a\")\nitems = [1, {\"k\": Vector2(1, 2)}, &\"n\"]\n"
        "value = \"end\"\n";
    // n stops before text.size(), so the complete text is not among the inputs. The cuts fall at
    // every byte, also inside names, numbers and strings.
    for (std::size_t n = 0; n < text.size(); ++n) {
        engine::String error;
        // The text goes straight to the parser, so no file is written for the path. A prefix can
        // be a valid file by itself, which is why a successful load is accepted; a refusal must
        // name the path.
        engine::Ref<engine::Resource> loaded = engine::ResourceFormatText::parse_text(
            "res://prefix.tres", std::string_view(text).substr(0, n),
            engine::ResourceCacheMode::REUSE, error);
        if (!loaded) {
            EXPECT_THAT(error, HasSubstr("res://prefix.tres")) << n;
        }
    }
}

}  // namespace
}  // namespace enginetest
