// The resource loader: its cache modes, type hints, the header deciding the
// type, and what duplicate() shares and copies.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gui/label.hpp"
#include "engine/gui/label_settings.hpp"
#include "engine/object/object_db.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using engine::Color;
using engine::Ref;
using engine::Resource;
using engine::ResourceLoader;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The static string keeps the returned pointer valid after the function ends, but the next call
// overwrites it. Pass the result on at once, as the tests do: write() takes it as a std::string,
// which is a copy.
const char* tint_file(float red) {
    static std::string text;
    text = "[gd_resource type=\"ResTestTint\" format=3]\n\n[resource]\ncolor = Color(" +
           std::to_string(red) + ", 0, 0, 1)\n";
    return text.c_str();
}

class ResourceLoaderTest : public ResourceTest {};

// Mode 1, the default of load(), is the reuse mode. The test follows one cache entry from the
// first load, through hits under two spellings, to its end with the last reference.
TEST_F(ResourceLoaderTest, ReuseGivesOneObjectPerPathWhileHeldThenReadsAgain) {
    write("a.tres", tint_file(0.5f));
    Ref<ResTestTint> first = load<ResTestTint>("res://a.tres");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_path(), "res://a.tres");
    EXPECT_TRUE(ResourceLoader::has_cached("res://a.tres"));
    // Another spelling of the same path finds the same entry.
    EXPECT_EQ(load<ResTestTint>("res://sub/../a.tres"), first);
    EXPECT_EQ(load<ResTestTint>("res://a.tres", "", 1), first);

    // The id is kept because the object is about to go away: a new object could be placed at the
    // same address, which would make a pointer comparison meaningless.
    const engine::ObjectId old_id = first->get_instance_id();
    // The other loads above returned temporaries that are already gone, so this drops the last
    // reference and the cache entry disappears with the object.
    first.unref();
    EXPECT_FALSE(ResourceLoader::has_cached("res://a.tres")) << "the cache holds no reference";
    write("a.tres", tint_file(0.25f));
    Ref<ResTestTint> again = load<ResTestTint>("res://a.tres");
    ASSERT_TRUE(again);
    EXPECT_NE(again->get_instance_id(), old_id);
    // The file was rewritten from 0.5 to 0.25 in between, so 0.25 shows that it was read again.
    EXPECT_FLOAT_EQ(again->get_color().r, 0.25f);
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Mode 0 is ignore. It is tried once with an empty cache, where it must add no entry, and once
// with an entry present, where it must neither return that entry nor replace it.
TEST_F(ResourceLoaderTest, IgnoreGivesAFreshCopyStoredNowhere) {
    write("a.tres", tint_file(0.5f));
    Ref<ResTestTint> fresh = load<ResTestTint>("res://a.tres", "", 0);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(ResourceLoader::has_cached("res://a.tres"));
    Ref<ResTestTint> cached = load<ResTestTint>("res://a.tres");
    Ref<ResTestTint> other = load<ResTestTint>("res://a.tres", "", 0);
    EXPECT_NE(fresh, cached);
    EXPECT_NE(other, cached);
    EXPECT_EQ(load<ResTestTint>("res://a.tres"), cached) << "ignore does not displace the entry";
}

// Mode 2 is replace. The red value tells which text was read: 0.5 is the first file and 0.75 the
// rewritten one.
TEST_F(ResourceLoaderTest, ReplaceRefreshesTheCachedObjectInPlace) {
    write("a.tres", tint_file(0.5f));
    Ref<ResTestTint> held = load<ResTestTint>("res://a.tres");
    write("a.tres", tint_file(0.75f));
    // The file already says 0.75 here, but reuse hands back the cached object with its old value.
    EXPECT_FLOAT_EQ(load<ResTestTint>("res://a.tres")->get_color().r, 0.5f) << "reuse reads no file";
    Ref<ResTestTint> replaced = load<ResTestTint>("res://a.tres", "", 2);
    // The reload returns the object that was already held, so existing holders see the new colour
    // without loading again.
    EXPECT_EQ(replaced, held);
    EXPECT_FLOAT_EQ(held->get_color().r, 0.75f);

    // A broken file refuses the reload and leaves the cached object as it was.
    write("a.tres", "[gd_resource type=\"ResTestTint\" format=3]\n[resource]\ncolor = 5\n");
    EXPECT_FALSE(load<ResTestTint>("res://a.tres", "", 2));
    EXPECT_FLOAT_EQ(held->get_color().r, 0.75f);
    EXPECT_EQ(load<ResTestTint>("res://a.tres"), held);
    // The single error belongs to the refused reload; the reuse load after it adds none because it
    // is served from the cache.
    EXPECT_THAT(out->errors(), SizeIs(1));
}

