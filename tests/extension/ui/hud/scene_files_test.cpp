// The widgets as scene files make them: the fixture project's scene sets
// exported properties that show once ready, and every game scene of the HUD
// loads with the children its widget looks for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/progress_bar.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/ui/chat_log.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/info_bar.hpp"
#include "extension/ui/message_panel.hpp"
#include "extension/ui/online_players.hpp"
#include "extension/ui/radar.hpp"
#include "extension/ui/sector_map.hpp"
#include "extension/ui/server_message.hpp"
#include "extension/ui/status_bar.hpp"
#include "extension/ui/target_info.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Loads a scene and builds its nodes. The result has no parent yet; the tests add it to the root,
// which makes the widgets ready.
engine::Node* instance(const std::string& path) {
    auto scene = engine::ResourceLoader::load(path).cast<engine::PackedScene>();
    // The cast leaves scene empty if the resource is not a PackedScene, so a wrong kind of file
    // ends in null, and callers assert on that before using the node.
    return scene ? scene->instantiate() : nullptr;
}

class SceneFilesTest : public HudTest {};

// Most checks here read what the widgets show, not their properties, so they prove that values
// stored in the scene reach the children without a setter being called by the test.
TEST_F(SceneFilesTest, FixtureSceneShowsItsPropertiesOnceReady) {
    engine::ProjectSettings::get_singleton()->set_resource_path(
        (source_dir() / "tests/extension/ui/hud/fixture_project").string());
    engine::Node* hud = instance("res://hud.tscn");
    ASSERT_NE(hud, nullptr);
    // Entering the tree is the step that makes the widgets fill their children; the checks below
    // depend on it.
    root()->add_child(hud);

    auto* bar = hud->get_node_as<vx::VxStatusBar>("StatusBar");
    ASSERT_NE(bar, nullptr);
    // The progress bar holds a percentage, not the current value: a current value of 30 appears as
    // 25, which fits a maximum of 120. The tolerance of 1 leaves room for a bar that rounds to
    // whole steps.
    EXPECT_NEAR(bar->get_node_as<engine::ProgressBar>("%Progress_Color")->get_value(), 25.0, 1.0);
    // The bar checked above sits in the hidden panel. All progress bars get the percentage, while
    // the style picks which panel is seen.
    EXPECT_TRUE(bar->get_node_as<engine::Panel>("%Panel_Blue")->is_visible());
    EXPECT_FALSE(bar->get_node_as<engine::Panel>("%Panel_Color")->is_visible());
    EXPECT_EQ(bar->get_node_as<engine::Label>("%Field")->get_text(), "Shield");
    EXPECT_EQ(bar->get_node_as<engine::Label>("%Value")->get_text(), "30");

    auto* info = hud->get_node_as<vx::VxInfoBar>("InfoBar");
    EXPECT_EQ(info->get_node_as<engine::Label>("%Left")->get_text(), "Ping: 25.0 ms Current");
    EXPECT_EQ(info->get_node_as<engine::Label>("%Right")->get_text(), "FPS: 60");

    auto* target = hud->get_node_as<vx::VxTargetInfo>("TargetInfo");
    EXPECT_THAT(target->get_node_as<engine::RichTextLabel>("%Info")->get_text(),
                HasSubstr("[color=red]Raider[/color]"));

    auto* players = hud->get_node_as<vx::VxOnlinePlayers>("OnlinePlayers");
    // With no players the heading and its zero count are still written, so an empty list is not an
    // empty text.
    EXPECT_EQ(players->get_text(), "Online System Players: 0\n\n\n");

    auto* radar = hud->get_node_as<vx::VxRadar>("Radar");
    ASSERT_TRUE(radar->image());
    EXPECT_EQ(radar->get_sector_height(), 0);  // stored as written, drawn as 1
    // No frame has been run by this test so far, so the pixel shows that the radar paints its
    // image when it becomes ready and does not wait for a draw.
    EXPECT_EQ(radar->image()->get_pixel(3, 3), engine::Color(0, 1, 0, 1));

    auto* current = hud->get_node_as<vx::VxCurrentInfo>("CurrentInfo");
    // The number has to appear with its digits grouped in threes; plain "1234567" would not match.
    EXPECT_THAT(current->get_node_as<engine::RichTextLabel>("%InfoText")->get_text(),
                HasSubstr("1,234,567"));

    auto* panel = hud->get_node_as<vx::VxMessagePanel>("MessagePanel");
    // try_to is empty if the override does not hold a resource. That becomes null here and stops
    // at the assertion below.
    auto* style = panel->get("theme_override_styles/panel").try_to<engine::Resource*>().value_or(nullptr);
    ASSERT_NE(style, nullptr);
    // The path of the style in use tells which message type the panel applied.
    EXPECT_EQ(style->get_path(), "res://resources/art/ui/panel_warning_ui.tres");

    auto* chat = hud->get_node_as<vx::VxChatLog>("ChatLog");
    // A log without messages already holds the opening tag of a two-column table and nothing else.
    EXPECT_EQ(chat->get_node_as<engine::RichTextLabel>("%Content")->bbcode_source(), "[table=2]\n");
    auto* map = hud->get_node_as<vx::VxSectorMap>("SectorMap");
    ASSERT_NE(map->canvas(), nullptr);
    // Runs a frame before the output is read, so that errors and warnings raised while processing
    // or drawing are counted too.
    frame();
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
}

