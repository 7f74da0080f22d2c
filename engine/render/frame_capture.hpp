#pragma once

#include <cstdint>
#include <memory>

#include "engine/image/image.hpp"
#include "engine/render/frame_sink.hpp"

namespace engine {

class SceneTree;
class Viewport;

// Renders a viewport's current frame: its display list, painted.
Ref<Image> render_viewport(const Viewport& viewport);

// Sends the root viewport's picture to a sink after the redraw pass of
// every `every`-th frame (frames 0, N, 2N, ...). It installs itself as the
// tree's frame hook and removes itself when destroyed.
class FrameCapture {
  public:
    FrameCapture(SceneTree& tree, std::shared_ptr<FrameSink> sink, std::uint64_t every = 1);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    std::uint64_t get_frames_captured() const { return captured_; }

  private:
    void on_frame(SceneTree& tree, std::uint64_t frame);

    SceneTree& tree_;
    std::shared_ptr<FrameSink> sink_;
    std::uint64_t every_;
    std::uint64_t captured_ = 0;
};

}  // namespace engine
