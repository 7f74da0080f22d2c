// Style boxes: content margins against each style's own margins, the
// minimum size and content rectangle, and the drawing each records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/gui/panel.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/render/style_box_commands.hpp"
#include "engine/theme/style_box_empty.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/theme/style_box_texture.hpp"
#include "engine/scene/scene_test_support.hpp"

namespace {

using engine::Rect2;
using engine::Ref;
using engine::SIDE_BOTTOM;
using engine::SIDE_LEFT;
using engine::SIDE_RIGHT;
using engine::SIDE_TOP;
using engine::StyleBox;
using engine::StyleBoxEmpty;
using engine::StyleBoxFlat;
using engine::StyleBoxTexture;
using engine::Vector2;

TEST(StyleBoxMargins, UnsetContentMarginsAreTheStylesOwn) {
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    // Each side gets its own number so that a mix-up between two sides cannot pass unnoticed.
    flat->set_border_width(SIDE_LEFT, 2);
    flat->set_border_width(SIDE_TOP, 3);
    flat->set_border_width(SIDE_RIGHT, 4);
    flat->set_border_width(SIDE_BOTTOM, 5);
    Ref<StyleBoxTexture> textured = engine::make_ref<StyleBoxTexture>();
    textured->set_texture_margin(SIDE_LEFT, 2);
    textured->set_texture_margin(SIDE_TOP, 3);
    textured->set_texture_margin(SIDE_RIGHT, 4);
    textured->set_texture_margin(SIDE_BOTTOM, 5);
    Ref<StyleBoxEmpty> empty = engine::make_ref<StyleBoxEmpty>();

    struct Case {
        const char* what;
        Ref<StyleBox> style;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {"flat: the border widths", flat, 2, 3, 4, 5},
        {"texture: the texture margins", textured, 2, 3, 4, 5},
        {"empty: nothing", empty, 0, 0, 0, 0},
    };
    // Each row changes the style it holds, then puts the two changed margins back to unset at the
    // end.
    for (const Case& k : cases) {
        // get_content_margin returns the stored value, where -1 means unset. get_margin returns
        // the value in effect, which falls back to the style's own margin.
        EXPECT_EQ(k.style->get_content_margin(SIDE_LEFT), -1.0f) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_LEFT), k.left) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_TOP), k.top) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_RIGHT), k.right) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_BOTTOM), k.bottom) << k.what;
        // For the flat and the texture style this is 2 + 4 = 6 wide and 3 + 5 = 8 high.
        EXPECT_EQ(k.style->get_minimum_size(), Vector2(k.left + k.right, k.top + k.bottom)) << k.what;

        // A set content margin wins, 0 included; -1 unsets it again.
        k.style->set_content_margin(SIDE_LEFT, 10.0f);
        k.style->set_content_margin(SIDE_TOP, 0.0f);
        EXPECT_EQ(k.style->get_margin(SIDE_LEFT), 10.0f) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_TOP), 0.0f) << k.what;
        // Only left and top were set, so right and bottom still fall back. The flat style gives 10
        // + 4 = 14 by 0 + 5 = 5.
        EXPECT_EQ(k.style->get_minimum_size(), Vector2(10.0f + k.right, k.bottom)) << k.what;
        k.style->set_content_margin(SIDE_LEFT, -1.0f);
        // Unset by property name and with a double, so the path through set() is covered along
        // with the direct setter.
        k.style->set("content_margin_top", -1.0);
        EXPECT_EQ(k.style->get_margin(SIDE_LEFT), k.left) << k.what;
        EXPECT_EQ(k.style->get_margin(SIDE_TOP), k.top) << k.what;
    }
}

TEST(StyleBoxMargins, ContentRectKeepsInsideTheMarginsAndNeverGoesNegative) {
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    flat->set_border_width_all(2);
    flat->set_content_margin(SIDE_LEFT, 6.0f);
    // The left margin is the 6 that was set and the other three are the border's 2: x = 10 + 6, y
    // = 20 + 2, width = 100 - 6 - 2 and height = 50 - 2 - 2.
    EXPECT_EQ(flat->get_content_rect(Rect2(10, 20, 100, 50)), Rect2(16, 22, 92, 46));
    // The margins take 8 by 4 from a box of 4 by 3. The size stops at 0 instead of becoming -4 by
    // -1, while the position still moves in by the left and top margins.
    EXPECT_EQ(flat->get_content_rect(Rect2(0, 0, 4, 3)), Rect2(6, 2, 0, 0));
}