// The same PackedScene object is kept while its contents change, so a holder that calls
// instantiate() after the reload gets the new root, both in name and in class.
TEST_F(ResourceLoaderTest, ReplaceOfASceneSwapsWhatItBuilds) {
    write("s.tscn", "[gd_scene format=3]\n[node name=\"Old\" type=\"Node\"]\n");
    Ref<engine::PackedScene> scene = load<engine::PackedScene>("res://s.tscn");
    ASSERT_TRUE(scene);
    write("s.tscn", "[gd_scene format=3]\n[node name=\"New\" type=\"Node2D\"]\n");
    EXPECT_EQ(load<engine::PackedScene>("res://s.tscn", "", 2), scene);
    // This root comes straight from the scene and not from the fixture's instantiate(), so the
    // test has to free it itself.
    engine::Node* root = scene->instantiate();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get_name(), "New");
    EXPECT_EQ(root->get_class(), "Node2D");
    root->free();
}

// Compares the plain modes with the deep ones on a file that depends on another: 0 and 2 act on
// the named file alone, while 3 and 4 also reach the file it refers to.
TEST_F(ResourceLoaderTest, DeepModesReachTheDependencies) {
    write("dep.tres", tint_file(0.5f));
    write("main.tres",
          "[gd_resource type=\"ResTestTint\" format=3]\n"
          "[ext_resource type=\"ResTestTint\" path=\"res://dep.tres\" id=\"1\"]\n"
          "[resource]\nchild = ExtResource(\"1\")\n");
    // Holding this reference keeps dep.tres cached for the whole test, so it can be compared with
    // the child found after each load.
    Ref<ResTestTint> dep = load<ResTestTint>("res://dep.tres");
    Ref<ResTestTint> main = load<ResTestTint>("res://main.tres");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->get_child(), dep) << "dependencies come from the cache";
    EXPECT_EQ(load<ResTestTint>("res://main.tres", "", 0)->get_child(), dep)
        << "plain ignore still reuses dependencies";

    // Deep ignore builds a separate child object, yet that child still carries the path of the
    // file it was read from.
    Ref<ResTestTint> deep_fresh = load<ResTestTint>("res://main.tres", "", 3);
    ASSERT_TRUE(deep_fresh);
    EXPECT_NE(deep_fresh->get_child(), dep);
    EXPECT_EQ(deep_fresh->get_child()->get_path(), "res://dep.tres");

    // From here the file says 0.125 while the cached object still says 0.5. The plain replace must
    // leave it at 0.5, and the deep replace must bring the held object to 0.125.
    write("dep.tres", tint_file(0.125f));
    EXPECT_EQ(load<ResTestTint>("res://main.tres", "", 2)->get_child(), dep);
    EXPECT_FLOAT_EQ(dep->get_color().r, 0.5f) << "plain replace reuses dependencies";
    EXPECT_EQ(load<ResTestTint>("res://main.tres", "", 4), main);
    EXPECT_FLOAT_EQ(dep->get_color().r, 0.125f) << "deep replace refreshes them in place";
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Shows that the header outranks the file extension: a .tscn file whose header declares a
// ResTestTint loads as one, and a .tres file can hold a PackedScene. A hint must name the loaded
// class or a base of it, so "Resource" accepts a tint, while an unknown class name is refused.
TEST_F(ResourceLoaderTest, TypeHintsAndTheHeaderDecideTheClass) {
    mount_fixtures();
    struct Case {
        const char* path;
        const char* hint;
        const char* loaded_class;  // nullptr: refused
    };
    const Case cases[] = {
        {"res://tint.tres", "", "ResTestTint"},
        {"res://tint.tres", "ResTestTint", "ResTestTint"},
        {"res://tint.tres", "Resource", "ResTestTint"},
        {"res://tint.tres", "PackedScene", nullptr},
        {"res://tint.tres", "NoSuchClass", nullptr},
        {"res://tint_as_scene_name.tscn", "", "ResTestTint"},
        {"res://scene_as_resource_name.tres", "", "PackedScene"},
        {"res://button.tscn", "PackedScene", "PackedScene"},
        {"res://button.tscn", "ResTestTint", nullptr},
    };
    for (const Case& c : cases) {
        out->clear();
        Ref<Resource> loaded = load(c.path, c.hint);
        if (c.loaded_class) {
            ASSERT_TRUE(loaded) << c.path << " as " << c.hint;
            EXPECT_EQ(loaded->get_class(), c.loaded_class) << c.path;
            EXPECT_THAT(out->errors(), IsEmpty()) << c.path;
        } else {
            EXPECT_FALSE(loaded) << c.path << " as " << c.hint;
            // Each refusal must give exactly one error, and the assertion also guards the read of
            // element 0 below.
            ASSERT_THAT(out->errors(), SizeIs(1)) << c.path << " as " << c.hint;
            EXPECT_THAT(out->errors()[0], HasSubstr(c.path));
        }
    }
}

