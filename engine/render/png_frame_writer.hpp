#pragma once

#include <string>

#include "engine/render/frame_sink.hpp"

namespace engine {

// Writes each frame it gets as "frame_000123.png" (the frame's index, six
// digits or more) into one folder.
class PngFrameWriter : public FrameSink {
  public:
    explicit PngFrameWriter(std::string folder) : folder_(std::move(folder)) {}

    // Whether the folder exists (it is created if missing) and a file can be
    // written in it; `why` says what is wrong.
    static bool prepare_folder(const std::string& folder, std::string& why);
    static std::string frame_file_name(std::uint64_t frame_index);

    bool consume_frame(const Image& frame, std::uint64_t frame_index) override;

  private:
    std::string folder_;
};

}  // namespace engine
