// What the menu classes show the engine: bases, members in registration
// order with parameter names and types, properties with their accessors,
// signals and documentation texts. Callers (the screen phases, the game
// project's scenes and scripts) reach these classes only by these names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/doc_registry.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Joins the parameters as "name: type" pairs separated by ", ", so two of them read "success:
// bool, message: GString". An empty list gives an empty string, which is why a method without
// parameters ends up as "name()" in the tables below.
std::string parameters(const std::vector<engine::ParameterDoc>& list) {
    std::string s;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The separator goes in front of each entry after the first, so the text neither starts
        // nor ends with a comma.
        if (i) s += ", ";
        s += list[i].name + ": " + list[i].type;
    }
    return s;
}

// Renders each documented method as one line of text, in the order the registry holds them, for
// example "virtual _process(delta: f64) -> ()". Flattening name, parameters, return type and the
// virtual flag into one string lets a single comparison cover them together, and a mismatch shows
// up as readable text.
std::vector<std::string> methods(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::MethodDoc& m : doc.methods) {
        // The parentheses around the conditional are needed: + binds tighter than ?:, so without
        // them the rest of the line would become part of the condition or of the second branch.
        out.push_back((m.is_virtual ? "virtual " : "") + m.name + "(" + parameters(m.parameters) + ") -> " +
                      m.return_type);
    }
    return out;
}

// Works like methods(), but a signal has no return type, so the line stops at the closing
// parenthesis: "zone_join_requested(zone_number: i64)".
std::vector<std::string> signals(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::SignalDoc& s : doc.signals) out.push_back(s.name + "(" + parameters(s.parameters) + ")");
    return out;
}

// Renders a property as name, type, then getter and setter joined by a slash, for example
// "disabled: bool get_disabled/set_disabled exported". The last word appears only when the
// exported flag is set, so a property that loses the flag no longer matches its table entry.
std::vector<std::string> properties(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::PropertyDoc& p : doc.properties) {
        out.push_back(p.name + ": " + p.type + " " + p.getter + "/" + p.setter + (p.exported ? " exported" : ""));
    }
    return out;
}

using MenuRegistrationTest = MenuTest;

// One row of the expectation table. The rows are filled by position, so the order of these fields
// must stay in step with the initialisers in the test. The three lists hold text in exactly the
// form that methods(), properties() and signals() produce; an empty list demands that the class
// registers none of that kind.
struct Expected {
    const char* name;
    const char* inherits;
    const char* description;
    std::vector<std::string> methods;
    std::vector<std::string> properties;
    std::vector<std::string> signals;
};