TEST(StyleBoxMargins, BadValuesAreRefusedOrCleaned) {
    // Made before the first bad call so that every error below is captured and can be counted.
    engine::OutputCapture out;
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    flat->set_content_margin(SIDE_LEFT, std::numeric_limits<float>::quiet_NaN());
    flat->set_content_margin(SIDE_TOP, std::numeric_limits<float>::infinity());
    // A value that is not finite ends up as unset. A stored NaN would otherwise spread into every
    // size worked out from it.
    EXPECT_EQ(flat->get_content_margin(SIDE_LEFT), -1.0f);
    EXPECT_EQ(flat->get_content_margin(SIDE_TOP), -1.0f);
    flat->set_border_width_all(-4);
    // A negative width is raised to 0.
    EXPECT_EQ(flat->get_border_width_min(), 0);
    flat->set_content_margin(7, 3.0f);
    flat->set_border_width(-1, 3);
    // Five bad calls leave two errors, so not every bad value is reported; some are only replaced.
    // 7 and -1 name no side and must not be used as an index.
    EXPECT_EQ(out->errors().size(), 2u);
    // Checks the total: none of the bad values may have reached a margin.
    EXPECT_EQ(flat->get_minimum_size(), Vector2());
}

TEST(StyleBoxProperties, FileNamesReachTheSidesAndCorners) {
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    // set() returns true when the property took the value, so a misspelt or undeclared name fails
    // on its own line.
    EXPECT_TRUE(flat->set("border_width_bottom", 3));
    EXPECT_TRUE(flat->set("corner_radius_top_right", 6));
    EXPECT_TRUE(flat->set("bg_color", engine::Color(0.1f, 0.2f, 0.3f, 1.0f)));
    EXPECT_TRUE(flat->set("anti_aliasing", false));
    EXPECT_EQ(flat->get_border_width(SIDE_BOTTOM), 3);
    EXPECT_EQ(flat->get_corner_radius(engine::CORNER_TOP_RIGHT), 6);
    // The width set by name counts as the margin too, since no content margin was set on that
    // side.
    EXPECT_EQ(flat->get_margin(SIDE_BOTTOM), 3.0f);
    EXPECT_FALSE(flat->is_anti_aliased());
    flat->set_corner_radius_all(4);
    // The other direction: a value set through C++ for all corners is read back by the name of a
    // single one.
    EXPECT_EQ(flat->get("corner_radius_bottom_left"), engine::Variant(4));

    Ref<StyleBoxTexture> textured = engine::make_ref<StyleBoxTexture>();
    EXPECT_TRUE(textured->set("texture_margin_left", 5.0));
    // The mode is given as a plain integer, and 1 has to come out as the tile mode.
    EXPECT_TRUE(textured->set("axis_stretch_horizontal", 1));
    EXPECT_EQ(textured->get_margin(SIDE_LEFT), 5.0f);
    EXPECT_EQ(textured->get_h_axis_stretch_mode(), StyleBoxTexture::AXIS_STRETCH_MODE_TILE);
}

class StyleBoxDrawing : public enginetest::SceneTest {};

// The flat style's command, as the panel recorded it in its last redraw.
const engine::DrawStyleBoxFlatCommand* flat_command(const engine::CanvasItem& item) {
    const auto& commands = item.get_draw_commands();
    // Gives null when nothing has been recorded and also when there is more than one command, so
    // an extra drawing makes the caller's null check fail.
    if (!commands || commands->size() != 1) return nullptr;
    return std::get_if<engine::DrawStyleBoxFlatCommand>(&commands->front());
}

TEST_F(StyleBoxDrawing, PanelDrawsItsStyleWithRadiiThatFit) {
    auto* panel = make<engine::Panel>("Panel");
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    flat->set_border_width_all(2);
    // Two corners of 40 need 80 pixels along a side, but the drawn box is only 30 high. The factor
    // is 30 / 80 = 0.375, and 40 * 0.375 gives the 15 expected below.
    flat->set_corner_radius_all(40);
    // The expand margin widens only what is drawn: the rectangle starts at -5 and is 60 + 5 = 65
    // wide.
    flat->set_expand_margin(SIDE_LEFT, 5.0f);
    panel->add_theme_stylebox_override("panel", flat);
    panel->set_size(Vector2(60, 30));
    root()->add_child(panel);
    // The commands are recorded during the frame, so the panel needs its style, size and parent
    // before this point.
    frame();

    const engine::DrawStyleBoxFlatCommand* command = flat_command(*panel);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->rect, Rect2(-5, 0, 65, 30));
    EXPECT_EQ(command->border_width[SIDE_TOP], 2.0f);
    // 40 + 40 does not fit 30 pixels down: every corner shrinks alike.
    for (float r : command->corner_radius) EXPECT_FLOAT_EQ(r, 15.0f);

    // An empty style records nothing; a changed override redraws.
    panel->add_theme_stylebox_override("panel", engine::make_ref<StyleBoxEmpty>());
    frame();
    // The list must exist but hold nothing. This check comes first because the next line reads
    // through the pointer.
    ASSERT_TRUE(panel->get_draw_commands());
    EXPECT_TRUE(panel->get_draw_commands()->empty());
}

TEST_F(StyleBoxDrawing, AZeroSizedPanelDrawsNothing) {
    // Neither a size nor a style is set, so the panel's default style is what gets nothing to
    // fill.
    auto* panel = make<engine::Panel>("Panel");
    root()->add_child(panel);
    frame();
    ASSERT_TRUE(panel->get_draw_commands());
    EXPECT_TRUE(panel->get_draw_commands()->empty());
}

}  // namespace