TEST_F(ResourceLoaderTest, RefusedPathsAndMissingFiles) {
    write("a.tres", tint_file(1.0f));
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"res://missing.tres", "res://missing.tres"},
        {"res://../outside.tres", "res://../outside.tres"},
        {"res://a.unknown", "no loader for 'res://a.unknown'"},
        {"", "refused path"},
    };
    for (const Case& c : cases) {
        out->clear();
        EXPECT_FALSE(load(c.path)) << c.path;
        ASSERT_THAT(out->errors(), SizeIs(1)) << c.path;
        EXPECT_THAT(out->errors()[0], HasSubstr(c.error));
        EXPECT_FALSE(ResourceLoader::has_cached(c.path));
    }
    // The file exists and loads in the other modes, so the refusal is due to the mode: 7 is
    // outside the range 0 to 4 that these tests use.
    EXPECT_FALSE(load("res://a.tres", "", 7));

    EXPECT_TRUE(ResourceLoader::exists("res://a.tres"));
    EXPECT_TRUE(ResourceLoader::exists("res://a.tres", "ResTestTint")) << "the hint only narrows";
    EXPECT_FALSE(ResourceLoader::exists("res://missing.tres"));
    EXPECT_FALSE(ResourceLoader::exists("res://a.unknown"));
    // Nothing has loaded a.tres successfully in this test, so an entry here could have come from
    // exists() or from the refused load with mode 7.
    EXPECT_FALSE(ResourceLoader::has_cached("res://a.tres")) << "exists() loads nothing";
}

// Works on a resource that refers to an embedded child and to an external file, and compares by
// identity what a shallow and a deep duplicate share with the original.
TEST_F(ResourceLoaderTest, DuplicateSharesOrCopiesSubResources) {
    mount_fixtures();
    Ref<engine::PackedScene> scene = load<engine::PackedScene>("res://ext_and_sub.tscn");
    ASSERT_TRUE(scene);
    engine::Node* root = scene->instantiate();
    ASSERT_NE(root, nullptr);
    // The panel "Own" holds the embedded resource, and "Shared" holds the one loaded from
    // tint.tres. Both references are kept so the copies can be compared with them.
    Ref<ResTestTint> outer = root->get_node_as<ResTestPanel>("Own")->get_tint();
    Ref<ResTestTint> external = root->get_node_as<ResTestPanel>("Shared")->get_tint();
    ASSERT_TRUE(outer && outer->get_child() && external);
    // The size is asserted first because elements 0 and 1 of the copied list are read below.
    ASSERT_EQ(outer->get_items().size(), 2u);

    Ref<ResTestTint> shallow = outer->duplicate(false).cast<ResTestTint>();
    ASSERT_TRUE(shallow);
    EXPECT_NE(shallow, outer);
    EXPECT_EQ(shallow->get_child(), outer->get_child());
    // is_same compares identity, not contents: the shallow copy holds the very same array, so a
    // change to the list through one would show in the other.
    EXPECT_TRUE(shallow->get_items().is_same(outer->get_items()));

    Ref<ResTestTint> deep = outer->duplicate(true).cast<ResTestTint>();
    ASSERT_TRUE(deep && deep->get_child());
    EXPECT_NE(deep->get_child(), outer->get_child()) << "embedded ones are copied";
    EXPECT_EQ(deep->get_child()->get_color(), outer->get_child()->get_color());
    EXPECT_EQ(deep->get_items()[0].get_object(), external.ptr()) << "external ones are shared";
    // The embedded child is reachable twice, through the child property and through items[1]. Both
    // must lead to the same copy, or the duplicate would have lost the link between them.
    EXPECT_EQ(deep->get_items()[1].get_object(), deep->get_child().ptr())
        << "one embedded resource met twice is copied once";

    // The duplicate keeps properties such as resource_name but has an empty path. The last load
    // finds the original because external still holds it in the cache.
    Ref<Resource> copy = external->duplicate();
    EXPECT_EQ(external->get_path(), "res://tint.tres");
    EXPECT_EQ(copy->get_path(), "") << "a copy belongs to no file";
    EXPECT_EQ(copy->get("resource_name"), engine::Variant("Warm"));
    EXPECT_EQ(load("res://tint.tres"), Ref<Resource>(external)) << "the copy is not cached";
    root->free();
}

