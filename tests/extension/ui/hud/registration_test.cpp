// What each HUD class shows the engine: its base, documentation, properties
// (order and whether stored in scenes) and methods with parameter names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/class_info.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::ElementsAreArray;
using engine::ClassDB;

// One row of the table below. An empty doc or an empty list is an expectation as well: the row
// then fails if the class does register documentation, properties or methods.
struct ClassCase {
    const char* name;
    const char* base;
    const char* doc;
    // "name" for a property stored in scenes, "name (plain)" otherwise.
    std::vector<std::string> properties;
    // "name(parameter,...)" in registration order, callbacks left out.
    std::vector<std::string> methods;
};

// Keeps the order in which ClassDB hands the properties out and never sorts it, because the table
// checks order along with content.
std::vector<std::string> properties_of(const char* name) {
    std::vector<std::string> list;
    // The expected lists hold a class's own members only. If this flag stopped keeping inherited
    // ones out, the base class's properties would turn up here as extra entries.
    for (const auto& p : ClassDB::get_property_list(name, true)) {
        // The suffix puts the stored flag into the same string as the name, so one comparison
        // covers both: grid_color gives "grid_color", radar_points gives "radar_points (plain)".
        list.push_back(p.info.name.str() + (p.exported ? "" : " (plain)"));
    }
    return list;
}

