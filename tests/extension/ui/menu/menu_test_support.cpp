/*
 * Prepares the engine for a menu test and gives the tests their tools for loading scenes and
 * observing results. SetUp registers the extension's classes before the GUI fixture starts and
 * then points the resource path at the game directory, so scenes can be loaded by instance() and
 * add_scene(). Sound plays come from a record shared by the whole process, which is therefore
 * emptied on both sides of a test. Signal logs belong to the fixture and are filled by callbacks
 * while the test runs.
 */
#include "tests/extension/ui/menu/menu_test_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/object/object_db.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/callable.hpp"
#include "extension/register_types.hpp"

namespace menutest {

namespace {

// With VX_SOURCE_DIR set to "/src" this gives "/src/game"; when it is unset, "./game" relative to
// the working directory.
std::filesystem::path game_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "game";
}

}  // namespace

void MenuTest::SetUp() {
    static std::once_flag once;
    // SetUp runs for each test, but the class registration lasts for the process, so it must
    // happen once.
    std::call_once(once, [] { vx::register_extension_classes(); });
    GuiTest::SetUp();
    engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
    engine::AudioStreamPlayer::clear_recorded_plays();
}

void MenuTest::TearDown() {
    GuiTest::TearDown();
    // Cleared after the base teardown, so plays recorded during that teardown are dropped too.
    engine::AudioStreamPlayer::clear_recorded_plays();
}

// Reports a failure without ending the test, because an ASSERT cannot be used in a function that
// returns a value. Callers must check for nullptr themselves. The node has no parent yet, so the
// caller either frees it or adds it to the tree.
engine::Node* MenuTest::instance(const std::string& path) {
    const auto scene = engine::ResourceLoader::load(path).cast<engine::PackedScene>();
    EXPECT_TRUE(scene) << path;
    if (!scene) return nullptr;
    engine::Node* node = scene->instantiate();
    EXPECT_NE(node, nullptr) << path;
    return node;
}

engine::Node* MenuTest::add_scene(const std::string& path) {
    engine::Node* node = instance(path);
    if (node) root()->add_child(node);
    return node;
}

SignalLog& MenuTest::record(engine::Object& object, const std::string& signal) {
    // Each log has its own allocation because the callback keeps a raw pointer to it; growing
    // logs_ by a later record() call moves the owners, not the logs.
    logs_.push_back(std::make_unique<SignalLog>());
    SignalLog* log = logs_.back().get();
    object.connect(signal, engine::Callable::from_function(
                               "menutest::record", [log](std::span<const engine::Variant> args) {
                                   // Copies the arguments out of the span. An emission without
                                   // arguments adds an empty list, so it still counts.
                                   log->calls.emplace_back(args.begin(), args.end());
                                   return engine::Variant();
                               }));
    return *log;
}

std::vector<std::string> MenuTest::plays() const {
    std::vector<std::string> names;
    for (const auto& play : engine::AudioStreamPlayer::recorded_plays()) {
        const auto* node = dynamic_cast<const engine::Node*>(engine::ObjectDB::get_instance(play.player));
        // A player that no longer exists yields "?" instead of being skipped, so the names stay
        // aligned with play_positions().
        names.push_back(node ? node->get_name().str() : "?");
    }
    return names;
}

std::vector<double> MenuTest::play_positions() const {
    std::vector<double> positions;
    for (const auto& play : engine::AudioStreamPlayer::recorded_plays()) {
        positions.push_back(play.from_position);
    }
    return positions;
}

void MenuTest::clear_plays() { engine::AudioStreamPlayer::clear_recorded_plays(); }

engine::Variant MenuTest::font_color(const engine::Node& label) {
    return label.get("theme_override_colors/font_color");
}

// A control at (10, 20) with size (100, 40) gives (60, 40). The tests that click run a frame first
// so that the layout is done.
engine::Vector2 MenuTest::centre(const engine::Control& control) {
    const engine::Vector2 at = control.get_global_position();
    const engine::Vector2 size = control.get_size();
    return {at.x + size.x / 2.0f, at.y + size.y / 2.0f};
}

}  // namespace menutest
