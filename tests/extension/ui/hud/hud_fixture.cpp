/*
 * Prepares each HUD test by registering the extension classes and pointing the resource mount at
 * the game project, then puts the earlier mount back afterwards.
 */
#include "tests/extension/ui/hud/hud_fixture.hpp"

#include <cstdlib>
#include <mutex>

#include "engine/project/project_settings.hpp"
#include "extension/register_types.hpp"

namespace vxtest {

std::filesystem::path HudTest::source_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".");
}

void HudTest::SetUp() {
    static std::once_flag once;
    std::call_once(once, [] { vx::register_extension_classes(); });
    GuiTest::SetUp();
    auto* settings = engine::ProjectSettings::get_singleton();
    previous_mount_ = settings->get_resource_path();
    settings->set_resource_path((source_dir() / "game").string());
    // Messages logged during set-up must not count in a test's error checks.
    out->clear();
}

void HudTest::TearDown() {
    GuiTest::TearDown();
    engine::ProjectSettings::get_singleton()->set_resource_path(previous_mount_);
}

}  // namespace vxtest
