// What buttons and text fields record when they draw: the style of each
// button state, the text colour and placement, the focus style on top; a
// field's masked text, placeholder, caret and scrolling.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawRectCommand;
using engine::DrawStringCommand;
using engine::DrawStyleBoxFlatCommand;
using engine::Ref;
using engine::StyleBoxFlat;
using engine::Vector2;

// Returns the item's recorded commands as a copy, or an empty list when get_draw_commands holds
// nothing. Tests can therefore ask empty() or size() without a null check, and a list taken after
// one frame stays as it was when a later frame draws again.
std::vector<DrawCommand> commands_of(const engine::CanvasItem& item) {
    const auto& recorded = item.get_draw_commands();
    return recorded ? *recorded : std::vector<DrawCommand>{};
}

// Picks out the commands that hold a T, keeping the order in which they were recorded, so front()
// is the one drawn first. The order between different kinds is lost; a test about what lies over
// what has to look at the unfiltered list.
template <class T>
std::vector<T> all_of(const std::vector<DrawCommand>& commands) {
    std::vector<T> found;
    for (const DrawCommand& c : commands) {
        if (const T* t = std::get_if<T>(&c)) found.push_back(*t);
    }
    return found;
}

// Builds a style box that a test can recognise by its background colour, which comes back as
// bg_color in the draw command. The margins are the same on each side, so swapping one such style
// for another moves nothing.
Ref<StyleBoxFlat> flat(Color bg) {
    Ref<StyleBoxFlat> style = engine::make_ref<StyleBoxFlat>();
    style->set_bg_color(bg);
    style->set_content_margin_all(4.0f);
    return style;
}

class ControlDrawingTest : public vxtest::GuiTest {};

