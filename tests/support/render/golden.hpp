#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/image/image.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/scene_tree.hpp"

namespace vxtest {

// The picture of the tree's current frame: the root viewport's display
// list, painted at the viewport's size (what --capture writes).
engine::Ref<engine::Image> render_frame(engine::SceneTree& tree);

// How far two pictures may differ: a pixel differs when any channel is off
// by more than `channel_tolerance` (of 255), and the comparison fails when
// more than `max_differing_fraction` of the pixels differ. The defaults
// absorb antialiasing differences only.
struct GoldenTolerance {
    int channel_tolerance = 2;
    double max_differing_fraction = 0.001;
};

// Compares `actual` with the golden PNG at `golden_path` (relative to the
// source tree, e.g. "tests/engine/render/golden/sprites.png"). On failure
// the actual picture and a difference picture (differing pixels red over a
// dimmed copy) are written under the build folder and the message names
// them. With VX_UPDATE_GOLDEN=1 in the environment the golden is rewritten
// from `actual` instead and the comparison passes. Goldens are at most
// 320 x 180, to keep the repository small.
::testing::AssertionResult matches_golden(const engine::Image& actual,
                                          const std::string& golden_path,
                                          GoldenTolerance tolerance = {});

// Renders the tree's frame and compares it (render_frame + matches_golden).
::testing::AssertionResult frame_matches_golden(engine::SceneTree& tree,
                                                const std::string& golden_path,
                                                GoldenTolerance tolerance = {});

// The number of pixels of `a` and `b` (of one size) with a channel off by
// more than `channel_tolerance`; -1 when the sizes differ.
long long count_differing_pixels(const engine::Image& a, const engine::Image& b,
                                 int channel_tolerance);

}  // namespace vxtest