// Compares each class's registered documentation with a table written out by hand. The lists must
// agree in content, length and order, so adding, renaming, retyping or moving a bound member means
// changing its row here as well.
TEST_F(MenuRegistrationTest, ClassesAsTheirCallersNameThem) {
    // The types are the registered ones, and their widths count: VxZoneSelection takes zone_number
    // as i32, while the signal zone_join_requested of VxMainMenu carries it as i64.
    const std::vector<Expected> classes = {
        {"VxMainMenu", "Control",
         "Main menu controller: login, signup, zone selection, animations, SFX. Presentation only "
         "\u2014 no networking. Emits signals for auth flow.",
         {"start_animation() -> ()", "show_login_result(success: bool, message: GString) -> ()",
          "show_signup_result(success: bool, message: GString) -> ()", "set_zones(zones: Array) -> ()",
          "show_message(title: GString, text: GString) -> ()",
          "set_menu_data(version: GString, copyright: GString) -> ()", "_on_members_clicked() -> ()",
          "_on_signup_clicked() -> ()", "_on_guest_clicked() -> ()", "_on_login_ok() -> ()",
          "_on_signup_ok() -> ()", "_on_body_cancel() -> ()", "_on_message_ok() -> ()",
          "_on_key_sfx(text: GString) -> ()", "_on_field_submitted(text: GString) -> ()",
          "_on_zone_row_join(zone_number: i64) -> ()", "virtual _ready() -> ()",
          "virtual _process(delta: f64) -> ()"},
         {},
         {"login_requested(username: GString, password: GString)",
          "signup_requested(username: GString, password: GString, email: GString)",
          "zone_join_requested(zone_number: i64)", "guest_login_requested()"}},
        {"VxZoneSelection", "HBoxContainer",
         "Zone row: online/offline indicator, zone name, player count, join button.",
         {"set_zone_number(zone_number: i32) -> ()",
          "set_num_players(num_players: i32, max_players: i32) -> ()", "set_online(online: bool) -> ()",
          "_on_join_pressed() -> ()", "virtual _ready() -> ()"},
         {},
         {"join_pressed()"}},
        {"VxMenuButton", "TextureRect", "Custom menu button with hover/click texture and color changes.",
         {"get_background_texture() -> Texture2D", "set_background_texture(value: Texture2D) -> ()",
          "get_texture_normal() -> Texture2D", "set_texture_normal(value: Texture2D) -> ()",
          "get_texture_hover() -> Texture2D", "set_texture_hover(texture_hover: Texture2D) -> ()",
          "get_texture_pressed() -> Texture2D", "set_texture_pressed(texture_pressed: Texture2D) -> ()",
          "get_button_label() -> GString", "set_button_label(value: GString) -> ()",
          "get_disabled() -> bool", "set_disabled(disabled: bool) -> ()", "_on_mouse_entered() -> ()",
          "_on_mouse_exited() -> ()", "update_color() -> ()", "virtual _ready() -> ()",
          "virtual _gui_input(event: InputEvent) -> ()"},
         {"background_texture: Texture2D get_background_texture/set_background_texture exported",
          "texture_normal: Texture2D get_texture_normal/set_texture_normal exported",
          "texture_hover: Texture2D get_texture_hover/set_texture_hover exported",
          "texture_pressed: Texture2D get_texture_pressed/set_texture_pressed exported",
          "button_label: GString get_button_label/set_button_label exported",
          "disabled: bool get_disabled/set_disabled exported"},
         {"button_clicked()"}},
        {"VxShipSelector", "PanelContainer",
         "Ship selector panel \u2014 prev/next cycling through valid ship types.",
         {"get_ship() -> i64", "_next_ship() -> ()", "_prev_ship() -> ()", "update_display() -> ()",
          "virtual _ready() -> ()"},
         {},
         {}},
        {"VxTeamSelector", "PanelContainer", "Team selector panel \u2014 toggles between Alpha/Beta teams.",
         {"get_team() -> i64", "update_health(alpha_health: f64, beta_health: f64) -> ()",
          "_change_team() -> ()", "update_display() -> ()", "virtual _ready() -> ()"},
         {},
         {}},
        {"VxDebugMenu", "CanvasLayer", "Debug overlay \u2014 spawn/kill toggle.",
         {"_on_spawn_state() -> ()", "virtual _ready() -> ()"},
         {},
         {"spawn_requested(ship_id: i64)", "kill_requested()"}},
    };
    for (const Expected& e : classes) {
        // Adds the class name to each failure message inside the loop, since the checks are the
        // same lines for each row.
        SCOPED_TRACE(e.name);
        const auto doc = engine::DocRegistry::get_class_doc(e.name);
        // A class without documentation ends the whole test here, because the checks below
        // dereference doc; the rows after it are then not looked at. The EXPECT checks further
        // down carry on, so one run can report several differences.
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->inherits, e.inherits);
        EXPECT_EQ(doc->description, e.description);
        // ElementsAreArray matches position by position, which is what makes the registration
        // order part of the expectation.
        EXPECT_THAT(methods(*doc), ElementsAreArray(e.methods));
        EXPECT_THAT(properties(*doc), ElementsAreArray(e.properties));
        EXPECT_THAT(signals(*doc), ElementsAreArray(e.signals));
    }
    // The table compares signals by name and parameters but not by description, so the
    // descriptions for VxMainMenu are checked separately here.
    const auto menu_doc = engine::DocRegistry::get_class_doc("VxMainMenu");
    ASSERT_TRUE(menu_doc);
    // Must be an ASSERT: index 3 is read next and would be out of range with fewer signals. Index
    // 3 is guest_login_requested, the last entry of the signal list in the table above.
    ASSERT_EQ(menu_doc->signals.size(), 4u);
    EXPECT_EQ(menu_doc->signals[3].description,
              "Emitted when the user clicks the Guest button. The scene owner generates an ephemeral "
              "GUEST#### account and drives the full auto-login flow through to the default zone.");
    // Indices 0 to 2 are login_requested, signup_requested and zone_join_requested.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(menu_doc->signals[i].description, "");
}

}  // namespace
}  // namespace menutest
