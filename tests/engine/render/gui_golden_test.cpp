// Golden pictures of the controls: a bordered, rounded panel holding a
// column of labels and buttons in their states; a grid of texture rects, a
// progress bar and a secret text field; a rich text label with colours,
// emphasis, centring and a table. Each is 320 x 180 and was checked by eye
// when it was made (VX_UPDATE_GOLDEN=1 remakes them).

#include <gtest/gtest.h>

#include "engine/gui/button.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/progress_bar.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "tests/engine/render/render_test_support.hpp"
#include "tests/support/render/golden.hpp"

namespace enginetest {
namespace {

using engine::Color;
using engine::Ref;
using engine::Vector2;

class GuiGoldenTest : public RenderTest {
  protected:
    // The node is already in its parent when this returns, so the tests set its properties while
    // it is in the tree. Returning the concrete type lets them call the control's own setters
    // without a cast.
    template <class T>
    T* add_control(const std::string& name, engine::Node* parent) {
        T* node = make<T>(name);
        parent->add_child(node);
        return node;
    }
};

// A 16 x 16 tile: a coloured square with a light corner, so scaling and
// placement show.
Ref<engine::Texture2D> tile(Color color) {
    auto image = engine::Image::create_empty(16, 16, false, engine::Image::FORMAT_RGBA8);
    image->fill(color);
    // The white block fills the 5 x 5 pixels at the top left, which become 10 x 10 on a tile shown
    // at twice its size.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) image->set_pixel(x, y, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    return engine::ImageTexture::create_from_image(image);
}

TEST_F(GuiGoldenTest, BorderedPanelWithLabelsAndButtons) {
    auto* panel = add_control<engine::PanelContainer>("Panel", root());
    // The panel spans 10 to 310 across and 8 to 172 down, so its whole border and all four rounded
    // corners lie inside the 320 x 180 picture.
    panel->set_position({10, 8});
    panel->set_size({300, 164});
    Ref<engine::StyleBoxFlat> style = engine::make_ref<engine::StyleBoxFlat>();
    style->set_bg_color({0.08f, 0.12f, 0.2f, 0.95f});
    style->set_border_color({0.4f, 0.7f, 1.0f, 1.0f});
    style->set_border_width_all(2);
    style->set_corner_radius_all(10);
    // Ten pixels on each side keep the column clear of the two-pixel border and the rounded
    // corners.
    style->set_content_margin_all(10.0f);
    // The override belongs to this panel alone, so the shared theme and the other controls keep
    // their look.
    panel->add_theme_stylebox_override("panel", style);

    auto* column = add_control<engine::VBoxContainer>("Column", panel);
    auto* title = add_control<engine::Label>("Title", column);
    title->set_text("Hangar");
    title->add_theme_color_override("font_color", {1.0f, 0.85f, 0.3f, 1.0f});
    title->add_theme_font_size_override("font_size", 20);
    auto* note = add_control<engine::Label>("Note", column);
    note->set_text("Credits: 12,500");
    auto* launch = add_control<engine::Button>("Launch", column);
    launch->set_text("Launch");
    auto* repair = add_control<engine::Button>("Repair", column);
    repair->set_text("Repair");
    repair->set_disabled(true);
    auto* focused = add_control<engine::Button>("Trade", column);
    focused->set_text("Trade");
    focused->set_text_alignment(engine::HORIZONTAL_ALIGNMENT_LEFT);
    // The first frame lays out the column and draws the buttons without focus. Focus is taken
    // after it, so a second frame has to redraw the button before the comparison.
    frame();
    focused->grab_focus();
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/gui_panel.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(GuiGoldenTest, TextureGridProgressBarAndSecretField) {
    auto* grid = add_control<engine::GridContainer>("Grid", root());
    grid->set_position({10, 10});
    // Six tiles in three columns make two rows. The enlarged ones, 1, 3 and 5, fall in the middle,
    // left and right columns, so each column holds one small and one large tile.
    grid->set_columns(3);
    const Color colors[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.4f, 0.9f, 1},
                            {0.9f, 0.8f, 0.2f, 1}, {0.7f, 0.3f, 0.8f, 1}, {0.3f, 0.8f, 0.8f, 1}};
    int index = 0;
    for (const Color& c : colors) {
        auto* rect = add_control<engine::TextureRect>("Tile" + std::to_string(index), grid);
        rect->set_texture(tile(c));
        // Alternate tiles are shown at twice their size.
        if (index % 2 == 1) {
            // A texture rect normally asks for at least its texture's size. Ignoring that leaves
            // the custom minimum of 32 x 32 to decide, twice the 16 x 16 tile.
            rect->set_expand_mode(engine::TextureRect::EXPAND_IGNORE_SIZE);
            rect->set_custom_minimum_size({32, 32});
        }
        ++index;
    }
    auto* bar = add_control<engine::ProgressBar>("Hull", root());
    bar->set_position({150, 20});
    bar->set_size({150, 24});
    bar->set_value(65);
    auto* field = add_control<engine::LineEdit>("Password", root());
    field->set_position({150, 70});
    field->set_size({150, 32});
    // A secret field draws a mask in place of its characters, so the golden shows how many there
    // are but not the text.
    field->set_secret(true);
    field->set_text("hunter2");
    auto* empty = add_control<engine::LineEdit>("Name", root());
    empty->set_position({150, 120});
    empty->set_size({150, 32});
    // The placeholder shows only while the field has no text, so this field's text is left unset.
    empty->set_placeholder("Pilot name");
    frame();
    // Editing starts after a frame has laid out and drawn the field at rest; the next frame brings
    // its editing look into the picture.
    field->edit();
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/gui_controls.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(GuiGoldenTest, RichTextWithColoursEmphasisAndATable) {
    auto* text = add_control<engine::RichTextLabel>("Info", root());
    text->set_position({8, 6});
    text->set_size({304, 168});
    // Without this the tags would appear as plain text.
    text->set_use_bbcode(true);
    // The text mixes named colours with a hexadecimal one and nests bold and italic inside a
    // coloured table cell. The lb and rb tags stand for literal brackets, so the last cell reads
    // "85% [ok]".
    text->set_text(
        "[center][b]Target[/b] [i]Raider[/i][/center]\n"
        "[color=gray]Plain grey[/color], [color=#ff8800]orange[/color], [u]under[/u] and [s]struck[/s] "
        "text wraps to the label's width when it is long enough.\n"
        "[table=2]\n"
        "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]1,250[/color][/cell]\n"
        "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]300[/color][/cell]\n"
        "[cell][color=orange]Shield:[/color][/cell][cell][color=orange][b][i]85%[/i][/b] [lb]ok[rb][/color][/cell]\n"
        "[/table]");
    // Nothing changes after this frame, so one is enough here, unlike the tests that move the
    // focus or start editing.
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/gui_rich_text.png"));
    EXPECT_TRUE(out->errors().empty());
}

}  // namespace
}  // namespace enginetest
