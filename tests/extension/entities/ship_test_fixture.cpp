#include "ship_test_fixture.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/os/random_number_generator.hpp"
#include "engine/project/project_settings.hpp"
#include "extension/core_abort_hook.hpp"
#include "extension/register_types.hpp"

namespace vx::shiptest {

namespace {

void register_once() {
    // A local static runs its initializer once per process, so later tests do not register the
    // classes again.
    static const bool registered = [] {
        register_extension_classes();
        install_core_abort_hook();
        return true;
    }();
    (void)registered;
}

std::filesystem::path source_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".");
}

}  // namespace

std::filesystem::path fixtures_dir() { return source_dir() / "tests/extension/entities/fixtures"; }
std::filesystem::path game_dir() { return source_dir() / "game"; }

void ShipTest::SetUp() {
    register_once();
    GuiTest::SetUp();
    engine::seed(12345);
    space = add<engine::Node2D>("Ships");
    mount("ship_visual");
    out->clear();
}

void ShipTest::TearDown() {
    engine::ProjectSettings::get_singleton()->set_resource_path("");
    GuiTest::TearDown();
}

void ShipTest::mount(const std::string& fixture) {
    engine::ProjectSettings::get_singleton()->set_resource_path((fixtures_dir() / fixture).string());
}

void ShipTest::mount_game() {
    engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
}

void ShipTest::run_for(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) frame();
}

CallResult call(engine::Object& object, const char* method, std::vector<engine::Variant> args) {
    CallResult result;
    result.value = object.callp(method, args, result.error);
    return result;
}

}  // namespace vx::shiptest