// Turns each signature into one string, so that renaming a parameter fails the test just as
// renaming the method does.
std::vector<std::string> methods_of(const char* name) {
    std::vector<std::string> list;
    for (const auto& m : ClassDB::get_method_list(name, true)) {
        // Virtual entries are the engine callbacks a class overrides. Skipping them lets a widget
        // take up another callback without a change to its row.
        if (m.is_virtual) continue;
        std::string text = m.name.str() + "(";
        for (std::size_t i = 0; i < m.arguments.size(); ++i) {
            // A comma goes before each argument but the first: three arguments give
            // "set_values(current,max_val,na)", none gives "clear()". The parentheses are needed
            // because + binds tighter than ?:.
            text += (i ? "," : "") + m.arguments[i].name.str();
        }
        list.push_back(text + ")");
    }
    return list;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RegistrationTest : public HudTest {};

// Runs the same checks over one row per class. A property or method that is added, removed,
// renamed or moved in the registration needs the same change in its row.
TEST_F(RegistrationTest, EveryHudClassAsDocumented) {
    // Fields follow the order of ClassCase. Neighbouring string literals join into one, so a long
    // documentation text split over lines is still compared as a single string.
    const ClassCase cases[] = {
        {"VxStatusBar", "MarginContainer",
         "Status bar — displays a labeled value with a colored progress bar.",
         {"field_name", "max_value", "current_value", "bar_style", "is_na", "label_color"},
         {"set_field_name(value)", "set_max_value(value)", "set_current_value(value)",
          "set_bar_style(value)", "set_is_na(value)", "set_label_color(value)",
          "set_values(current,max_val,na)", "update_display()", "update_color()",
          "get_field_name()", "get_max_value()", "get_current_value()", "get_bar_style()",
          "get_is_na()", "get_label_color()"}},
        {"VxInfoBar", "MarginContainer", "Latency / FPS info bar at screen edge.",
         {"latency", "frame_rate", "text_color"},
         {"set_latency(value)", "set_frame_rate(value)", "set_text_color(value)",
          "update_color()", "update_display()", "get_latency()", "get_frame_rate()",
          "get_text_color()"}},
        {"VxTargetInfo", "PanelContainer",
         "Target info panel — displays target name, range, bounty, shields, structure, icon, and "
         "an offscreen direction arrow.",
         {"target_name", "target_location", "current_location", "target_bounty", "is_hostile",
          "target_shields", "target_structure", "no_target", "target_icon"},
         {"set_target_name(value)", "set_target_location(value)", "set_current_location(value)",
          "set_target_bounty(value)", "set_is_hostile(value)", "set_target_shields(value)",
          "set_target_structure(value)", "set_no_target(value)", "set_target_icon(value)",
          "set_info(name,location,cur_location,bounty,hostile,shields,structure)", "clear_info()",
          "update_display()", "get_target_name()", "get_target_location()",
          "get_current_location()", "get_target_bounty()", "get_is_hostile()",
          "get_target_shields()", "get_target_structure()", "get_no_target()",
          "get_target_icon()"}},
        {"VxOnlinePlayers", "RichTextLabel", "Online player list display.", {},
         {"clear()", "update_or_insert_player(player_name,entry)", "remove_player(player_name)",
          "refresh_display()"}},
        {"VxServerMessage", "Control",
         "Full-screen server message display with logo, message panel, and footer.", {},
         {"set_message(title,message,severity)", "set_menu_data(version,copyright)"}},
        {"VxRadar", "PanelContainer", "Radar minimap — draws points and grid on a pixel image.",
         {"center_position", "sector_width", "sector_height", "grid_color",
          "radar_points (plain)"},
         {"set_radar_points(points)", "set_sector_size(width,height)", "set_grid_color(color)",
          "get_center_position()", "set_center_position(value)", "get_sector_width()",
          "set_sector_width(value)", "get_sector_height()", "set_sector_height(value)",
          "get_grid_color()", "get_radar_points()"}},
        {"VxCurrentInfo", "PanelContainer",
         "Current player info panel — displays name, funds, team, bounty, score.",
         {"player_name", "funds", "team", "bounty", "score"},
         {"set_player_name(value)", "set_funds(value)", "set_team(value)", "set_bounty(value)",
          "set_score(value)", "update_display()", "get_player_name()", "get_funds()",
          "get_team()", "get_bounty()", "get_score()"}},
        {"VxMessagePanel", "PanelContainer",
         "Panel that swaps its StyleBoxTexture based on message type.", {"message_type"},
         {"set_message_type(value)", "apply_style()", "get_message_type()"}},
        {"VxSectorMap", "CanvasLayer", "", {},
         {"toggle()", "set_open(state)", "is_open()", "displayed_station_count()",
          "displayed_ship_count()"}},
        {"MapCanvas", "Control", "", {}, {}},
        {"VxChatLog", "PanelContainer", "Chat log panel — input handling and message display.",
         {"unfocused_last_frame (plain)"},
         {"get_unfocused_last_frame()", "set_unfocused_last_frame(unfocused_last_frame)",
          "start_input()", "add_line(message,color,is_bold)",
          "add_message(sender,message,color,is_bold)", "is_chat_focused()", "clear_messages()",
          "_on_send_chat(text)", "_on_cancelled(editing)"}},
    };
    for (const ClassCase& c : cases) {
        // All rows fail on the same lines, so the class name is attached to each failure message.
        SCOPED_TRACE(c.name);
        const engine::ClassInfo* info = ClassDB::get_class_info(c.name);
        // Fatal, because info is dereferenced below. It ends the whole test, so the rows after an
        // unregistered class go unchecked in that run.
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(ClassDB::is_extension_class(c.name));
        // The parent must be the direct one. VxSectorMap, for example, has to name CanvasLayer
        // itself and not one of that class's own ancestors.
        EXPECT_EQ(ClassDB::get_parent_class(c.name).str(), c.base);
        EXPECT_EQ(info->doc, c.doc);
        // ElementsAreArray compares length, order and content, so an extra entry fails as surely
        // as a missing one.
        EXPECT_THAT(properties_of(c.name), ElementsAreArray(c.properties));
        EXPECT_THAT(methods_of(c.name), ElementsAreArray(c.methods));
    }
    // The three sector map queries are const, as the scenario runner reads them.
    for (const char* query : {"is_open", "displayed_station_count", "displayed_ship_count"}) {
        // The signature strings say nothing about constness, hence this separate check. The query
        // name is printed on failure because three methods share the line.
        EXPECT_TRUE(ClassDB::get_method("VxSectorMap", query)->is_const()) << query;
    }
}

// VxOnlinePlayers derives from RichTextLabel, which has a "clear" of its own, so a lookup through
// the derived class could end at either method.
TEST_F(RegistrationTest, ExtensionMethodsWinOverSameNamedEngineMethods) {
    // Calls by name of "clear" reach the list's own method (the online
    // list tests show it empties the entries and keeps the text).
    ASSERT_NE(ClassDB::get_method("VxOnlinePlayers", "clear"), nullptr);
    // Compares the two lookups by address: had the search fallen through to the base, both would
    // give the same method. The null check before it keeps a failed lookup from passing as a
    // difference.
    EXPECT_NE(ClassDB::get_method("VxOnlinePlayers", "clear"),
              ClassDB::get_method("RichTextLabel", "clear"));
}

}  // namespace
}  // namespace vxtest
