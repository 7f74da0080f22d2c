// Parses arbitrary bytes as a scene or resource text file, as the loader
// does once it has read one. Besides the sanitizers' checks: a refused file
// gives an error message and no resource, and a scene that parses builds
// its tree and frees it again. "res://" is an empty folder, so resources the
// input names fail to load like missing files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/output/output_sink.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_format_text.hpp"
#include "engine/scene/node.hpp"

namespace {

// Refused inputs report errors; printing each would slow the run down.
class DiscardSink : public engine::OutputSink {
public:
    void write(const engine::OutputRecord& /*record*/) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    engine::OutputSink::install(std::make_shared<DiscardSink>());
    std::string folder = (std::filesystem::temp_directory_path() / "vx_fuzz_scene_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    engine::ProjectSettings::get_singleton()->set_resource_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::String error;
    const engine::Ref<engine::Resource> resource = engine::ResourceFormatText::parse_text(
        "res://input.tscn", text, engine::ResourceCacheMode::REUSE, error);
    if (resource.is_null()) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (const auto* scene = engine::cast_to<engine::PackedScene>(resource.ptr())) {
        // A scene that parsed was built on trial already; building it again must work too.
        if (engine::Node* root = scene->instantiate()) {
            root->free();
        } else if (scene->can_instantiate()) {
            __builtin_trap();
        }
    }
    return 0;
}
