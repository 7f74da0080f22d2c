// Every scene and resource file of the game project loads without an error,
// with the extension's classes registered as the host would have them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/extension/extension_library.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/scene/node.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using ::testing::IsEmpty;

// Falls back to the current directory when the variable is unset, so the test then depends on
// where it is started.
std::filesystem::path game_dir() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "game";
}

class GameFilesTest : public ResourceTest {};

TEST_F(GameFilesTest, EverySceneAndResourceLoads) {
    std::vector<std::string> files;
    std::error_code error;
    // The error-code overloads keep a missing or unreadable folder from throwing. The loop then
    // ends early, and with no files found the test is skipped, not failed.
    for (auto it = std::filesystem::recursive_directory_iterator(game_dir(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".tscn" || ext == ".tres")) {
            files.push_back(
                "res://" + std::filesystem::relative(it->path(), game_dir()).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes the order of loads and failures repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) GTEST_SKIP() << "the game project has no scene or resource files yet";

    // Stays null in a build without an extension path, which is why the last step tests it before
    // the call.
    std::unique_ptr<engine::ExtensionLibrary> library;
#ifdef VX_EXTENSION_PATH
    std::string open_error;
    library = engine::ExtensionLibrary::open(VX_EXTENSION_PATH, open_error);
    ASSERT_NE(library, nullptr) << open_error;
    library->initialize(VX_INIT_LEVEL_SCENE);
#endif
    engine::ProjectSettings::get_singleton()->set_resource_path(game_dir().string());
    for (const std::string& file : files) {
        out->clear();
        {
            // The inner block releases the resource before the errors are checked, so errors
            // raised while it is released count too.
            engine::Ref<engine::Resource> loaded = load(file);
            EXPECT_TRUE(loaded) << file;
            if (auto scene = loaded.cast<engine::PackedScene>()) {
                engine::Node* root = scene->instantiate();
                EXPECT_NE(root, nullptr) << file;
                if (root) root->free();
            }
        }
        EXPECT_THAT(out->errors(), IsEmpty()) << file;
    }
    // This comes after the loop, when the references it took and the scene roots it built have
    // been released.
    if (library) library->deinitialize();
}

}  // namespace
}  // namespace enginetest