// Guards the names that tie scenes to code: a child renamed in a scene would otherwise go
// unnoticed until its widget looked for it. The test sets no resource path and relies on the one
// already in place.
TEST_F(SceneFilesTest, GameScenesLoadWithTheirChildren) {
    // The "%" names are unique names, found at any depth below the scene's root. An empty list
    // means that only loading and the root's class are checked.
    const struct {
        const char* path;
        const char* root_class;
        std::vector<const char*> children;
    } cases[] = {
        {"res://scenes/ui/hud/status_bar.tscn", "VxStatusBar",
         {"%Field", "%Value", "%Panel_Color", "%Panel_Red", "%Panel_Blue", "%Panel_White",
          "%Progress_Color", "%Progress_Red", "%Progress_Blue", "%Progress_White"}},
        {"res://scenes/ui/hud/info_bar.tscn", "VxInfoBar", {"%Left", "%Center", "%Right"}},
        {"res://scenes/ui/hud/target_info.tscn", "VxTargetInfo", {"%Info", "%Icon", "%Arrow"}},
        {"res://scenes/ui/hud/online_players.tscn", "VxOnlinePlayers", {}},
        {"res://scenes/ui/hud/server_message.tscn", "VxServerMessage",
         {"%MessageTitle", "%MessageText", "%MessageBody", "%FooterVersion", "%FooterCopyright"}},
        {"res://scenes/ui/hud/radar.tscn", "VxRadar", {"%Texture"}},
        {"res://scenes/ui/hud/current_info.tscn", "VxCurrentInfo", {"%InfoText"}},
        {"res://scenes/ui/hud/message_panel.tscn", "VxMessagePanel", {}},
        {"res://scenes/ui/hud/sector_map.tscn", "VxSectorMap", {}},
        {"res://scenes/ui/controls/chat_log.tscn", "VxChatLog", {"%Content", "%Input"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Node* node = instance(c.path);
        ASSERT_NE(node, nullptr);
        // The class name must match exactly, so a root saved as the plain base class fails even
        // though it would load.
        EXPECT_EQ(node->get_class().str(), c.root_class);
        // The nodes are left in the tree after their turn. The server message check below finds
        // its node there, and the final frame runs all ten scenes together.
        root()->add_child(node);
        for (const char* child : c.children) EXPECT_NE(node->get_node_or_null(child), nullptr) << child;
    }
    // The server message's body is a message panel, restyled by severity.
    auto* screen = root()->get_node_as<vx::VxServerMessage>("ServerMessage");
    // "ServerMessage" is the name of that scene's root node, so renaming the root breaks this
    // lookup although the scene still loads.
    ASSERT_NE(screen, nullptr);
    // Called by name, which goes through the registered binding. The severity of 1 has to arrive
    // unchanged as the message type of the body.
    screen->call("set_message", "Title", "Text", 1);
    EXPECT_EQ(screen->get_node_as<vx::VxMessagePanel>("%MessageBody")->get_message_type(), 1);
    frame();
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace vxtest
