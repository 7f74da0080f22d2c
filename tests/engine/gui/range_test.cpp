// Range values (step from the minimum, rounding, bounds, page, ratio), when
// value_changed is emitted, refused non-finite numbers, and the progress
// bar's defaults and fill.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/progress_bar.hpp"
#include "engine/gui/range.hpp"
#include "tests/engine/gui/layout_support.hpp"

namespace enginetest {
namespace {

using engine::ProgressBar;
using engine::Range;
using engine::Rect2;
using engine::Vector2;
using ::testing::IsEmpty;

// Checks number controls mostly by setting a value and reading back what was kept, since a range
// corrects the value as it is set. Most ranges here are made without a parent and work without a
// frame, so each test frees its own. Changing a bound can move the value or the other bound too,
// which makes the order of the setters matter. Only the progress bar of the last test joins the
// tree, because its minimum size is read after a layout step.
class RangeTest : public LayoutTest {};

TEST_F(RangeTest, DefaultsAreTheEngines) {
    auto* range = make<Range>("Range");
    EXPECT_EQ(range->get_min(), 0.0);
    EXPECT_EQ(range->get_max(), 100.0);
    EXPECT_EQ(range->get_step(), 1.0);
    EXPECT_EQ(range->get_page(), 0.0);
    EXPECT_EQ(range->get_value(), 0.0);
    EXPECT_FALSE(range->is_using_rounded_values());
    EXPECT_FALSE(range->is_greater_allowed());
    EXPECT_FALSE(range->is_lesser_allowed());
    range->free();

    auto* bar = make<ProgressBar>("Bar");
    EXPECT_TRUE(bar->is_percentage_shown());
    EXPECT_EQ(bar->get_fill_mode(), ProgressBar::FILL_BEGIN_TO_END);
    EXPECT_FALSE(bar->is_indeterminate());
    // Reads the flag through its property name as well as through the getter.
    EXPECT_EQ(bar->get("show_percentage").to<bool>(), true);
    bar->free();
}

// Each case starts from a new range with the defaults 0 to 100 and step 1, changes only what it is
// about, then sets one value.
TEST_F(RangeTest, ValuesAreSteppedFromTheMinimumAndKeptInBounds) {
    struct Case {
        std::string name;
        // Runs before the value is set, so the value meets the limits and steps chosen here.
        std::function<void(Range&)> configure;
        double set;
        double expected;
    };
    // Steps are counted from the minimum: with minimum 3 and step 2, 6 lies 1.5 steps up, which
    // rounds to 2 and gives 3 + 2 * 2 = 7. With a step of 0.5, 42.3 is 84.6 steps and becomes 85,
    // or 42.5. A page of 10 lowers the highest value from 100 to 90.
    const std::vector<Case> cases = {
        {"whole steps round down", [](Range&) {}, 42.4, 42.0},
        {"whole steps round up", [](Range&) {}, 42.6, 43.0},
        {"half steps", [](Range& r) { r.set_step(0.5); }, 42.3, 42.5},
        {"steps count from the minimum",
         [](Range& r) {
             r.set_min(3.0);
             r.set_step(2.0);
         },
         6.0, 7.0},
        {"no step keeps fractions", [](Range& r) { r.set_step(0.0); }, 12.345, 12.345},
        {"rounded values", [](Range& r) {
             // Turns stepping off, so the whole number can come only from the rounding flag.
             r.set_step(0.0);
             r.set_use_rounded_values(true);
         },
         3.6, 4.0},
        {"above the maximum", [](Range&) {}, 150.0, 100.0},
        {"above the maximum when allowed", [](Range& r) { r.set_allow_greater(true); }, 150.0,
         150.0},
        {"below the minimum", [](Range&) {}, -5.0, 0.0},
        {"below the minimum when allowed", [](Range& r) { r.set_allow_lesser(true); }, -5.0,
         -5.0},
        {"the page takes room at the top", [](Range& r) { r.set_page(10.0); }, 100.0, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* range = make<Range>("Range");
        c.configure(*range);
        range->set_value(c.set);
        EXPECT_DOUBLE_EQ(range->get_value(), c.expected);
        range->free();
    }
}

// Mixes calls that change the value with calls that leave it as it was; the list at the end must
// show the former only.
TEST_F(RangeTest, ValueChangedIsEmittedOnChangesOnly) {
    auto* range = make<Range>("Range");
    std::vector<double> seen;
    range->connect("value_changed",
                   engine::Callable::from_function(
                       "test::seen", [&seen](std::span<const engine::Variant> args) {
                           seen.push_back(args[0].to<double>());
                           return engine::Variant();
                       }));
    range->set_value(10.0);
    range->set_value(10.2);  // steps back to 10: no change
    // Changes the value silently, so the next call finds 20 already there and emits nothing
    // either.
    range->set_value_no_signal(20.0);
    range->set_value(20.0);
    // Setting the property by name emits like the setter does.
    range->set("value", 30.0);
    range->set_max(25.0);  // the value follows the new bound
    range->set_max(25.0);
    // 20 is missing from the list. The 25 comes from lowering the maximum below the value of 30,
    // and repeating that maximum adds nothing.
    EXPECT_THAT(seen, ::testing::ElementsAre(10.0, 30.0, 25.0));
    EXPECT_EQ(range->get_value(), 25.0);
    range->free();
}

TEST_F(RangeTest, RatioFollowsTheValueAndSetsIt) {
    auto* range = make<Range>("Range");
    range->set_value(25.0);
    EXPECT_DOUBLE_EQ(range->get_as_ratio(), 0.25);
    range->set_as_ratio(0.5);
    EXPECT_DOUBLE_EQ(range->get_value(), 50.0);
    // Pulls the value down to 0 and leaves minimum and maximum equal, where a plain ratio would be
    // 0 / 0.
    range->set_max(0.0);
    EXPECT_DOUBLE_EQ(range->get_as_ratio(), 1.0) << "empty ranges are full, not NaN";
    EXPECT_EQ(range->get_value(), 0.0);

    // A logarithmic ratio needs a minimum above 0. Raising it to 1 also lifts the maximum of 0,
    // and the next line sets the real one.
    range->set_min(1.0);
    range->set_max(100.0);
    range->set_step(0.0);
    range->set_exp_ratio(true);
    range->set_value(10.0);
    // log(10 / 1) / log(100 / 1) = 1 / 2, so 10 lies halfway between 1 and 100.
    EXPECT_NEAR(range->get_as_ratio(), 0.5, 1e-12) << "logarithmic with exp_edit";
    range->free();
}

TEST_F(RangeTest, NonFiniteNumbersAreRefusedAndChangeNothing) {
    auto* range = make<Range>("Range");
    // A value other than the default, so that a reset to 0 would be noticed as well.
    range->set_value(40.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    range->set_value(nan);
    range->set_value(inf);
    range->set_min(-inf);
    range->set_max(nan);
    range->set_step(nan);
    range->set_page(inf);
    range->set_as_ratio(nan);
    // One error for each of the seven refused calls above; the checks that follow show that no
    // field took a bad number.
    EXPECT_EQ(out->errors().size(), 7u);
    EXPECT_EQ(range->get_value(), 40.0);
    EXPECT_EQ(range->get_min(), 0.0);
    EXPECT_EQ(range->get_max(), 100.0);
    EXPECT_EQ(range->get_step(), 1.0);
    EXPECT_EQ(range->get_page(), 0.0);

    // A minimum above the maximum pulls the maximum along.
    range->set_min(500.0);
    EXPECT_EQ(range->get_max(), 500.0);
    // The value of 40 is now below the minimum and is raised with it.
    EXPECT_EQ(range->get_value(), 500.0);
    range->free();
}

TEST_F(RangeTest, ProgressBarFillsByItsRatioInEachDirection) {
    auto* bar = add<ProgressBar>(root(), "Bar");
    bar->set_value(25.0);
    struct Case {
        std::int64_t mode;
        Rect2 fill;
    };
    // A ratio of 0.25 fills 50 of the 200 pixels across or 10 of the 40 down. The two reversed
    // modes start at the far edge: 200 - 50 = 150 and 40 - 10 = 30.
    const Case cases[] = {
        {ProgressBar::FILL_BEGIN_TO_END, Rect2(0, 0, 50, 40)},
        {ProgressBar::FILL_END_TO_BEGIN, Rect2(150, 0, 50, 40)},
        {ProgressBar::FILL_TOP_TO_BOTTOM, Rect2(0, 0, 200, 10)},
        {ProgressBar::FILL_BOTTOM_TO_TOP, Rect2(0, 30, 200, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fill mode " + std::to_string(c.mode));
        bar->set_fill_mode(c.mode);
        // The size is passed in, so the result does not depend on the bar's own size or on a
        // layout pass.
        EXPECT_EQ(bar->get_fill_rect(Vector2(200, 40)), c.fill);
    }
    EXPECT_EQ(bar->get_percentage_text(), "25%");
    bar->set_fill_mode(9);
    // An unknown mode is refused with an error, and the last mode set by the loop stays.
    EXPECT_EQ(bar->get_fill_mode(), ProgressBar::FILL_BOTTOM_TO_TOP);
    EXPECT_EQ(out->errors().size(), 1u);

    // The percentage needs room for its text; without it the bar may shrink.
    const Vector2 with_text = bar->get_combined_minimum_size();
    bar->set_show_percentage(false);
    frame();
    EXPECT_LT(bar->get_combined_minimum_size().y, with_text.y);
}

}  // namespace
}  // namespace enginetest
