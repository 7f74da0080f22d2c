/*
 * Puts a target on a VxTargetInfo panel by calling its methods by name, then checks what the panel
 * wrote into its child nodes: the text of "Info", the texture of "Icon", and the visibility and
 * rotation of "Arrow". The fixture builds the panel outside the tree and keeps pointers to those
 * children, so a test must call make_panel before it touches them and add the panel to the root
 * before it expects anything to be drawn. The later tests check that stored values outlive a
 * cleared display, that names are escaped, and that absent children are tolerated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>

#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/ui/target_info.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::IsEmpty;
using engine::Vector2;
using vx::VxTargetInfo;

// Builds the whole expected text so that tests can compare it exactly, line breaks included. The
// colour argument applies to the name alone: red goes with true as the fifth value of set_info,
// green with false.
std::string target_text(const char* colour, const char* name, const char* range,
                        const char* bounty, const char* shield, const char* structure) {
    return std::string("[center][b][color=") + colour + "]" + name +
           "[/color][/b][/center]\n[table=2]\n"
           "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]" + range +
           "[/color][/cell]\n"
           "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]" + bounty +
           "[/color][/cell]\n"
           "[cell][color=orange]Shield:[/color][/cell][cell][color=orange]" + shield +
           "[/color][/cell]\n"
           "[cell][color=green]Struct:[/color][/cell][cell][color=green]" + structure +
           "[/color][/cell]\n[/table]";
}

engine::Ref<engine::ImageTexture> small_texture() {
    return engine::ImageTexture::create_from_image(
        engine::Image::create_empty(4, 4, false, engine::Image::FORMAT_RGBA8));
}

// The three child pointers stay null until make_panel has run.
class TargetInfoTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // The arrow cases depend on this size. The limit lies at half of it on each axis: an
        // offset of 400 across keeps the arrow hidden and 401 shows it, while downwards 300 hides
        // it and -301 shows it.
        root()->set_size({800.0f, 600.0f});
    }
    // Returns the panel still outside the tree, so a test can put its children into a chosen state
    // before the panel becomes ready. The caller has to add it to the root.
    VxTargetInfo* make_panel() {
        auto* panel = engine::make_object<VxTargetInfo>();
        panel->set_name("TargetInfo");
        info = unique_child<engine::RichTextLabel>(panel, "Info");
        info->set_use_bbcode(true);
        icon = unique_child<engine::TextureRect>(panel, "Icon");
        arrow = unique_child<engine::Node2D>(panel, "Arrow");
        return panel;
    }
    // The fixed values exercise the number formatting too: 99.9 is cut to "99", and -0.5 becomes
    // "0" with no minus sign.
    void set_target(VxTargetInfo* panel, Vector2 target, Vector2 viewer = {}) {
        panel->call("set_info", "Raider", target, viewer, 1500, true, 99.9, -0.5);
    }

    engine::RichTextLabel* info = nullptr;
    engine::TextureRect* icon = nullptr;
    engine::Node2D* arrow = nullptr;
};

TEST_F(TargetInfoTest, FreshPanelShowsNoTarget) {
    VxTargetInfo* panel = make_panel();
    // The texture and the visible arrow are set beforehand so that the checks prove the panel
    // clears them on entering the tree, and don't merely see defaults.
    icon->set_texture(small_texture());
    arrow->set_visible(true);
    root()->add_child(panel);
    EXPECT_EQ(info->get_text(), "[center][b][color=gray]No Target Selected[/color][/b][/center]");
    EXPECT_TRUE(icon->get_texture().is_null());
    EXPECT_FALSE(arrow->is_visible());
}

TEST_F(TargetInfoTest, TargetTextAndArrow) {
    VxTargetInfo* panel = make_panel();
    root()->add_child(panel);
    set_target(panel, {300, 0});
    EXPECT_EQ(info->get_text(), target_text("red", "Raider", "300", "1500", "99", "0"));
    EXPECT_FALSE(arrow->is_visible());
    EXPECT_FLOAT_EQ(arrow->get_rotation(), 0.0f);
    EXPECT_FALSE(panel->get_no_target());

    // The cases run on one panel in turn, so the arrow has to switch off again as well as on.
    // Rotation is updated even while the arrow is hidden, as {0, 300} shows with a quarter turn.
    // Both results use the offset from the viewer: a target at 5000 seen from 4700 is only 300
    // away, so no arrow appears.
    const struct {
        Vector2 target;
        Vector2 viewer;
        bool arrow;
        float rotation;
    } cases[] = {
        {{401, 0}, {}, true, 0.0f},
        {{400, 0}, {}, false, 0.0f},
        {{-401, 0}, {}, true, std::numbers::pi_v<float>},
        {{0, 300}, {}, false, std::numbers::pi_v<float> / 2},
        {{0, 500}, {}, true, std::numbers::pi_v<float> / 2},
        {{0, -301}, {}, true, -std::numbers::pi_v<float> / 2},
        {{1000, 1000}, {1000, 1000}, false, 0.0f},
        {{5000, 5000}, {4700, 5000}, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        set_target(panel, c.target, c.viewer);
        EXPECT_EQ(arrow->is_visible(), c.arrow);
        EXPECT_FLOAT_EQ(arrow->get_rotation(), c.rotation);
    }
}

TEST_F(TargetInfoTest, NumbersAreWholeAndSaturated) {
    VxTargetInfo* panel = make_panel();
    root()->add_child(panel);
    // 3.0e9 and 1.0e12 lie beyond the 32-bit range, so the text must show the nearest limit and
    // not a wrapped number.
    panel->call("set_info", "Far", Vector2(3.0e9f, 0), Vector2(), -7, false, 1.0e12, -1.0e12);
    EXPECT_EQ(info->get_text(),
              target_text("green", "Far", "2147483647", "-7", "2147483647", "-2147483648"));
    // NaN shields must read as 0. The new location is 5 from the viewer kept at the origin (3, 4,
    // 5 triangle), and the untouched name, bounty and structure must come from the earlier
    // set_info.
    panel->call("set_target_shields", std::numeric_limits<double>::quiet_NaN());
    panel->call("set_target_location", Vector2(3, 4));
    EXPECT_EQ(info->get_text(), target_text("green", "Far", "5", "-7", "0", "-2147483648"));
}

TEST_F(TargetInfoTest, ClearKeepsValuesAndIconForLater) {
    VxTargetInfo* panel = make_panel();
    root()->add_child(panel);
    auto texture = small_texture();
    // The icon arrives before the target does, and set_info must not drop it.
    panel->call("set_target_icon", texture);
    set_target(panel, {900, 0});
    EXPECT_EQ(icon->get_texture(), engine::Ref<engine::Texture2D>(texture));
    EXPECT_TRUE(arrow->is_visible());

    // Clearing blanks the three children but leaves the stored icon and values in the panel, which
    // the next step relies on.
    panel->call("clear_info");
    EXPECT_EQ(info->get_text(), VxTargetInfo::kNoTargetText);
    EXPECT_TRUE(icon->get_texture().is_null());
    EXPECT_FALSE(arrow->is_visible());
    EXPECT_EQ(panel->get_target_icon(), engine::Ref<engine::Texture2D>(texture));

    // Lifting the flag alone must bring back text, icon and arrow from the stored values, with no
    // new set_info.
    panel->call("set_no_target", false);
    EXPECT_EQ(info->get_text(), target_text("red", "Raider", "900", "1500", "99", "0"));
    EXPECT_EQ(icon->get_texture(), engine::Ref<engine::Texture2D>(texture));
    EXPECT_TRUE(arrow->is_visible());

    // Replacing the icon releases the panel's reference to the old one.
    panel->call("set_target_icon", nullptr);
    EXPECT_TRUE(icon->get_texture().is_null());
    // The one reference left is the local variable of this test, so the "Icon" node must have let
    // go of the texture as well as the panel.
    EXPECT_EQ(texture->get_reference_count(), 1);
}

TEST_F(TargetInfoTest, NamesCannotOpenMarkup) {
    VxTargetInfo* panel = make_panel();
    root()->add_child(panel);
    panel->call("set_info", "[/color][color=green]Friend", Vector2(10, 0), Vector2(), 0, true,
                1.0, 1.0);
    const std::string text = info->get_text();
    // Only the heading line is compared. Each "[" of the name has become "[lb]", while "]" stays
    // as it is, since it can't open a tag by itself.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "[center][b][color=red][lb]/color][lb]color=green]Friend[/color][/b][/center]");
    // rfind with position 0 tests for a prefix: once parsed, the name must read exactly as it was
    // passed.
    EXPECT_EQ(info->get_parsed_text().rfind("[/color][color=green]Friend", 0), 0u);
}

TEST_F(TargetInfoTest, MissingChildrenAndOutsideTheTree) {
    auto* panel = engine::make_object<VxTargetInfo>();
    auto* lone_arrow = unique_child<engine::Node2D>(panel, "Arrow");
    // Outside the tree the call stores its values without touching the arrow.
    set_target(panel, {2000, 0});
    EXPECT_TRUE(lone_arrow->is_visible());  // untouched outside the tree
    EXPECT_EQ(panel->get_target_name(), "Raider");
    root()->add_child(panel);
    EXPECT_TRUE(lone_arrow->is_visible());
    EXPECT_FLOAT_EQ(lone_arrow->get_rotation(), 0.0f);
    // The checks just above would also hold for an arrow nobody had moved, so this turn to
    // straight up proves that the panel drives it without "Info" and "Icon".
    panel->call("set_target_location", Vector2(0, -2000));
    EXPECT_FLOAT_EQ(lone_arrow->get_rotation(), -std::numbers::pi_v<float> / 2);
    // Text that is no number is refused with one error and the old bounty stays. As it is the only
    // error in the log, the absent children were passed over silently.
    panel->call("set_target_bounty", "lots");
    EXPECT_EQ(out->errors().size(), 1u);
    EXPECT_EQ(panel->get_target_bounty(), 1500);
}

}  // namespace
}  // namespace vxtest
