// The message panel, the server message screen and the current player
// panel: the widgets that write whole texts or styles in one step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/message_panel.hpp"
#include "extension/ui/server_message.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vx::VxCurrentInfo;
using vx::VxMessagePanel;
using vx::VxServerMessage;

constexpr const char* kPanelStyle = "theme_override_styles/panel";

// Takes the value of a style property. Nil or a value of another type gives an empty path, so a
// panel without a style fails the comparison instead of crashing the test.
engine::String style_path(const engine::Variant& style) {
    auto* resource = style.try_to<engine::Resource*>().value_or(nullptr);
    return resource ? resource->get_path() : engine::String();
}

class MessagePanelTest : public HudTest {};

TEST_F(MessagePanelTest, TypeSelectsTheStyleInsideAndOutsideTheTree) {
    // Types 0 to 2 have a style each; 3 and the values tried outside that range, a negative one
    // included, get the error style. The last rows come back to 2 from -1 and then set it again,
    // so both a change and a repeat must end on the warning style.
    const struct {
        std::int64_t type;
        const char* file;
    } cases[] = {{0, "panel_message_ui"}, {1, "panel_notice_ui"}, {2, "panel_warning_ui"},
                 {3, "panel_error_ui"},   {4, "panel_error_ui"},  {100, "panel_error_ui"},
                 {-1, "panel_error_ui"},  {2, "panel_warning_ui"}, {2, "panel_warning_ui"}};
    // Stays outside the tree, to show that the style follows the type without a ready step.
    auto* outside = engine::make_object<VxMessagePanel>();
    auto* inside = add<VxMessagePanel>("Body");
    EXPECT_EQ(style_path(inside->get(kPanelStyle)), "res://resources/art/ui/panel_message_ui.tres");
    for (const auto& c : cases) {
        for (VxMessagePanel* panel : {outside, inside}) {
            panel->set("message_type", c.type);
            // The type is kept as given: 100 reads back as 100 although it is drawn as an error.
            EXPECT_EQ(panel->get_message_type(), c.type);
            EXPECT_EQ(style_path(panel->get(kPanelStyle)),
                      std::string("res://resources/art/ui/") + c.file + ".tres")
                << c.type;
        }
    }
    // The four styles are distinct resources, reused from the cache.
    EXPECT_EQ(inside->get(kPanelStyle), outside->get(kPanelStyle));
    EXPECT_THAT(out->errors(), IsEmpty());
    outside->free();
}

TEST_F(MessagePanelTest, MissingStyleKeepsThePreviousOne) {
    auto* panel = add<VxMessagePanel>("Body");
    // Sets the notice style while the game project is still mounted, so there is a known style to
    // keep.
    panel->set("message_type", 1);
    const engine::Variant notice = panel->get(kPanelStyle);
    // A project without the warning style.
    const auto scratch = std::filesystem::temp_directory_path() / "vx_hud_styles";
    // The folder exists but holds no style file, so the load itself fails. TearDown puts the
    // earlier mount back.
    std::filesystem::create_directories(scratch / "resources/art/ui");
    engine::ProjectSettings::get_singleton()->set_resource_path(scratch.string());
    panel->set("message_type", 2);
    // The type moves on to 2 even though its style cannot load; only the drawn style stays behind.
    EXPECT_EQ(panel->get_message_type(), 2);
    EXPECT_EQ(panel->get(kPanelStyle), notice);
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("panel_warning_ui.tres"));
    std::filesystem::remove_all(scratch);
}

class ServerMessageTest : public HudTest {
  protected:
    // Names the children as the screen looks them up, and adds the screen to the tree last.
    // Without a body that member is null, and set_message has nowhere to put its type.
    VxServerMessage* make_screen(bool with_body = true) {
        auto* screen = engine::make_object<VxServerMessage>();
        screen->set_name("ServerMessage");
        title = unique_child<engine::RichTextLabel>(screen, "MessageTitle");
        text = unique_child<engine::RichTextLabel>(screen, "MessageText");
        body = with_body ? unique_child<VxMessagePanel>(screen, "MessageBody") : nullptr;
        version = unique_child<engine::Label>(screen, "FooterVersion");
        copyright = unique_child<engine::Label>(screen, "FooterCopyright");
        root()->add_child(screen);
        return screen;
    }
    engine::RichTextLabel* title = nullptr;
    engine::RichTextLabel* text = nullptr;
    VxMessagePanel* body = nullptr;
    engine::Label* version = nullptr;
    engine::Label* copyright = nullptr;
};

