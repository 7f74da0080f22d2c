/*
 * Saves frames as numbered PNG files in a folder. The caller should run prepare_folder first,
 * since the writer itself neither creates nor checks the folder. A frame that cannot be encoded or
 * written makes consume_frame return false.
 */
#include "engine/render/png_frame_writer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/output/output_sink.hpp"

namespace engine {

bool PngFrameWriter::prepare_folder(const std::string& folder, std::string& why) {
    namespace fs = std::filesystem;
    if (folder.empty()) {
        why = "no folder given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Decides the outcome alone; the error code of the creation is not consulted.
    if (!fs::is_directory(folder, ec)) {
        why = "\"" + folder + "\" is not a folder that can be made";
        return false;
    }
    // Writing a probe is the only sure test of permissions.
    const fs::path probe = fs::path(folder) / ".vx_capture_probe";
    {
        // The inner block closes the probe before it is removed, which Windows requires.
        std::ofstream out(probe, std::ios::binary);
        if (!out.good()) {
            why = "\"" + folder + "\" is not writable";
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

std::string PngFrameWriter::frame_file_name(std::uint64_t frame_index) {
    char name[48];
    // Six is a minimum width: 123 gives frame_000123.png and 1234567 keeps its seven digits. The
    // longest index has 20 digits, so the name fits the buffer.
    std::snprintf(name, sizeof(name), "frame_%06llu.png",
                  static_cast<unsigned long long>(frame_index));
    return name;
}

bool PngFrameWriter::consume_frame(const Image& frame, std::uint64_t frame_index) {
    const std::string path =
        (std::filesystem::path(folder_) / frame_file_name(frame_index)).string();
    const PackedByteArray bytes = frame.save_png_to_buffer();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, so a failed final flush counts too.
    if (!out) {
        push_error("Renderer: cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace engine
