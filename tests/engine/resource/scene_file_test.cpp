// Scene files: one small scene per feature (external and embedded
// resources, instances with overrides, per-instance unique names, metadata,
// extension properties, connections with binds, child order) and the value
// syntax of the text format.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/resource/resource_format_text.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using engine::Array;
using engine::Color;
using engine::Node;
using engine::Ref;
using engine::Variant;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SceneFileTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        mount_fixtures();
    }
};

TEST_F(SceneFileTest, ExternalAndEmbeddedResources) {
    Node* root = instantiate("res://ext_and_sub.tscn");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get_name(), "Root");
    EXPECT_EQ(root->get("position"), Variant(Vector2(10, 20)));
    auto* shared = root->get_node_as<ResTestPanel>("Shared");
    auto* own = root->get_node_as<ResTestPanel>("Own");
    ASSERT_TRUE(shared && own);
    EXPECT_EQ(shared->get_caption(), "external");
    // This has to be one and the same tint object, not an equal copy: the scene and a direct
    // load() of the path share it.
    EXPECT_EQ(shared->get_tint(), load<ResTestTint>("res://tint.tres"))
        << "an ext_resource is the cached resource of its path";
    EXPECT_EQ(shared->get_tint()->get_color(), Color(1, 0.5f, 0.25f, 1));

    // Own's tint nests a second embedded tint as its child and lists two objects in its items: the
    // external tint, then that child. Both entries must be the very objects reached by the other
    // route, so a reference inside an array resolves like one in a property.
    Ref<ResTestTint> outer = own->get_tint();
    ASSERT_TRUE(outer && outer->get_child());
    EXPECT_EQ(outer->get_path(), "") << "embedded resources have no path of their own";
    EXPECT_EQ(outer->get_child()->get_color(), Color(0, 0, 1, 0.5f));
    ASSERT_EQ(outer->get_items().size(), 2u);
    EXPECT_EQ(outer->get_items()[0].get_object(), shared->get_tint().ptr());
    EXPECT_EQ(outer->get_items()[1].get_object(), outer->get_child().ptr());

    // The first instance is still alive here, so a different address proves new nodes. The tint
    // must be the same object as before: changing it through one instance would show in the other.
    Node* again = instantiate("res://ext_and_sub.tscn");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, root);
    EXPECT_EQ(again->get_node_as<ResTestPanel>("Own")->get_tint(), outer)
        << "instances of one loaded scene share its sub-resources";
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The three buttons each hold a label marked with the same unique name, so %ButtonLabel has to be
// resolved within one instance. Asked from the button it gives that button's label, from the label
// it gives the label itself, and from the menu it gives null without logging an error.
TEST_F(SceneFileTest, ThreeInstancesEachFindTheirOwnUniqueLabel) {
    Node* menu = instantiate("res://three_buttons.tscn");
    ASSERT_NE(menu, nullptr);
    std::vector<Node*> labels;
    for (const char* name : {"First", "Second", "Third"}) {
        Node* button = menu->get_node_or_null(engine::NodePath(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->get_owner(), menu) << "the instance root belongs to the outer scene";
        // The button is owned by menu, yet a % lookup that starts at it searches the names of its
        // own scene. The plain path below reaches the same node without unique names.
        Node* label = button->get_node_or_null("%ButtonLabel");
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label, button->get_node_or_null("Frame/ButtonLabel")) << name;
        EXPECT_EQ(label->get_owner(), button) << "inner nodes keep their inner owner";
        EXPECT_EQ(label->get_node_or_null("%ButtonLabel"), label);
        labels.push_back(label);
    }
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_NE(labels[1], labels[2]);
    EXPECT_EQ(menu->get_node_or_null("%ButtonLabel"), nullptr)
        << "an instance's unique names are not the outer scene's";
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The outer scene changes an instanced button in three ways: properties on the instance's root,
// properties on a node inside it, and a new node under one of its inner nodes. The button scene is
// then instantiated alone to show that the changes stay in the outer scene.
TEST_F(SceneFileTest, InstanceOverridesAndNodesAddedInsideIt) {
    Node* screen = instantiate("res://overrides.tscn");
    ASSERT_NE(screen, nullptr);
    auto* ok = screen->get_node_as<ResTestPanel>("Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->get_caption(), "OK") << "properties under an instance override its root's";
    EXPECT_EQ(ok->get_position(), Vector2(5, 6));
    auto* label = ok->get_node_as<ResTestPanel>("%ButtonLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_caption(), "Press OK");
    EXPECT_EQ(label->get_tint(), load<ResTestTint>("res://tint.tres"))
        << "a relative ext_resource path resolves against the file's folder";
    auto* badge = ok->get_node_as<ResTestPanel>("Frame/Badge");
    ASSERT_NE(badge, nullptr);
    // Ownership tells the added node from the inherited ones: Badge sits under the button's Frame
    // but belongs to the scene that declares it, while the button's own inner nodes are owned by
    // the button.
    EXPECT_EQ(badge->get_owner(), screen);
    EXPECT_EQ(badge->get_caption(), "new");

    Ref<engine::PackedScene> scene = load<engine::PackedScene>("res://overrides.tscn");
    ASSERT_THAT(scene->get_state()->editable_instances, ElementsAre(engine::NodePath("Ok")));
    // The plain button scene is untouched by the overrides.
    Node* plain = instantiate("res://button.tscn");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_node_as<ResTestPanel>("%ButtonLabel")->get_caption(), "label");
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(SceneFileTest, MetadataIndexAndExtensionProperties) {
    Node* tagged = instantiate("res://metadata.tscn");
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->get_meta("role"), Variant("turret"));
    EXPECT_EQ(tagged->get_meta("slots"), Variant(engine::PackedInt32Array{1, 2, 3}));
    // The value must stay in a named variable, because get_if returns a pointer into the Variant
    // it is called on. The pointer is null for another type, so the assertion comes before the
    // dereference.
    const Variant inner = tagged->get_meta("_private");
    ASSERT_NE(inner.get_if<engine::Dictionary>(), nullptr);
    EXPECT_EQ(inner.get_if<engine::Dictionary>()->get("key"), Variant(engine::StringName("value")));

    Node* ordered = instantiate("res://index.tscn");
    ASSERT_NE(ordered, nullptr);
    ASSERT_EQ(ordered->get_child_count(), 2);
    EXPECT_EQ(ordered->get_child(0)->get_name(), "A") << "index places the child";
    EXPECT_EQ(ordered->get_child(1)->get_name(), "B");

    // The button's caption is an exported property of an extension class.
    Node* button = instantiate("res://button.tscn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(engine::ClassDB::is_extension_class(button->get_class()));
    EXPECT_EQ(button->get("caption"), Variant("button"));
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The scene connects the button's press to the panel with a bound 7 and to the button itself with
// a bound 42. Each receiver collects the tags it was called with, and the second press shows that
// a connection outlasts its first call.
TEST_F(SceneFileTest, ConnectionsAreMadeWithTheirBinds) {
    Node* panel = instantiate("res://connection.tscn");
    ASSERT_NE(panel, nullptr);
    auto* button = panel->get_node_as<ResTestPanel>("Button");
    ASSERT_NE(button, nullptr);
    button->press();
    EXPECT_THAT(static_cast<ResTestPanel*>(panel)->pressed_tags, ElementsAre(7));
    EXPECT_THAT(button->pressed_tags, ElementsAre(42));
    button->press();
    EXPECT_THAT(static_cast<ResTestPanel*>(panel)->pressed_tags, ElementsAre(7, 7));

    // Each instance has its own connections.
    Node* other = instantiate("res://connection.tscn");
    ASSERT_NE(other, nullptr);
    EXPECT_THAT(static_cast<ResTestPanel*>(other)->pressed_tags, IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The value syntax, read through a resource's free-form property.
TEST(TextValueTest, EveryValueTypeInItsWrittenForm) {
    // These tests use plain TEST without the fixture, so each one registers the classes itself
    // before a text can name ResTestTint.
    register_resource_test_classes();
    struct Case {
        const char* text;
        Variant expected;
    };
    Array numbers;
    numbers.push_back(1);
    numbers.push_back(2.5);
    Array typed = Array::typed(Variant::STRING_NAME);
    typed.push_back(engine::StringName("a"));
    // A string key with an integer, and an integer key with an empty array. The form
    // Dictionary[String, int] is expected to give this same value although the second entry does
    // not match its types, so the reader accepts the type names without enforcing them.
    engine::Dictionary dict;
    dict.set("x", 1);
    dict.set(2, Array());
    // INT64_MAX has to be read as an integer, since a double would round it up to 2^63. The escape
    // 00e9 becomes the two UTF-8 bytes c3 a9. A Color with three numbers gets alpha 1. Transform2D
    // lists x axis, y axis and origin, two numbers each, and packed vectors and colors are flat
    // lists cut into twos and fours. PackedByteArray takes numbers or one base64 string.
    const Case cases[] = {
        {"true", Variant(true)},
        {"null", Variant()},
        {"-42", Variant(-42)},
        {"9223372036854775807", Variant(INT64_MAX)},
        {"1.5e3", Variant(1500.0)},
        {"-0.25", Variant(-0.25)},
        {"inf", Variant(INFINITY)},
        {"-inf", Variant(-INFINITY)},
        {"\"line\\none \\\"q\\\" \\u00e9\"", Variant("line\none \"q\" \xc3\xa9")},
        {"\"multi\nline\"", Variant("multi\nline")},
        {"&\"name\"", Variant(engine::StringName("name"))},
        {"NodePath(\"A/B:x\")", Variant(engine::NodePath("A/B:x"))},
        {"Vector2(1, -2.5)", Variant(Vector2(1, -2.5f))},
        {"Rect2(1, 2, 3, 4)", Variant(engine::Rect2(1, 2, 3, 4))},
        {"Transform2D(1, 0, 0, 1, 5, 6)",
         Variant(engine::Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(5, 6)))},
        {"Color(1, 0, 0.5)", Variant(Color(1, 0, 0.5f, 1))},
        {"[1, 2.5]", Variant(numbers)},
        {"Array[StringName]([&\"a\"])", Variant(typed)},
        {"{\n\"x\": 1,\n2: []\n}", Variant(dict)},
        {"Dictionary[String, int]({\"x\": 1, 2: []})", Variant(dict)},
        {"PackedStringArray(\"a\", \"b\")", Variant(engine::PackedStringArray{"a", "b"})},
        {"PackedFloat32Array(0.5, 1)", Variant(engine::PackedFloat32Array{0.5f, 1.0f})},
        {"PackedVector2Array(1, 2, 3, 4)",
         Variant(engine::PackedVector2Array{Vector2(1, 2), Vector2(3, 4)})},
        {"PackedColorArray(1, 0, 0, 1)", Variant(engine::PackedColorArray{Color(1, 0, 0, 1)})},
        {"PackedByteArray(\"AQID\")", Variant(engine::PackedByteArray{1, 2, 3})},
        {"PackedByteArray(1, 2, 255)", Variant(engine::PackedByteArray{1, 2, 255})},
        {"PackedInt64Array(-1, 9000000000)", Variant(engine::PackedInt64Array{-1, 9000000000})},
    };
    for (const Case& c : cases) {
        const std::string file = std::string("[gd_resource type=\"ResTestTint\" format=3]\n"
                                             "[resource]\nvalue = ") + c.text + " ; comment\n";
        engine::String error;
        Ref<engine::Resource> loaded = engine::ResourceFormatText::parse_text(
            "res://values.tres", file, engine::ResourceCacheMode::REUSE, error);
        ASSERT_TRUE(loaded) << c.text << ": " << error;
        EXPECT_EQ(loaded->get("value"), c.expected) << c.text;
    }
    // NaN differs from itself, so it cannot stand in the table with an expected value and is
    // checked with isnan. It must have been read as a double, or get_if would return null.
    engine::String error;
    Ref<engine::Resource> nan = engine::ResourceFormatText::parse_text(
        "res://nan.tres", "[gd_resource type=\"ResTestTint\" format=3]\n[resource]\nvalue = nan\n",
        engine::ResourceCacheMode::REUSE, error);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan->get("value").get_if<double>()));
}

TEST(TextValueTest, MalformedValuesNameTheirLine) {
    register_resource_test_classes();
    struct Case {
        const char* text;
        const char* error;
    };
    // Some entries lie just past a limit: 2147483648 is one more than a signed 32-bit integer
    // holds, and 256 one more than a byte. 1e999 is beyond a double, which ends near 1.8e308. The
    // ExtResource id is unknown because the generated file declares no external resource.
    const Case cases[] = {
        {"Vector2(1)", "Vector2 takes 2 numbers, got 1"},
        {"Vector2(\"a\", 1)", "Vector2 takes numbers"},
        {"Vector3(1, 2, 3)", "unknown constructor 'Vector3'"},
        {"PackedInt32Array(2147483648)", "integer out of range"},
        {"PackedByteArray(256)", "PackedByteArray takes integers from 0 to 255"},
        {"[1 2]", "expected ',' or ']'"},
        {"{\"a\" 1}", "expected ':'"},
        {"Array[Nothing]([])", "unknown element type 'Nothing'"},
        {"Array[int]([\"text\"])", "does not belong in this typed array"},
        {"1e999", "number out of range"},
        {"-", "expected a number"},
        {"maybe", "unknown identifier 'maybe'"},
        {"ExtResource(\"1\")", "unknown ExtResource id \"1\""},
    };
    for (const Case& c : cases) {
        const std::string file = std::string("[gd_resource type=\"ResTestTint\" format=3]\n"
                                             "[resource]\n\nvalue = ") + c.text + "\n";
        engine::String error;
        EXPECT_FALSE(engine::ResourceFormatText::parse_text("res://v.tres", file,
                                                           engine::ResourceCacheMode::REUSE, error))
            << c.text;
        EXPECT_THAT(error, HasSubstr("res://v.tres:4: ")) << c.text;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
    }
}

}  // namespace
}  // namespace enginetest