TEST_F(ServerMessageTest, MessageAndFooterWriteOnlyTheirOwnChildren) {
    VxServerMessage* screen = make_screen();
    screen->call("set_message", "Maintenance", "Back in 5 minutes", 2);
    EXPECT_EQ(title->get_text(), "Maintenance");
    EXPECT_EQ(text->get_text(), "Back in 5 minutes");
    EXPECT_EQ(body->get_message_type(), 2);
    EXPECT_THAT(style_path(body->get(kPanelStyle)), HasSubstr("panel_warning_ui"));
    EXPECT_EQ(version->get_text(), "");

    screen->call("set_menu_data", "v1.2.3", "(c) the crew");
    EXPECT_EQ(version->get_text(), "v1.2.3");
    EXPECT_EQ(copyright->get_text(), "(c) the crew");
    EXPECT_EQ(title->get_text(), "Maintenance");

    screen->call("set_message", "Down", "Now", 3);
    EXPECT_EQ(title->get_text(), "Down");
    EXPECT_THAT(style_path(body->get(kPanelStyle)), HasSubstr("panel_error_ui"));
    EXPECT_EQ(version->get_text(), "v1.2.3");
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ServerMessageTest, MissingBodyFailsAfterTitleAndText) {
    VxServerMessage* screen = make_screen(/*with_body=*/false);
    // The title and the text are written before the body is looked up, so they change although the
    // call then fails with one error.
    screen->call("set_message", "T", "M", 1);
    EXPECT_EQ(title->get_text(), "T");
    EXPECT_EQ(text->get_text(), "M");
    ASSERT_EQ(out->errors().size(), 1u);
    // The lookup asks for the base class, not for VxMessagePanel, which is why a plain panel is
    // accepted further down.
    EXPECT_THAT(out->errors()[0], HasSubstr("PanelContainer"));
    EXPECT_THAT(out->errors()[0], HasSubstr("%MessageBody"));

    // A plain panel as the body takes the call without a style property.
    out->clear();
    auto* plain = unique_child<engine::PanelContainer>(screen, "MessageBody");
    screen->call("set_message", "T2", "M2", 2);
    EXPECT_EQ(text->get_text(), "M2");
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_TRUE(plain->get(kPanelStyle).is_nil());

    // A missing footer line ends that call at its step.
    copyright->set_unique_name_in_owner(false);
    screen->call("set_menu_data", "v2", "c2");
    EXPECT_EQ(version->get_text(), "v2");
    EXPECT_EQ(out->errors().size(), 1u);
}

class CurrentInfoTest : public HudTest {
  protected:
    VxCurrentInfo* make_panel() {
        auto* panel = engine::make_object<VxCurrentInfo>();
        panel->set_name("CurrentInfo");
        info = unique_child<engine::RichTextLabel>(panel, "InfoText");
        return panel;
    }
    // The value cell of row `row` (0 to 4).
    std::string row(int index) const {
        // Returns the whole line of the row, label cell included. The first newline ends the table
        // tag, and each pass moves one line on: row 1 starts after the newline that closes the
        // Name line. The full table must already be drawn, because the searches are not checked
        // for a miss.
        std::string t = info->get_text();
        std::size_t at = t.find('\n');
        for (int i = 0; i < index; ++i) at = t.find('\n', at + 1);
        return t.substr(at + 1, t.find('\n', at + 1) - at - 1);
    }
    engine::RichTextLabel* info = nullptr;
};

TEST_F(CurrentInfoTest, FreshPanelTable) {
    VxCurrentInfo* panel = make_panel();
    root()->add_child(panel);
    EXPECT_EQ(info->get_text(),
              "[table=2]\n"
              "[cell][color=#00aaff]Name:[/color][/cell][cell][color=#00aaff]Commander[/color][/cell]\n"
              "[cell][color=green]Funds:[/color][/cell][cell][color=green]0[/color][/cell]\n"
              "[cell][color=yellow]Team:[/color][/cell][cell][color=yellow]0[/color][/cell]\n"
              "[cell][color=red]Bounty:[/color][/cell][cell][color=red]0[/color][/cell]\n"
              "[cell][color=#00aaff]Score:[/color][/cell][cell][color=#00aaff]0[/color][/cell]\n"
              "[/table]");
}

TEST_F(CurrentInfoTest, ValueFormats) {
    VxCurrentInfo* panel = make_panel();
    root()->add_child(panel);
    // Funds are grouped in threes and the sign is not a digit: 100 has no comma and -1000 has one.
    // The lowest 64-bit value has no positive twin, so a plain negation before formatting would
    // overflow. Score is divided by 50 and cut towards zero: 4999 gives 99, -50 gives -1 and 125
    // gives 2. Bounty has no commas.
    const struct {
        const char* property;
        std::int64_t value;
        int row;
        const char* shown;
    } cases[] = {
        {"funds", 1234567, 1, "1,234,567"},
        {"funds", -1000, 1, "-1,000"},
        {"funds", 100, 1, "100"},
        {"funds", 999, 1, "999"},
        {"funds", 0, 1, "0"},
        {"funds", -1234567, 1, "-1,234,567"},
        {"funds", INT64_MAX, 1, "9,223,372,036,854,775,807"},
        {"funds", INT64_MIN, 1, "-9,223,372,036,854,775,808"},
        {"score", 4999, 4, "99"},
        {"score", -50, 4, "-1"},
        {"score", 125, 4, "2"},
        {"team", 255, 2, "255"},
        {"team", -1, 2, "-1"},
        {"bounty", 1234567, 3, "1234567"},
    };
    for (const auto& c : cases) {
        panel->set(c.property, c.value);
        // The bracket before and the tag after pin the entire value, so 999 cannot match the tail
        // of a longer number.
        EXPECT_THAT(row(c.row), HasSubstr(std::string("]") + c.shown + "[/color][/cell]"))
            << c.property << " " << c.value;
    }
}

TEST_F(CurrentInfoTest, NameIsEscapedAndStoredValuesWaitForTheTree) {
    VxCurrentInfo* panel = make_panel();
    panel->call("set_player_name", "Ann[/table]");
    panel->call("set_funds", 5000);
    EXPECT_EQ(info->get_text(), "");
    root()->add_child(panel);
    // Only the opening bracket is escaped; left raw, the name would close the table early. The
    // stored name keeps its raw form.
    EXPECT_EQ(row(0),
              "[cell][color=#00aaff]Name:[/color][/cell][cell][color=#00aaff]Ann[lb]/table][/color][/cell]");
    EXPECT_THAT(row(1), HasSubstr("]5,000["));
    EXPECT_EQ(panel->get_player_name(), "Ann[/table]");

    // Without the child nothing is written and nothing is said.
    info->set_unique_name_in_owner(false);
    // The row keeps 5,000 and, unlike the info bar with a missing label, the panel reports no
    // error.
    panel->call("set_funds", 1);
    EXPECT_THAT(row(1), HasSubstr("]5,000["));
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace vxtest