// Contrasts ordinary sub-resources with local-to-scene ones, using two instances of the same
// scene.
TEST_F(ResourceLoaderTest, InstancesShareASubResourceUntilOneDuplicatesIt) {
    mount_fixtures();
    // The fixture keeps the loaded scene referenced, so the second call gets the same cached
    // PackedScene. Without that the scene could be read again and the instances would have no
    // sub-resource in common.
    engine::Node* first = instantiate("res://local_to_scene.tscn");
    engine::Node* second = instantiate("res://local_to_scene.tscn");
    ASSERT_TRUE(first && second);
    auto tint = [](engine::Node* root, const char* path) {
        return root->get_node_as<ResTestPanel>(path)->get_tint();
    };
    Ref<ResTestTint> shared = tint(first, ".");
    EXPECT_EQ(tint(second, "."), shared) << "plain sub-resources are shared by all instances";

    Ref<ResTestTint> own = shared->duplicate().cast<ResTestTint>();
    own->set_color(Color(0, 0, 0, 1));
    // Only the first instance is given the duplicate, so the second must still return the shared
    // object with its original red.
    first->get_node_as<ResTestPanel>(".")->set_tint(own);
    EXPECT_EQ(tint(second, "."), shared);
    EXPECT_EQ(shared->get_color(), Color(1, 0, 0, 1)) << "the duplicate changed alone";

    // Local-to-scene ones are copied per instance, and shared inside it.
    EXPECT_NE(tint(first, "A"), tint(second, "A"));
    EXPECT_EQ(tint(first, "A"), tint(first, "B"));
    EXPECT_EQ(tint(second, "A")->get_color(), Color(0, 1, 0, 1));
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Repeats the sharing check with an engine class instead of a test class: one LabelSettings
// embedded in a scene and used by two labels.
TEST_F(ResourceLoaderTest, TwoLabelsShareTheirLabelSettingsUntilOneDuplicatesIt) {
    write("caption.tscn",
          "[gd_scene load_steps=2 format=3]\n\n"
          "[sub_resource type=\"LabelSettings\" id=\"LabelSettings_big\"]\n"
          "font_size = 24\nfont_color = Color(1, 0.8, 0, 1)\n\n"
          "[node name=\"Caption\" type=\"Label\"]\ntext = \"Hull\"\n"
          "label_settings = SubResource(\"LabelSettings_big\")\n");
    auto* first = engine::cast_to<engine::Label>(instantiate("res://caption.tscn"));
    auto* second = engine::cast_to<engine::Label>(instantiate("res://caption.tscn"));
    ASSERT_TRUE(first && second);
    const Ref<engine::LabelSettings> shared = first->get_label_settings();
    ASSERT_TRUE(shared);
    EXPECT_EQ(second->get_label_settings(), shared);
    // A change through one instance shows in the other while they share it.
    shared->set_font_size(30);
    EXPECT_EQ(second->get_label_settings()->get_font_size(), 30);

    Ref<engine::LabelSettings> own = shared->duplicate().cast<engine::LabelSettings>();
    ASSERT_TRUE(own);
    // The copy is made after the change from 24 to 30, so it starts at 30, the current value and
    // not the one in the file.
    EXPECT_EQ(own->get_font_size(), 30);
    EXPECT_EQ(own->get_font_color(), Color(1, 0.8f, 0, 1));
    first->set_label_settings(own);
    // Changed after it was assigned, so reading 12 back shows that the first label holds this
    // object itself. The second label stays at 30.
    own->set_font_size(12);
    EXPECT_EQ(first->get_label_settings()->get_font_size(), 12);
    EXPECT_EQ(second->get_label_settings(), shared);
    EXPECT_EQ(second->get_label_settings()->get_font_size(), 30) << "the duplicate changed alone";
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace enginetest
