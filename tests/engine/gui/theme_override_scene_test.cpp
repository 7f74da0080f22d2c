// Theme override paths written in scene files: they load on any control
// class, reach the control's overrides, and a value of the wrong kind
// refuses the file like any other bad value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using engine::Color;
using engine::Ref;
using engine::StyleBox;
using engine::StyleBoxFlat;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ThemeOverrideSceneTest : public ResourceTest {};

TEST_F(ThemeOverrideSceneTest, OverridePathsLoadAndReachTheControls) {
    mount_fixtures();
    engine::Node* root = instantiate("res://theme_overrides.tscn");
    ASSERT_NE(root, nullptr);
    // Checked before the single values, so a path that failed to load shows its own error first.
    EXPECT_THAT(out->errors(), IsEmpty());

    auto* frame = engine::cast_to<engine::PanelContainer>(root->get_node_or_null("Frame"));
    auto* caption = engine::cast_to<engine::Label>(root->get_node_or_null("Frame/Caption"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(caption, nullptr);

    const Ref<StyleBox> panel = frame->get_theme_stylebox("panel");
    // The cast gives a plain pointer that owns nothing; the Ref in `panel` keeps the style alive
    // while it is used.
    auto* flat = engine::cast_to<StyleBoxFlat>(panel.ptr());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->get_bg_color(), (Color{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_EQ(flat->get_border_width(engine::SIDE_LEFT), 2);
    // Tells an override on the control itself from a style found in a theme, which
    // get_theme_stylebox alone would not.
    EXPECT_TRUE(frame->has_theme_stylebox_override("panel"));

    EXPECT_EQ(caption->get_theme_color("font_color"), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(caption->get_theme_constant("outline_size"), 2);
    EXPECT_EQ(caption->get_theme_font_size("font_size"), 20);
    // The same path reads back through get().
    EXPECT_EQ(caption->get("theme_override_font_sizes/font_size"), engine::Variant(std::int64_t{20}));

    // The separators have a visible default line.
    auto* line = engine::cast_to<engine::HSeparator>(root->get_node_or_null("Line"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->has_theme_stylebox("separator"));
    // An invisible separator would have a height of 0, so the default style must ask for some room
    // of its own.
    EXPECT_GT(line->get_theme_stylebox("separator")->get_minimum_size().y, 0.0f);
}

TEST_F(ThemeOverrideSceneTest, EveryKindIsDeclaredAndWrongKindsAreRefused) {
    struct Case {
        const char* line;
        const char* error;  // empty: the file loads
    };
    // The first six rows take one path from each kind, and null is accepted for fonts, styles and
    // icons. Then come two values of the wrong type, and last a misspelt kind and an empty item
    // name. Those last two are refused as unknown properties, so their message differs.
    const Case cases[] = {
        {"theme_override_colors/font_outline_color = Color(1, 0, 0, 1)", ""},
        {"theme_override_constants/line_spacing = 3", ""},
        {"theme_override_font_sizes/font_size = 12", ""},
        {"theme_override_fonts/font = null", ""},
        {"theme_override_styles/normal = null", ""},
        {"theme_override_icons/icon = null", ""},
        {"theme_override_colors/font_color = 5", "refused the value of 'theme_override_colors/font_color'"},
        {"theme_override_constants/outline_size = \"wide\"", "refused the value"},
        {"theme_override_colours/font_color = Color(1, 0, 0, 1)", "has no property"},
        {"theme_override_colors/ = Color(1, 0, 0, 1)", "has no property"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The captured output is shared by all rows, so an error left from one row would spoil the
        // next.
        out->clear();
        // Each row has a file of its own, so the name in an error belongs to that row alone.
        const std::string name = "case_" + std::to_string(index++) + ".tscn";
        write(name, std::string("[gd_scene format=3]\n\n[node name=\"Caption\" type=\"Label\"]\n") +
                        c.line + "\n");
        const Ref<engine::PackedScene> scene = load<engine::PackedScene>("res://" + name);
        if (*c.error == '\0') {
            EXPECT_TRUE(scene.is_valid()) << c.line;
            EXPECT_THAT(out->errors(), IsEmpty()) << c.line;
        } else {
            EXPECT_FALSE(scene.is_valid()) << c.line;
            ASSERT_FALSE(out->errors().empty()) << c.line;
            // The control may name the kind it needed first; the loader's
            // error names the file and line.
            const std::string errors = testing::PrintToString(out->errors());
            // All errors are searched as one printed string, so the loader's message need not be
            // the first.
            EXPECT_THAT(errors, HasSubstr(name + ":4:")) << c.line;
            EXPECT_THAT(errors, HasSubstr(c.error)) << c.line;
        }
    }
}

}  // namespace
}  // namespace enginetest
