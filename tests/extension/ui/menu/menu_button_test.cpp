// The menu button driven by real mouse events through the viewport: its
// state table (hover, press, leave, come back, release), the right button,
// disabled, the textures while hovered, and a scene that lacks a child.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/image/image_texture.hpp"
#include "extension/ui/menu_button.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::IsEmpty;
using vx::VxMenuButton;

constexpr const char* kButtonScene = "res://scenes/ui/controls/menu_button.tscn";

// The values index the colour and image arrays in expect_look, so their order must match the order
// there.
enum class Look { Normal, Hover, Pressed };
enum class Act { Hover, Leave, Press, Release, RightPress, RightRelease };

// One row of a state table: what the mouse does, then the look and the click total expected right
// after it.
struct Step {
    Act act;
    Look look;
    std::size_t clicks;  // button_clicked so far
};

// Feeds mouse acts to one button from the real scene and checks label colour, state image and
// click count after each act. The state carries over from one call of run to the next within a
// test.
class MenuButtonTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        button = dynamic_cast<VxMenuButton*>(add_scene(kButtonScene));
        ASSERT_NE(button, nullptr);
        frame();  // lay it out
        clicks = &record(*button, "button_clicked");
        inside = centre(*button);
        // 300 pixels below the centre, used as the spot where the mouse is off the button.
        outside = {inside.x, inside.y + 300.0f};
    }

    engine::Label& label() { return *button->get_node_as<engine::Label>("%ButtonLabel"); }
    // The node named %TextureButton is a TextureRect; it holds the image that changes with the
    // state.
    engine::Ref<engine::Texture2D> state_image() {
        return button->get_node_as<engine::TextureRect>("%TextureButton")->get_texture();
    }

    void act(Act a) {
        switch (a) {
            case Act::Hover: input->hover(inside); break;
            case Act::Leave: input->move(outside); break;
            // Presses wherever the last Hover or Leave left the mouse, so a step table has to move
            // the mouse before it presses.
            case Act::Press: input->press(input->mouse_position()); break;
            case Act::Release: input->release(); break;
            case Act::RightPress: input->press(input->mouse_position(), engine::MOUSE_BUTTON_RIGHT); break;
            case Act::RightRelease: input->release(engine::MOUSE_BUTTON_RIGHT); break;
        }
    }

    // Colour and image are checked together, so a state change that updates just one of them
    // fails.
    void expect_look(Look look) {
        const engine::Color colours[] = {VxMenuButton::kNormalColor, VxMenuButton::kHoverColor,
                                         VxMenuButton::kPressedColor};
        const engine::Ref<engine::Texture2D> images[] = {
            button->get_texture_normal(), button->get_texture_hover(), button->get_texture_pressed()};
        const auto at = static_cast<std::size_t>(look);
        EXPECT_EQ(font_color(label()), engine::Variant(colours[at]));
        EXPECT_EQ(state_image(), images[at]);
    }

    // The click count is the total since SetUp, not since the start of this run. The trace gives
    // the index of the failing step, from 0.
    void run(const std::vector<Step>& steps) {
        int n = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE("step " + std::to_string(n++));
            act(step.act);
            expect_look(step.look);
            EXPECT_EQ(clicks->count(), step.clicks);
        }
    }

    VxMenuButton* button = nullptr;
    SignalLog* clicks = nullptr;
    engine::Vector2 inside, outside;
};

TEST_F(MenuButtonTest, ReadyWritesLabelAndImagesButNoColour) {
    EXPECT_EQ(label().get_text(), "Menu");
    EXPECT_TRUE(button->get_texture_normal());
    EXPECT_EQ(state_image(), button->get_texture_normal());
    EXPECT_EQ(button->get_node_as<engine::TextureRect>("%TextureRect")->get_texture(),
              button->get_background_texture());

    // A label colour the scene gives stays until the first state change.
    auto* bare = dynamic_cast<VxMenuButton*>(instance(kButtonScene));
    ASSERT_NE(bare, nullptr);
    const engine::Color scene_colour{0.5f, 0.5f, 0.5f, 1.0f};
    bare->get_node_as<engine::Label>("%ButtonLabel")->add_theme_color_override("font_color", scene_colour);
    bare->set_button_label("Guest");
    root()->add_child(bare);
    EXPECT_EQ(font_color(*bare->get_node_as<engine::Label>("%ButtonLabel")), engine::Variant(scene_colour));
    EXPECT_EQ(bare->get_node_as<engine::Label>("%ButtonLabel")->get_text(), "Guest");
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MenuButtonTest, NewButtonHasTheDefaultsAndNoImages) {
    // Made without the scene, so it shows the class's own defaults. It never joins the tree and no
    // parent will free it, hence the free at the end.
    auto* fresh = engine::make_object<VxMenuButton>();
    EXPECT_EQ(fresh->get_button_label(), "Menu");
    EXPECT_FALSE(fresh->get_texture_normal());
    EXPECT_FALSE(fresh->get_texture_hover());
    EXPECT_FALSE(fresh->get_texture_pressed());
    EXPECT_FALSE(fresh->get_background_texture());
    EXPECT_FALSE(fresh->get_disabled());
    EXPECT_EQ(fresh->get("button_label"), engine::Variant("Menu"));
    fresh->free();
}

