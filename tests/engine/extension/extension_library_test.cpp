// Loading the built extension library the way the engine does.

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/extension/extension_library.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "engine/output/output_capture.hpp"
#include "tests/engine/extension/elf_symbols.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ExtensionLibraryTest, ExportsExactlyTheEntry) {
    // ElementsAre allows no extras, so one more symbol with default visibility fails the test.
    EXPECT_THAT(exported_symbols(VX_EXTENSION_PATH), ElementsAre("vx_extension_init"));
}

TEST(ExtensionLibraryTest, EntryRefusesAnotherInterfaceVersion) {
    // RTLD_NOW resolves function symbols at once, so a missing one fails here rather than at its
    // first call. RTLD_LOCAL keeps the library's symbols out of later lookups by others.
    void* handle = dlopen(VX_EXTENSION_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto entry = reinterpret_cast<VxExtensionInit>(dlsym(handle, "vx_extension_init"));
    ASSERT_NE(entry, nullptr);
    // One above the current version, with the rest valid, so the version alone causes the refusal.
    VxInitInterface wrong{VX_EXTENSION_INTERFACE_VERSION + 1, VX_EXTENSION_PATH};
    VxInitialization init{};
    EXPECT_EQ(entry(&wrong, &init), 0);
    EXPECT_EQ(entry(nullptr, &init), 0);
    VxInitInterface right{VX_EXTENSION_INTERFACE_VERSION, VX_EXTENSION_PATH};
    // The entry answers 1 for success and 0 for refusal, and an earlier refusal does not stop a
    // later valid call.
    EXPECT_EQ(entry(&right, &init), 1);
    EXPECT_EQ(init.minimum_level, VX_INIT_LEVEL_SCENE);
    // Has to come last: entry points into the library and dangles once it is unloaded.
    dlclose(handle);
}

TEST(ExtensionLibraryTest, RegistersItsClassesAtTheSceneLevelOnly) {
    std::string error;
    std::unique_ptr<engine::ExtensionLibrary> library =
        engine::ExtensionLibrary::open(VX_EXTENSION_PATH, error);
    ASSERT_NE(library, nullptr) << error;
    // Loading and calling the entry registers nothing.
    EXPECT_FALSE(engine::ClassDB::class_exists("VxProbe"));
    // An earlier level must leave the registry alone; the class appears only when the scene level
    // is reached.
    library->initialize(VX_INIT_LEVEL_SERVERS);
    EXPECT_FALSE(engine::ClassDB::class_exists("VxProbe"));
    library->initialize(VX_INIT_LEVEL_SCENE);
    ASSERT_TRUE(engine::ClassDB::class_exists("VxProbe"));
    EXPECT_TRUE(engine::ClassDB::is_extension_class("VxProbe"));
    EXPECT_EQ(engine::ClassDB::get_parent_class("VxProbe"), "Object");

    std::optional<engine::ClassDoc> doc = engine::DocRegistry::get_class_doc("VxProbe");
    ASSERT_TRUE(doc.has_value());
    // The entities and tags are expected as stored, neither decoded nor rendered.
    EXPECT_EQ(doc->description, "Extension probe &#39;wiring&#39; check.[br]Holds one [code]label[/code].");
    // An assertion, not an expectation, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(doc->methods.size(), 3u);
    EXPECT_EQ(doc->methods[0].name, "set_label");
    EXPECT_EQ(doc->methods[0].description,
              "Set the [code]label[/code] and emit [code]label_changed[/code].");
    ASSERT_EQ(doc->methods[0].parameters.size(), 1u);
    EXPECT_EQ(doc->methods[0].parameters[0].name, "label");
    // Types use the documentation's own spelling: GString for the text parameter and () as the
    // result of set_label.
    EXPECT_EQ(doc->methods[0].parameters[0].type, "GString");
    EXPECT_EQ(doc->methods[0].return_type, "()");
    EXPECT_EQ(doc->methods[2].name, "add");
    EXPECT_EQ(doc->methods[2].parameters[1].name, "b");
    ASSERT_EQ(doc->properties.size(), 1u);
    EXPECT_TRUE(doc->properties[0].exported);
    ASSERT_EQ(doc->signals.size(), 1u);
    EXPECT_EQ(doc->signals[0].parameters[0].name, "label");

    // The class works through the layer, by name.
    engine::Object* probe = engine::ClassDB::instantiate("VxProbe").get_object();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->call("add", 40, 2), engine::Variant(42));
    // Must outlive the connection, since the callback holds a reference to it; the probe is freed
    // before this goes out of scope.
    std::vector<engine::String> seen;
    probe->connect("label_changed", engine::Callable::from_function(
                                        "test::seen", [&](std::span<const engine::Variant> args) {
                                            seen.push_back(args[0].to<engine::String>());
                                            return engine::Variant();
                                        }));
    // Setting the property by name goes through the setter, whose signal calls the callback before
    // set returns, so seen is already filled.
    EXPECT_TRUE(probe->set("label", "ready"));
    EXPECT_EQ(probe->get("label"), engine::Variant("ready"));
    EXPECT_THAT(seen, ElementsAre("ready"));
    // Freed before the library is dropped, because the object's class goes away with it.
    probe->free();

    // Destroying the library object is enough to unregister its classes; no separate call is made.
    library.reset();
    EXPECT_FALSE(engine::ClassDB::class_exists("VxProbe"));
}

TEST(ExtensionLibraryTest, LoadFailuresAreReported) {
    std::string error;
    EXPECT_EQ(engine::ExtensionLibrary::open("/nonexistent/libvx_extension.so", error), nullptr);
    EXPECT_THAT(error, HasSubstr("cannot load the extension"));
    // The C math library loads but lacks the entry, so this reaches the symbol lookup, while the
    // path above already fails at loading.
    EXPECT_EQ(engine::ExtensionLibrary::open("libm.so.6", error), nullptr);
    EXPECT_THAT(error, HasSubstr("has no entry 'vx_extension_init'"));
}

}  // namespace
}  // namespace enginetest
