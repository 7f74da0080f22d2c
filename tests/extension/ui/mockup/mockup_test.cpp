/*
 * Prepares the engine for a mock-up test and supplies the means to drive and observe it. Set-up
 * registers the extension's classes once per process, lets the GUI fixture start, then points the
 * shared project settings at the game folder; a test may point them at an empty folder instead,
 * and tear-down puts them back. Scenes are loaded through that path, so it has to be set before
 * anything is loaded. Calls by name and recorded signals let a test act and listen through the
 * engine rather than through C++ members.
 */
#include "mockup_test.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <unistd.h>

#include "engine/object/object_db.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/callable.hpp"
#include "extension/core_abort_hook.hpp"
#include "extension/register_types.hpp"

namespace vx::mockuptest {

namespace {

// Without VX_SOURCE_DIR the game folder is sought below the working directory, as "./game".
std::filesystem::path game_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "game";
}

}  // namespace

void MockupTest::SetUp() {
    static std::once_flag once;
    // SetUp runs anew for each test, but the class registration and the hook are process-wide, so
    // the flag lets them through a single time.
    std::call_once(once, [] {
        register_extension_classes();
        install_core_abort_hook();
    });
    vxtest::GuiTest::SetUp();
    engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
    out->clear();
}

void MockupTest::TearDown() {
    vxtest::GuiTest::TearDown();
    // The settings are a singleton that outlives the test, so a mounted empty folder must not stay
    // in force for the next one. This also comes before that folder is deleted.
    engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
    if (!empty_project_.empty()) {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(empty_project_, ignored);
    }
}

void MockupTest::mount_empty_project() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep test programs running side by side out of each other's
    // folders, for example vx_mockup_empty_4711_SomeTest.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vx_mockup_empty_" + std::to_string(::getpid()) + "_" +
                                       info->name());
    std::filesystem::create_directories(dir);
    empty_project_ = dir.string();
    engine::ProjectSettings::get_singleton()->set_resource_path(empty_project_);
}

engine::Control* MockupTest::add_mockup_scene() {
    const auto scene = engine::ResourceLoader::load("res://scenes/ui/mockup/trade_mockup.tscn")
                           .cast<engine::PackedScene>();
    if (!scene) return nullptr;
    // Null is returned both when the scene does not load and when its root is no Control, so
    // callers check before use.
    auto* root_node = engine::cast_to<engine::Control>(scene->instantiate());
    if (!root_node) return nullptr;
    root()->add_child(root_node);
    frame();
    return root_node;
}

engine::Vector2 MockupTest::center_of(const engine::Control& control) {
    // A rectangle at (100, 40) of size (64, 64) gives (132, 72).
    const engine::Rect2 rect = control.get_global_rect();
    return rect.position + rect.size * 0.5f;
}

CallResult call_by_name(engine::Object& object, const char* method,
                        std::vector<engine::Variant> args) {
    CallResult result;
    // The status lands in result.error; a caller that ignores it will not notice a call that
    // failed.
    result.value = object.callp(method, args, result.error);
    return result;
}

SignalLog::SignalLog(engine::Object& object, const char* signal)
    : object_(object.get_instance_id()), signal_(signal) {
    // The callback holds this, which is why the log cannot be copied and must disconnect before it
    // goes. The callable is kept because disconnect needs the same one again.
    callable_ = engine::Callable::from_function(std::string("SignalLog::") + signal,
                                                [this](std::span<const engine::Variant> args) {
                                                    // The span is a view of the emitter's arguments, so
                                                    // they are copied to outlast the emission.
                                                    calls_.emplace_back(args.begin(), args.end());
                                                    return engine::Variant();
                                                });
    object.connect(signal_, callable_);
}

SignalLog::~SignalLog() {
    // The object may have been freed before the log. Looking it up by id yields null then, where a
    // stored pointer would dangle.
    if (engine::Object* object = engine::ObjectDB::get_instance(object_)) {
        object->disconnect(signal_, callable_);
    }
}

}  // namespace vx::mockuptest
