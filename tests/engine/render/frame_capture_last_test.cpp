// The frame capture's last picture: a run that ends between two captured
// frames still sends the frame it ended on, once, and showing what was
// drawn last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/image.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/frame_sink.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Keeps the index and the centre pixel's red byte of every frame it gets.
class KeepingSink : public engine::FrameSink {
  public:
    bool consume_frame(const engine::Image& frame, std::uint64_t index) override {
        indices.push_back(index);
        const auto& d = frame.get_data();
        // For a 320 x 180 frame this is row 90, column 160: (90 * 320 + 160) * 4 = 115840, the
        // first of the pixel's four bytes and so its red.
        const std::size_t i = (static_cast<std::size_t>(frame.get_height() / 2) * frame.get_width() +
                               frame.get_width() / 2) * 4;
        centre_red.push_back(d[i]);
        return true;
    }
    std::vector<std::uint64_t> indices;
    std::vector<int> centre_red;
};

class FrameCaptureLastTest : public RenderTest {};

TEST_F(FrameCaptureLastTest, TheLastFrameIsSentOnceWhenItFellBetweenCaptures) {
    struct Case {
        const char* name;
        int frames;
        // The interval between regular captures. Five frames at 3 give 0 and 3 by interval, and
        // capture_last() adds 4, the frame the run ended on.
        std::uint64_t every;
        std::vector<std::uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"ends mid-interval", 5, 3, {0, 3, 4}},
        {"ends on a captured frame", 4, 3, {0, 3}},
        {"a single frame", 1, 60, {0}},
        {"nothing drawn", 0, 60, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sink = std::make_shared<KeepingSink>();
        {
            // The capture is bound to the current tree, so this scope must end before the tree is
            // replaced below.
            engine::FrameCapture capture(*tree, sink, c.every);
            for (int i = 0; i < c.frames; ++i) frame();
            capture.capture_last();
            // The second call must send nothing, since the last frame has already gone out; with
            // no frames drawn, neither call sends one.
            capture.capture_last();
            EXPECT_EQ(capture.get_frames_captured(), c.expected.size());
        }
        EXPECT_EQ(sink->indices, c.expected);
        // Frame numbers count from the tree's first frame.
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
    }
}

TEST_F(FrameCaptureLastTest, TheLastPictureShowsWhatWasDrawnLast) {
    bool red = false;
    PaintProbe* probe = add_probe("P", [&](PaintProbe& self) {
        if (red) self.draw_rect(engine::Rect2(0, 0, 320, 180), engine::Color(1.0f, 0.0f, 0.0f));
    });
    auto sink = std::make_shared<KeepingSink>();
    // At an interval of 60 only frame 0 is captured regularly, so the second picture can come only
    // from capture_last().
    engine::FrameCapture capture(*tree, sink, 60);
    frame();
    red = true;
    // Setting the flag does not redraw the probe; without this call the empty recording from the
    // first frame would stay.
    probe->queue_redraw();
    frame();
    capture.capture_last();
    ASSERT_EQ(sink->centre_red.size(), 2u);
    EXPECT_NE(sink->centre_red[0], 255) << "the first frame is the clear colour";
    EXPECT_EQ(sink->centre_red[1], 255) << "the last frame holds the red rectangle";
}

}  // namespace
}  // namespace enginetest