TEST_F(MenuButtonTest, ClickInsideEmitsOnceAndLooksFollowTheMouse) {
    run({{Act::Hover, Look::Hover, 0},
         {Act::Press, Look::Pressed, 0},
         {Act::Release, Look::Hover, 1},
         {Act::Leave, Look::Normal, 1}});
    // The signal carries no arguments.
    EXPECT_THAT(clicks->calls[0], IsEmpty());
}

// Leaving while held shows the normal look but keeps the hold, so coming back shows Pressed at
// once and the release clicks. A release outside ends the hold without a click: the next hover
// shows Hover, not Pressed.
TEST_F(MenuButtonTest, ReleaseOutsideDoesNotClickButComingBackDoes) {
    run({{Act::Hover, Look::Hover, 0},
         {Act::Press, Look::Pressed, 0},
         {Act::Leave, Look::Normal, 0},
         {Act::Release, Look::Normal, 0},
         // A new press, out and back in while held, released inside.
         {Act::Hover, Look::Hover, 0},
         {Act::Press, Look::Pressed, 0},
         {Act::Leave, Look::Normal, 0},
         {Act::Hover, Look::Pressed, 0},
         {Act::Release, Look::Hover, 1}});
}

// The right button neither changes the look nor counts as a click, even with the mouse over the
// button.
TEST_F(MenuButtonTest, RightButtonChangesNothing) {
    run({{Act::Hover, Look::Hover, 0},
         {Act::RightPress, Look::Hover, 0},
         {Act::RightRelease, Look::Hover, 0}});
}

// Setting the flag repaints nothing, so the hover look stays until the press. From then on each
// act gives the normal look and no click.
TEST_F(MenuButtonTest, DisabledLooksNormalNeverClicksAndIsAppliedAtTheNextChange) {
    act(Act::Hover);
    expect_look(Look::Hover);
    // Only stored: the look changes at the next state change.
    button->call("set_disabled", true);
    expect_look(Look::Hover);
    run({{Act::Press, Look::Normal, 0},
         {Act::Release, Look::Normal, 0},
         {Act::Leave, Look::Normal, 0},
         {Act::Hover, Look::Normal, 0}});
    // The release cleared the hold: enabled again, a hover is a plain hover.
    button->call("set_disabled", false);
    run({{Act::Leave, Look::Normal, 0}, {Act::Hover, Look::Hover, 0}});
}

TEST_F(MenuButtonTest, MissingHoverImageKeepsTheNormalOneAndNormalImageWaitsWhileHovered) {
    const auto normal = button->get_texture_normal();
    // Clears the hover image. Hovering then still changes the label colour, while the picture
    // falls back to the normal one.
    button->call("set_texture_hover", engine::Variant());
    act(Act::Hover);
    EXPECT_EQ(font_color(label()), engine::Variant(VxMenuButton::kHoverColor));
    EXPECT_EQ(state_image(), normal);

    // A separate texture object, so the comparisons can tell it from the scene's normal image.
    const auto replacement = engine::ImageTexture::create_from_image(
        engine::Image::create_empty(4, 4, false, engine::Image::FORMAT_RGBA8));
    button->call("set_texture_normal", replacement);
    // The new image is stored but not drawn while the mouse is over the button, even though the
    // picture on show is the old normal one. Leaving draws it.
    EXPECT_EQ(state_image(), normal);
    act(Act::Leave);
    EXPECT_EQ(state_image(), replacement);
    // Not hovered: the new normal image shows at once.
    button->call("set_texture_normal", engine::Variant());
    EXPECT_FALSE(state_image());
}

// Tries each of the three children in turn, not just the label. Losing any one of them must stop
// clicks without reporting an error.
TEST_F(MenuButtonTest, ButtonWithoutItsLabelStaysInertAndSilent) {
    for (const char* missing : {"%ButtonLabel", "%TextureButton", "%TextureRect"}) {
        SCOPED_TRACE(missing);
        auto* broken = dynamic_cast<VxMenuButton*>(instance(kButtonScene));
        ASSERT_NE(broken, nullptr);
        // Freed before the button enters the tree, so the child is already missing when the button
        // becomes ready.
        broken->get_node_or_null(missing)->free();
        broken->set_position({400.0f, 400.0f});
        root()->add_child(broken);
        frame();
        SignalLog& broken_clicks = record(*broken, "button_clicked");
        input->click(centre(*broken));
        // Moves off the button as well, so that the leave path also runs with the child missing.
        input->move({0.0f, 700.0f});
        EXPECT_EQ(broken_clicks.count(), 0u);
        EXPECT_THAT(out->errors(), IsEmpty());
        // Each pass puts its button at the same spot, so this one has to go before the next is
        // added.
        broken->free();
    }
}

}  // namespace
}  // namespace menutest
