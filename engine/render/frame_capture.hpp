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

    // Sends the last drawn frame as well when it fell between two captured
    // ones, so a run that ends mid-interval still leaves its final picture.
    // Nothing when no frame was drawn or the last one was sent already.
    void capture_last();

  private:
    void on_frame(SceneTree& tree, std::uint64_t frame);
    bool send(const SceneTree& tree, std::uint64_t frame);

    SceneTree& tree_;
    std::shared_ptr<FrameSink> sink_;
    std::uint64_t every_;
    std::uint64_t captured_ = 0;
    // The last frame drawn while installed, and whether it was sent.
    std::uint64_t last_drawn_ = 0;
    bool drawn_any_ = false;
    bool last_sent_ = false;
};

}  // namespace engine
