/*
 * Checks how the status bar turns its value, maximum, style and not-available flag into a visible
 * panel, a fill percentage and a text. make_bar() builds the widget with its children outside the
 * tree, and adding it to the root makes it ready and triggers the first refresh. From then on the
 * setters refresh the children at once, so the tests read labels, panels and bars right after a
 * call without running a frame. Before that, setters only store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/progress_bar.hpp"
#include "extension/ui/status_bar.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using engine::Color;
using vx::VxStatusBar;

// The label's own colour override, read as a property. It shows what the widget set on the label,
// not what the theme would give.
constexpr const char* kFontColor = "theme_override_colors/font_color";
// The index is the bar_style value for the first three entries. "White" at 3 cannot be chosen as a
// style; it appears only when the value is over the maximum.
const char* const kStyles[] = {"Color", "Red", "Blue", "White"};

// The members point at the children of the bar made last by make_bar(), so a second call in one
// test loses sight of the first bar's.
class StatusBarTest : public HudTest {
  protected:
    // A bar as the game's scene builds it: the two labels and the four
    // coloured panels, each holding its bar. `with_white` false leaves out
    // the white panel and its bar.
    VxStatusBar* make_bar(bool with_white = true) {
        auto* bar = engine::make_object<VxStatusBar>();
        bar->set_name("Shield");
        // Children get unique names because the widget looks them up as "%Field", "%Value" and so
        // on.
        field = unique_child<engine::Label>(bar, "Field");
        value = unique_child<engine::Label>(bar, "Value");
        for (int i = 0; i < 4; ++i) {
            panels[i] = nullptr;
            bars[i] = nullptr;
            // Both pointers stay null for the missing white pair, and shown_panels() tests for
            // that.
            if (i == 3 && !with_white) continue;
            panels[i] = unique_child<engine::Panel>(bar, std::string("Panel_") + kStyles[i]);
            // The progress bar goes inside its panel, so hiding the panel hides the bar with it.
            bars[i] = unique_child<engine::ProgressBar>(bar, std::string("Progress_") + kStyles[i],
                                                        panels[i]);
            bars[i]->set_step(0.0);  // show fractions, as the HUD scene does
        }
        return bar;
    }

    // Lists the visible panels separated by commas, such as "Color,White", or gives an empty
    // string for none. Comparing the whole string also proves that no other panel is visible.
    std::string shown_panels() const {
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            if (panels[i] && panels[i]->is_visible()) shown += std::string(shown.empty() ? "" : ",") + kStyles[i];
        }
        return shown;
    }

    // Empty if the override does not hold a colour. An empty optional equals no colour, so the
    // comparison simply fails.
    std::optional<Color> font_color(engine::Label* label) const {
        return label->get(kFontColor).try_to<Color>();
    }

    engine::Label* field = nullptr;
    engine::Label* value = nullptr;
    engine::Panel* panels[4] = {};
    engine::ProgressBar* bars[4] = {};
};

TEST_F(StatusBarTest, FreshBarShowsItsDefaultsOnceReady) {
    VxStatusBar* bar = make_bar();
    root()->add_child(bar);
    EXPECT_EQ(field->get_text(), "Field");
    EXPECT_EQ(value->get_text(), "100");
    EXPECT_EQ(shown_panels(), "Color");
    // The hidden bars are checked as well: each gets the percentage, whichever panel is shown.
    for (auto* b : bars) EXPECT_DOUBLE_EQ(b->get_value(), 100.0);
    EXPECT_EQ(font_color(field), Color(1, 1, 1, 1));
    EXPECT_EQ(font_color(value), Color(1, 1, 1, 1));
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

// Inputs first, then the results expected of them. `what` labels the row in failure messages, and
// an empty `panels` means that no panel may be visible.
struct FillCase {
    const char* what;
    std::int64_t style;
    double current;
    double maximum;
    bool na;
    const char* panels;
    double percent;
    const char* text;
};

TEST_F(StatusBarTest, ValuesPickPanelPercentageAndText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fill is current / maximum in percent, held between 0 and 100: 30 of 120 gives 25. A
    // maximum that is zero, negative, NaN or infinite gives 0. The text is cut toward zero, so
    // 99.9 reads "99", and is held to the 32-bit integer range, so 3.0e9 reads "2147483647"; NaN
    // reads "0". Not available comes before all of this, even over the maximum.
    const FillCase cases[] = {
        {"at maximum", 0, 100, 100, false, "Color", 100, "100"},
        {"over maximum shows white alone", 0, 150, 100, false, "White", 100, "150"},
        {"over maximum whatever the style", 2, 101, 100, false, "White", 100, "101"},
        {"red style", 1, 100, 100, false, "Red", 100, "100"},
        {"blue style", 2, 40, 80, false, "Blue", 50, "40"},
        {"no maximum", 0, 50, 0, false, "Color", 0, "50"},
        {"negative maximum", 1, 50, -10, false, "Red", 0, "50"},
        {"not available", 0, 50, 100, true, "Color", 0, "N/A"},
        {"not available over maximum", 0, 150, 100, true, "Color", 0, "N/A"},
        {"unknown style", 3, 50, 100, false, "", 50, "50"},
        {"negative style", -1, 50, 100, false, "", 50, "50"},
        {"a quarter", 0, 30, 120, false, "Color", 25, "30"},
        {"truncated toward zero", 0, 99.9, 100, false, "Color", 99.9, "99"},
        {"small negative", 0, -0.5, 100, false, "Color", 0, "0"},
        {"negative", 0, -7.9, 100, false, "Color", 0, "-7"},
        {"beyond i32", 0, 3.0e9, 100, false, "White", 100, "2147483647"},
        {"below i32", 0, -3.0e9, 100, false, "Color", 0, "-2147483648"},
        {"NaN maximum", 0, 50, nan, false, "Color", 0, "50"},
        {"NaN current", 0, nan, 100, false, "Color", 0, "0"},
        {"infinite maximum", 0, 50, inf, false, "Color", 0, "50"},
        {"infinite over infinite", 0, inf, inf, false, "Color", 0, "2147483647"},
        {"infinite current", 0, inf, 100, false, "White", 100, "2147483647"},
    };
    VxStatusBar* bar = make_bar();
    root()->add_child(bar);
    // One bar serves all rows, so each refresh must also undo the last: "red style" follows a row
    // that showed White and has to hide it again.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The style is set first, so the panels read below reflect both the style and the refresh
        // made by set_values.
        bar->set("bar_style", c.style);
        bar->call("set_values", c.current, c.maximum, c.na);
        EXPECT_EQ(shown_panels(), c.panels);
        for (auto* b : bars) EXPECT_NEAR(b->get_value(), c.percent, 1e-4);
        EXPECT_EQ(value->get_text(), c.text);
    }
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(StatusBarTest, PropertySettersRefreshAndStoreNarrowed) {
    VxStatusBar* bar = make_bar();
    root()->add_child(bar);
    // With the maximum at 120, setting 30 gives 30 / 120 = 25 percent. Each property set on its
    // own is enough to refresh the bar.
    bar->set("max_value", 120.0);
    bar->set("current_value", 30.0);
    EXPECT_NEAR(bars[0]->get_value(), 25.0, 1e-6);
    bar->set("field_name", engine::String("Energy"));
    EXPECT_EQ(field->get_text(), "Energy");
    bar->set("is_na", true);
    EXPECT_EQ(value->get_text(), "N/A");
    // Not available changes only what is shown; the stored value stays and can be read back.
    EXPECT_EQ(bar->get("current_value").to<double>(), 30.0);
    bar->set("current_value", 0.1);
    EXPECT_EQ(bar->get_current_value(), 0.1f);  // stored as a 32-bit float
}

TEST_F(StatusBarTest, SettersOutsideTheTreeOnlyStoreUntilReady) {
    VxStatusBar* bar = make_bar();
    bar->call("set_values", 150.0, 100.0, false);
    bar->call("set_field_name", "Hull");
    bar->call("set_label_color", Color(1, 0, 0, 1));
    // Nothing has been written to the children yet, although three setters have run. Touching them
    // before ready would show up here.
    EXPECT_EQ(field->get_text(), "");
    EXPECT_EQ(value->get_text(), "");
    EXPECT_DOUBLE_EQ(bars[0]->get_value(), 0.0);
    EXPECT_NE(font_color(field), Color(1, 0, 0, 1));
    // Becoming ready applies everything stored so far in one go: 150 over a maximum of 100 brings
    // up the white panel.
    root()->add_child(bar);
    EXPECT_EQ(field->get_text(), "Hull");
    EXPECT_EQ(value->get_text(), "150");
    EXPECT_EQ(shown_panels(), "White");
    EXPECT_EQ(font_color(field), Color(1, 0, 0, 1));
    EXPECT_EQ(font_color(value), Color(1, 0, 0, 1));
}

TEST_F(StatusBarTest, ColourAndValueRefreshesTouchOnlyTheirOwnParts) {
    VxStatusBar* bar = make_bar();
    root()->add_child(bar);
    // This text and the extra visible panel are set behind the widget's back as markers. Whatever
    // a refresh rewrites loses its marker.
    field->set_text("edited");
    panels[2]->set_visible(true);
    bar->call("set_label_color", Color(0, 1, 0, 1));
    EXPECT_EQ(field->get_text(), "edited");
    EXPECT_TRUE(panels[2]->is_visible());
    EXPECT_EQ(font_color(value), Color(0, 1, 0, 1));

    bar->call("set_values", 10.0, 100.0, false);
    // A value refresh writes the field name again from the stored property, which removes the
    // marker, while the label colours stay as set.
    EXPECT_EQ(field->get_text(), "Field");
    EXPECT_EQ(font_color(field), Color(0, 1, 0, 1));
    EXPECT_EQ(font_color(value), Color(0, 1, 0, 1));
}

TEST_F(StatusBarTest, MissingOrWrongClassChildrenAreSkipped) {
    VxStatusBar* bar = make_bar(/*with_white=*/false);
    // A "%Value" that is not a Label is skipped like a missing one.
    value->set_unique_name_in_owner(false);
    // The real label gives up the name, so that "%Value" leads to the panel made next. The pointer
    // `value` still reaches the label and shows that it stays untouched.
    value->set_name("OldValue");
    auto* impostor = unique_child<engine::Panel>(bar, "Value");
    root()->add_child(bar);
    bar->call("set_values", 150.0, 100.0, false);
    EXPECT_EQ(shown_panels(), "");  // over maximum, and no white panel
    // The bars are filled even though no panel is left to show them, so the missing white panel
    // does not stop the rest of the refresh.
    EXPECT_DOUBLE_EQ(bars[0]->get_value(), 100.0);
    EXPECT_EQ(value->get_text(), "");
    EXPECT_TRUE(impostor->is_visible());
    EXPECT_EQ(field->get_text(), "Field");
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());

    // A bar with no children at all has to accept values without printing an error.
    auto* bare = add<VxStatusBar>("Bare");
    bare->call("set_values", 1.0, 2.0, true);
    EXPECT_THAT(out->errors(), ::testing::IsEmpty());
}

TEST_F(StatusBarTest, BindingRefusesBadArgumentsAndStoresNothing) {
    VxStatusBar* bar = make_bar();
    root()->add_child(bar);
    // 2^40 does not fit a 32-bit integer. It has to be refused, because cutting it down to 32 bits
    // would give 0, a valid style.
    bar->call("set_bar_style", std::int64_t{1} << 40);
    bar->call("set_max_value", "full");
    // One bad argument rejects the whole call, so the valid 1.0 before it is not stored either and
    // the current value stays at 100.
    bar->call("set_values", 1.0, "two", false);
    // One error for each refused call; the values checked below are still the defaults.
    EXPECT_EQ(out->errors().size(), 3u);
    EXPECT_EQ(bar->get_bar_style(), 0);
    EXPECT_EQ(bar->get_max_value(), 100.0f);
    EXPECT_EQ(bar->get_current_value(), 100.0f);
    EXPECT_EQ(shown_panels(), "Color");
}

}  // namespace
}  // namespace vxtest
