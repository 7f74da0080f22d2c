/*
 * Supplies the classes and the fixture on which the resource tests run. SetUp registers the
 * classes, remembers the current resource path and mounts a new scratch folder in its place;
 * write() then fills that folder, and load() or instantiate() reads from whatever is mounted.
 * Scenes and roots made by instantiate() are kept by the fixture until TearDown, which releases
 * them before it restores the old path and deletes the folder. The resource path is process-wide
 * state, so SetUp and TearDown must run as a pair.
 */
#include "tests/engine/resource/resource_test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/object/object_db.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/dynamic_property_registry.hpp"

namespace enginetest {

// The property names are the keys used in the test files, so a line such as "color = Color(0.5, 0,
// 0, 1)" ends up in set_color.
void ResTestTint::_bind_methods(engine::ClassBuilder<ResTestTint>& c) {
    c.method("get_color", &ResTestTint::get_color);
    c.method("set_color", &ResTestTint::set_color, {"color"});
    c.property("color", "get_color", "set_color").exported();
    c.method("get_child", &ResTestTint::get_child);
    c.method("set_child", &ResTestTint::set_child, {"child"});
    c.property("child", "get_child", "set_child").exported();
    c.method("get_items", &ResTestTint::get_items);
    c.method("set_items", &ResTestTint::set_items, {"items"});
    c.property("items", "get_items", "set_items").exported();
    c.method("get_value", &ResTestTint::get_value);
    c.method("set_value", &ResTestTint::set_value, {"value"});
    c.property("value", "get_value", "set_value").exported();
}

void ResTestPanel::_bind_methods(engine::ClassBuilder<ResTestPanel>& c) {
    c.method("get_caption", &ResTestPanel::get_caption);
    c.method("set_caption", &ResTestPanel::set_caption, {"caption"});
    c.property("caption", "get_caption", "set_caption").exported();
    c.method("get_tint", &ResTestPanel::get_tint);
    c.method("set_tint", &ResTestPanel::set_tint, {"tint"});
    c.property("tint", "get_tint", "set_tint").exported();
    c.method("get_count", &ResTestPanel::get_count);
    // The setter takes a 32-bit integer although the field and the getter are 64 bits wide. The
    // setter_range fixture relies on a value of count being refused, so widening the parameter
    // could break that case.
    c.method("set_count", &ResTestPanel::set_count, {"count"});
    c.property("count", "get_count", "set_count").exported();
    c.method("on_pressed", &ResTestPanel::on_pressed, {"tag"});
    c.method("press", &ResTestPanel::press);
    c.signal("pressed");
    engine::DynamicPropertyRegistry::add_prefix(get_class_static(), "theme_override_test/");
}

void register_resource_test_classes() {
    static const bool registered = [] {
        engine::ClassDB::register_class<ResTestTint>();
        engine::ClassDB::register_class<ResTestPanel>();
        engine::ClassDB::register_abstract_class<ResTestAbstract>();
        return true;
    }();
    (void)registered;
}

std::filesystem::path resource_fixtures_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/engine/resource/fixtures";
}

void ResourceTest::SetUp() {
    register_resource_test_classes();
    // Read before the path is replaced below; TearDown needs it to undo the mount.
    previous_mount_ = engine::ProjectSettings::get_singleton()->get_resource_path();
    std::random_device random;
    // The random number and the process id together keep tests that run at the same time from
    // sharing a folder.
    scratch = std::filesystem::temp_directory_path() /
              ("vx_resource_test_" + std::to_string(random()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    engine::ProjectSettings::get_singleton()->set_resource_path(scratch.string());
}

void ResourceTest::TearDown() {
    for (engine::Node* root : roots_) {
        if (engine::ObjectDB::is_alive(root->get_instance_id())) root->free();
    }
    scenes_.clear();
    engine::ProjectSettings::get_singleton()->set_resource_path(previous_mount_);
    std::error_code ignored;
    // The error-code overload keeps a failed deletion from throwing out of TearDown.
    std::filesystem::remove_all(scratch, ignored);
}

void ResourceTest::mount_fixtures() {
    engine::ProjectSettings::get_singleton()->set_resource_path(resource_fixtures_dir().string());
}

void ResourceTest::write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = scratch / name;
    // Creates missing parent folders, so a name may contain subfolders.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode writes the bytes unchanged, which the encoding tests need. The temporary stream
    // closes at the end of the statement, so the file is complete before a load follows.
    std::ofstream(file, std::ios::binary) << text;
}

engine::Node* ResourceTest::instantiate(const std::string& path) {
    engine::Ref<engine::PackedScene> scene = load<engine::PackedScene>(path);
    EXPECT_TRUE(scene) << path << " did not load: "
                       << (out->errors().empty() ? "" : out->errors().back());
    if (!scene) return nullptr;
    // Kept so that a second call with the same path reuses the cached scene, and its instances
    // share their sub-resources.
    scenes_.push_back(scene);
    engine::Node* root = scene->instantiate();
    EXPECT_NE(root, nullptr) << path << " did not instantiate";
    // The fixture takes over the root here and frees it in TearDown.
    if (root) roots_.push_back(root);
    return root;
}

}  // namespace enginetest
