/*
 * Turns a drawn frame into an image and hands it to a sink. The tree's hook reaches on_frame,
 * which picks the frames due, and send builds, paints and delivers the picture. on_frame also
 * records the frame and its outcome, which capture_last relies on.
 */
#include "engine/render/frame_capture.hpp"

#include "engine/render/display_list_builder.hpp"
#include "engine/render/painter.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace engine {

Ref<Image> render_viewport(const Viewport& viewport) {
    return paint_display_list(build_display_list(viewport));
}

// An interval of 0 becomes 1, since on_frame takes the frame number modulo it.
FrameCapture::FrameCapture(SceneTree& tree, std::shared_ptr<FrameSink> sink, std::uint64_t every)
    : tree_(tree), sink_(std::move(sink)), every_(every == 0 ? 1 : every) {
    tree_.set_frame_drawn_hook(
        [this](SceneTree& drawn, std::uint64_t frame) { on_frame(drawn, frame); });
}

// The hook holds this object's address, so it must not outlive it.
FrameCapture::~FrameCapture() { tree_.set_frame_drawn_hook({}); }

void FrameCapture::on_frame(SceneTree& tree, std::uint64_t frame) {
    last_drawn_ = frame;
    drawn_any_ = true;
    // False for a frame that was skipped or that the sink refused, so capture_last can still send
    // it.
    last_sent_ = frame % every_ == 0 && send(tree, frame);
}

void FrameCapture::capture_last() {
    if (!drawn_any_ || last_sent_) return;
    last_sent_ = send(tree_, last_drawn_);
}

bool FrameCapture::send(const SceneTree& tree, std::uint64_t frame) {
    if (!sink_ || !tree.get_root()) return false;
    const Ref<Image> picture = render_viewport(*tree.get_root());
    if (!picture.is_valid() || !sink_->consume_frame(*picture, frame)) return false;
    ++captured_;
    return true;
}

}  // namespace engine
