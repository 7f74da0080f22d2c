// A layout that never settles: a control that grows its own minimum each
// time its container resizes it. The frame still ends, with one warning per
// frame naming the bound, the geometry moves on by a bounded step, and the
// loop stops as soon as the control stops changing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gui/v_box_container.hpp"
#include "engine/variant/callable.hpp"
#include "tests/engine/gui/layout_support.hpp"

namespace enginetest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class LayoutBoundTest : public LayoutTest {};

TEST_F(LayoutBoundTest, ALayoutThatNeverSettlesStopsAtTheBoundWithAWarning) {
    auto* box = add<engine::VBoxContainer>(root(), "Box");
    SizedProbe* growing = add_sized(box, "Growing", {10, 10});
    bool grow = true;
    growing->connect("resized", engine::Callable::from_function(
                                    "test::grow", [&](std::span<const engine::Variant>) {
                                        if (grow) growing->set_own(growing->own + engine::Vector2(0, 1));
                                        return engine::Variant();
                                    }));
    frame();
    out->clear();
    // One change starts the loop.
    growing->set_own({10, 11});
    frame();
    const auto warnings = out->warnings();
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings.front(), HasSubstr("did not settle within 64 rounds"));
    const float after_one = growing->get_size().y;
    EXPECT_GT(after_one, 10.0f);
    // Each round lets it grow a few steps at most, not until the size limit.
    EXPECT_LE(after_one, 11.0f + 64.0f * 8.0f);

    // The next frame goes on from there, bounded again.
    out->clear();
    frame();
    EXPECT_THAT(out->warnings(), SizeIs(1));
    EXPECT_GT(growing->get_size().y, after_one);

    // Once it stops changing itself, the layout settles and sorts nothing more.
    grow = false;
    frame();
    out->clear();
    const std::uint64_t settled = sorts();
    frame();
    EXPECT_THAT(out->warnings(), IsEmpty());
    EXPECT_EQ(sorts(), settled);
    EXPECT_EQ(growing->get_size().y, growing->own.y);
}

}  // namespace
}  // namespace enginetest