// Walks one button through its states and compares the first style box and the text with the
// colours given to that state. The steps share the button and the mouse, so each starts where the
// one before ended and their order matters.
TEST_F(ControlDrawingTest, ButtonDrawsTheStyleAndTextColourOfItsState) {
    constexpr Color kNormal{0.1f, 0.1f, 0.1f, 1.0f};
    constexpr Color kHover{0.2f, 0.2f, 0.2f, 1.0f};
    constexpr Color kPressed{0.3f, 0.3f, 0.3f, 1.0f};
    constexpr Color kDisabled{0.4f, 0.4f, 0.4f, 1.0f};
    auto* button = add<engine::Button>("Ok");
    button->set_text("OK");
    button->set_position({100, 100});
    button->set_size({120, 40});
    button->add_theme_stylebox_override("normal", flat(kNormal));
    button->add_theme_stylebox_override("hover", flat(kHover));
    button->add_theme_stylebox_override("pressed", flat(kPressed));
    // While the button is held the mouse is also over it. Giving both pressed styles one colour
    // keeps the held step independent of which of the two is chosen.
    button->add_theme_stylebox_override("hover_pressed", flat(kPressed));
    button->add_theme_stylebox_override("disabled", flat(kDisabled));
    button->add_theme_color_override("font_color", {1, 0, 0, 1});
    button->add_theme_color_override("font_hover_color", {0, 1, 0, 1});
    button->add_theme_color_override("font_pressed_color", {0, 0, 1, 1});
    button->add_theme_color_override("font_disabled_color", {0.5f, 0.5f, 0.5f, 1});
    // The held step expects the pressed colour although the press has already given the button the
    // focus, so this colour shows up first in the step after it.
    button->add_theme_color_override("font_focus_color", {1, 1, 0, 1});
    frame();

    struct Step {
        const char* what;
        std::function<void()> act;
        Color style;
        Color text;
    };
    // The button covers (100, 100) to (220, 140): the point (150, 120) is inside it and (400, 400)
    // is well outside.
    const Step steps[] = {
        {"normal", [] {}, kNormal, {1, 0, 0, 1}},
        {"hovered", [&] { input->hover({150, 120}); }, kHover, {0, 1, 0, 1}},
        {"held", [&] { input->press({150, 120}); }, kPressed, {0, 0, 1, 1}},
        // The press gave it the focus: back to normal, in the focus colour.
        {"released outside", [&] { input->hover({400, 400}); input->release_at({400, 400}); }, kNormal,
         {1, 1, 0, 1}},
        {"disabled", [&] { button->release_focus(); button->set_disabled(true); }, kDisabled,
         {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Step& step : steps) {
        step.act();
        frame();
        const auto commands = commands_of(*button);
        const auto styles = all_of<DrawStyleBoxFlatCommand>(commands);
        // Stops the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(styles.empty()) << step.what;
        // The background is recorded before the focus style, so the first style box is the one
        // that belongs to the state, even in the step where the button has the focus and may
        // record two.
        EXPECT_EQ(styles.front().bg_color, step.style) << step.what;
        const auto texts = all_of<DrawStringCommand>(commands);
        ASSERT_EQ(texts.size(), 1u) << step.what;
        EXPECT_EQ(texts.front().text, "OK");
        EXPECT_EQ(texts.front().modulate, step.text) << step.what;
    }
}

// Uses the default theme, so the expected places are worked out from the theme's own font and
// margins instead of fixed numbers.
TEST_F(ControlDrawingTest, ButtonTextIsCentredAndTheFocusStyleComesLast) {
    auto* button = add<engine::Button>("Ok");
    button->set_text("Launch");
    button->set_size({200, 40});
    frame();
    auto texts = all_of<DrawStringCommand>(commands_of(*button));
    ASSERT_EQ(texts.size(), 1u);
    const Ref<engine::Font> font = button->get_theme_font("font");
    ASSERT_TRUE(font.is_valid());
    // Measured at font size 16, the size these checks take the button to draw with; the ascent and
    // the height below use the same size.
    const float width = font->get_string_size("Launch", engine::HORIZONTAL_ALIGNMENT_LEFT, -1.0f, 16).x;
    // Centred in the content rectangle (the default style's margins are equal).
    EXPECT_NEAR(texts.front().position.x, std::floor((200.0f - width) / 2.0f), 1.0f);
    // The baseline sits a centred line's ascent down.
    const float top = texts.front().position.y - font->get_ascent(16);
    // A string's position is its baseline, so subtracting the ascent gives the top of the line,
    // and half the line height further down is its middle. That has to be 20, half of the button's
    // height of 40, give or take a pixel of rounding.
    EXPECT_NEAR(top + font->get_height(16) / 2.0f, 20.0f, 1.0f);

    button->grab_focus();
    frame();
    const auto commands = commands_of(*button);
    ASSERT_FALSE(commands.empty());
    // Later commands cover earlier ones, so the last entry of the unfiltered list is what lies on
    // top.
    const auto* last = std::get_if<DrawStyleBoxFlatCommand>(&commands.back());
    ASSERT_NE(last, nullptr) << "the focus style is drawn over the text";
    // The focus style is only an outline. With its centre filled it would hide the text beneath
    // it.
    EXPECT_FALSE(last->draw_center);

    // A flat button keeps its text and focus but draws no background.
    button->release_focus();
    button->set_flat(true);
    frame();
    // The focus had to be released first: a focused flat button still records its focus style, and
    // this list would not be empty.
    EXPECT_TRUE(all_of<DrawStyleBoxFlatCommand>(commands_of(*button)).empty());
    EXPECT_EQ(all_of<DrawStringCommand>(commands_of(*button)).size(), 1u);

    // Left alignment starts the text at the content's left edge.
    button->set_text_alignment(engine::HORIZONTAL_ALIGNMENT_LEFT);
    frame();
    texts = all_of<DrawStringCommand>(commands_of(*button));
    ASSERT_EQ(texts.size(), 1u);
    // The margin still comes from the normal style although the flat button does not draw it, so
    // going flat does not shift the text.
    EXPECT_FLOAT_EQ(texts.front().position.x,
                    button->get_theme_stylebox("normal")->get_margin(engine::SIDE_LEFT));
}

TEST_F(ControlDrawingTest, ButtonIconSitsAtTheLeftAndTheTextBesideIt) {
    auto image = engine::Image::create_empty(12, 12, false, engine::Image::FORMAT_RGBA8);
    image->fill({1, 1, 1, 1});
    const Ref<engine::Texture2D> icon = engine::ImageTexture::create_from_image(image);
    auto* button = add<engine::Button>("Fire");
    button->set_button_icon(icon);
    button->set_text("Fire");
    button->set_text_alignment(engine::HORIZONTAL_ALIGNMENT_LEFT);
    button->set_size({150, 40});
    // Being disabled selects both the style whose margin is read below and the tint of the icon.
    button->set_disabled(true);
    frame();
    const auto commands = commands_of(*button);
    const auto textures = all_of<engine::DrawTextureCommand>(commands);
    const auto texts = all_of<DrawStringCommand>(commands);
    ASSERT_EQ(textures.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    const Ref<engine::StyleBox> style = button->get_theme_stylebox("disabled");
    const float left = style->get_margin(engine::SIDE_LEFT);
    EXPECT_FLOAT_EQ(textures.front().rect.position.x, left);
    // The icon is 12 high in a button of 40, which leaves (40 - 12) / 2 = 14 above it.
    EXPECT_FLOAT_EQ(textures.front().rect.position.y, 14.0f) << "centred down the button";
    EXPECT_EQ(textures.front().modulate, button->get_theme_color("icon_disabled_color"));
    // The icon takes its own width of 12, unscaled, and the separation adds 4 before the text
    // starts.
    EXPECT_FLOAT_EQ(texts.front().position.x, left + 12.0f + 4.0f) << "after the icon and h_separation";
}

// Takes one field from empty, through editing with masked text, to editing ended. The caret is the
// one thing the field is expected to record as a plain rectangle, so counting rectangles counts
// carets.
TEST_F(ControlDrawingTest, LineEditShowsSecretPlaceholderAndCaret) {
    auto* field = add<engine::LineEdit>("Password");
    field->set_position({10, 10});
    field->set_size({200, 32});
    field->set_placeholder("Password");
    frame();
    auto texts = all_of<DrawStringCommand>(commands_of(*field));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().text, "Password");
    EXPECT_EQ(texts.front().modulate, field->get_theme_color("font_placeholder_color"));
    EXPECT_TRUE(all_of<DrawRectCommand>(commands_of(*field)).empty()) << "no caret while not editing";

    field->set_secret(true);
    // Opens the editing state, in which the typed text is taken and the caret is drawn.
    field->edit();
    input->type_text("abc");
    frame();
    texts = all_of<DrawStringCommand>(commands_of(*field));
    ASSERT_EQ(texts.size(), 1u);
    // One bullet stands for each typed character, so the real text does not reach the draw
    // commands.
    EXPECT_EQ(texts.front().text, "\u2022\u2022\u2022");
    EXPECT_EQ(texts.front().modulate, field->get_theme_color("font_color"));
    const auto carets = all_of<DrawRectCommand>(commands_of(*field));
    ASSERT_EQ(carets.size(), 1u);
    const Ref<engine::Font> font = field->get_theme_font("font");
    // Measures the bullets and not "abc": the caret has to follow what is seen, and the letters
    // have widths of their own.
    const float masked = font->get_string_size("\u2022\u2022\u2022", engine::HORIZONTAL_ALIGNMENT_LEFT, -1.0f, 16).x;
    // Taking the difference between caret and text start cancels the margin, leaving the width of
    // the three bullets.
    EXPECT_NEAR(carets.front().rect.position.x - texts.front().position.x, masked, 0.5f);
    EXPECT_EQ(carets.front().color, field->get_theme_color("caret_color"));

    field->unedit();
    frame();
    EXPECT_TRUE(all_of<DrawRectCommand>(commands_of(*field)).empty());
}

// Sixty wide letters cannot fit in 80 pixels. Editing starts with the caret at the end of the
// text, which forces the field to scroll.
TEST_F(ControlDrawingTest, LineEditScrollsToKeepTheCaretInside) {
    auto* field = add<engine::LineEdit>("Name");
    field->set_size({80, 32});
    field->set_text(std::string(60, 'W'));
    field->edit();
    frame();
    const Ref<engine::StyleBox> style = field->get_theme_stylebox("normal");
    // Draw commands use the field's own coordinates, so its inner right edge is the width less the
    // right margin.
    const float right = 80.0f - style->get_margin(engine::SIDE_RIGHT);
    const auto carets = all_of<DrawRectCommand>(commands_of(*field));
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_LE(carets.front().rect.get_end().x, right + 0.01f);
    // Together with the check above, this pins the caret to the last 4 pixels before the margin,
    // so scrolling too far fails as well as scrolling too little.
    EXPECT_GT(carets.front().rect.position.x, right - 4.0f) << "the caret at the end sits at the right edge";
    const auto texts = all_of<DrawStringCommand>(commands_of(*field));
    ASSERT_EQ(texts.size(), 1u);
    // Each W is one byte, so size() counts letters here.
    EXPECT_LT(texts.front().text.size(), 60u) << "only what fits is drawn";
    EXPECT_FALSE(texts.front().text.empty());

    // Back at the start, the text starts at the left again.
    field->set_caret_column(0);
    frame();
    const auto start = all_of<DrawStringCommand>(commands_of(*field));
    ASSERT_EQ(start.size(), 1u);
    // No scroll offset is left over once the caret is back at column 0.
    EXPECT_FLOAT_EQ(start.front().position.x, style->get_margin(engine::SIDE_LEFT));
}

}  // namespace
}  // namespace enginetest::gui
