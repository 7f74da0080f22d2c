// What the four ship visual classes show the engine: class docs, exported
// properties in order with their literal accessors, and methods in order
// with parameter names, types and constness.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::ElementsAreArray;

// "name(a: i64, b: GString) -> () const"
std::vector<std::string> methods_of(const char* class_name) {
    // Passing true limits the list to what the class itself registers; the exact comparisons in
    // the tests would fail if Node2D's methods came along.
    std::vector<std::string> out;
    for (const engine::MethodInfo& m : engine::ClassDB::get_method_list(class_name, true)) {
        // Engine callbacks such as _draw are left out here, so the tests look for them separately
        // with has_method.
        if (m.is_virtual) continue;
        // Builds one line per method from the registered data. A method with no arguments and no
        // result reads "flash_shield() -> ()", and a const one ends in " const", so a change of
        // name, type or constness alters the text.
        std::string s = m.name.str() + "(";
        for (std::size_t i = 0; i < m.arguments.size(); ++i) {
            if (i) s += ", ";
            s += m.arguments[i].name.str() + ": " + m.arguments[i].doc_type;
        }
        s += ") -> " + m.return_value.doc_type;
        if (m.is_const) s += " const";
        out.push_back(s);
    }
    return out;
}

// "name: type get_x/set_x", exported ones only.
std::vector<std::string> properties_of(const char* class_name) {
    // Accessor names are taken from the property record, not built from the property's name, so a
    // property bound to the wrong getter or setter shows up in the text.
    std::vector<std::string> out;
    for (const engine::PropertyRecord& p : engine::ClassDB::get_property_list(class_name, true)) {
        if (!p.exported) continue;
        std::string s = p.info.name.str() + ": " + p.info.doc_type + " " + p.getter.str() + "/" +
                        p.setter.str();
        // Only object properties carry a class name. In these lists that is _local_ship_ref alone,
        // which ends in " <Node2D>"; plain types get no suffix.
        if (!p.info.class_name.str().empty()) s += " <" + p.info.class_name.str() + ">";
        out.push_back(s);
    }
    return out;
}

// Each property's getter and setter as methods, in property order, then
// the class's own methods.
std::vector<std::string> accessors_then(const std::vector<std::string>& properties,
                                        const std::vector<std::string>& methods) {
    // Takes name and type back out of the text made for properties_of. From "team: i64
    // get_team/set_team" the name is what precedes the colon, "team", and the type runs from two
    // characters after the colon to the next space, "i64". That gives "get_team() -> i64 const"
    // and "set_team(team: i64) -> ()".
    std::vector<std::string> out;
    for (const std::string& p : properties) {
        const std::string name = p.substr(0, p.find(':'));
        std::string type = p.substr(p.find(':') + 2);
        type = type.substr(0, type.find(' '));
        // The prefix is added to the name as it stands, so a leading underscore is doubled:
        // _local_ship_ref gives get__local_ship_ref. The setter's parameter has the same name as
        // the property.
        out.push_back("get_" + name + "() -> " + type + " const");
        out.push_back("set_" + name + "(" + name + ": " + type + ") -> ()");
    }
    // The class's own methods come last because the registered order puts accessors first, and the
    // comparison depends on order.
    out.insert(out.end(), methods.begin(), methods.end());
    return out;
}

// Needs the fixture because its set-up registers the extension's classes; before that the class
// database has no entry for the names asked about here.
class ShipRegistrationTest : public ShipTest {};

TEST_F(ShipRegistrationTest, ShipVisual) {
    EXPECT_EQ(engine::ClassDB::get_parent_class("VxShipVisual"), engine::StringName("Node2D"));
    // Compared as one string. The adjacent literals join without a separator, so the space at the
    // end of each piece is part of the expected text.
    EXPECT_EQ(engine::ClassDB::get_class_info("VxShipVisual")->doc,
              "Ship visual node — handles sprite, thrusters, shield flash, damage sparks, reticle, "
              "turret visuals, hardshield FX, and explosion. Zero game logic. The world node creates "
              "it and drives its state through typed methods.");
    // Order counts as much as content: moving a property in the registration fails the test, and
    // so does adding an exported one without listing it here. The same list also yields the
    // expected accessors below.
    const std::vector<std::string> properties = {
        "player_id: i64 get_player_id/set_player_id",
        "player_name: GString get_player_name/set_player_name",
        "team: i64 get_team/set_team",
        "ship_def_id: GString get_ship_def_id/set_ship_def_id",
        "is_local: bool get_is_local/set_is_local",
        "max_velocity: f32 get_max_velocity/set_max_velocity",
        "max_structure: f32 get_max_structure/set_max_structure",
        "collider_radius: f32 get_collider_radius/set_collider_radius",
        "current_velocity: f32 get_current_velocity/set_current_velocity",
        "shield_hp: f32 get_shield_hp/set_shield_hp",
        "structure_hp: f32 get_structure_hp/set_structure_hp",
        "is_docked: bool get_is_docked/set_is_docked",
        "stealth_active: bool get_stealth_active/set_stealth_active",
        "cloak_active: bool get_cloak_active/set_cloak_active",
        "_remote_cloak_status: GString get__remote_cloak_status/set__remote_cloak_status",
        "detector_active: bool get_detector_active/set_detector_active",
        "rapid_missile_active: bool get_rapid_missile_active/set_rapid_missile_active",
        "_local_ship_ref: Node2D get__local_ship_ref/set__local_ship_ref <Node2D>",
        "hardshield_active: bool get_hardshield_active/set_hardshield_active",
        "current_target_id: i64 get_current_target_id/set_current_target_id",
        "_destroyed_visual_active: bool get__destroyed_visual_active/set__destroyed_visual_active",
    };
    EXPECT_THAT(properties_of("VxShipVisual"), ElementsAreArray(properties));
    // The parameter types are checked as registered, which is why p_turret_slots reads i32 while
    // the ids and the team read i64.
    EXPECT_THAT(methods_of("VxShipVisual"),
                ElementsAreArray(accessors_then(properties, {
                    "setup(p_id: i64, p_name: GString, p_team: i64, p_ship_def_id: GString, x: f32, "
                    "y: f32, p_is_local: bool, p_max_velocity: f32, p_max_structure: f32, "
                    "p_collider_radius: f32, p_turret_slots: i32) -> ()",
                    "flash_shield() -> ()",
                    "show_target_reticle(color: Color) -> ()",
                    "hide_target_reticle() -> ()",
                    "on_hardshield(def_id: GString) -> ()",
                    "_deactivate_hardshield() -> ()",
                    "activate_undock_shield(duration: f32) -> ()",
                    "on_jump_drive(dest_x: f32, dest_y: f32) -> ()",
                    "on_reshield_or_restruct(special_type_name: GString) -> ()",
                    "on_toggle_special_activated(special_type: GString) -> ()",
                    "sync_status_flags(cloak_status: GString, detector_on: bool, rapid_on: bool) -> ()",
                    "on_turret_fired(fire_rotation: f32) -> ()",
                    "on_destroyed(killer_id: i64, bounty: i64) -> ()",
                    "_on_explosion_finished() -> ()",
                    "clear_destroyed_visual_state() -> ()",
                    "is_destroyed_visual_active() -> bool const",
                })));
    // These two drive the per-frame work and the drawing. The list above cannot show them because
    // it skips virtuals, so their presence is asked for by name.
    EXPECT_TRUE(engine::ClassDB::has_method("VxShipVisual", "_physics_process", true));
    EXPECT_TRUE(engine::ClassDB::has_method("VxShipVisual", "_draw", true));
    // Other tests call load_ship_scene directly from C++. It must stay out of the class database,
    // so that scripts reach scene loading through setup.
    EXPECT_FALSE(engine::ClassDB::has_method("VxShipVisual", "load_ship_scene"));
    EXPECT_FALSE(engine::ClassDB::has_method("VxShipVisual", "spawn_effect"));
}

// Covers the three smaller classes with the same helpers, so the ordering rules for the ship
// visual hold for them too.
TEST_F(ShipRegistrationTest, ReticuleTurretAndHardshield) {
    EXPECT_EQ(engine::ClassDB::get_class_info("VxTargetReticule")->doc,
              "Target reticle — corner bracket overlay drawn around targeted entity.");
    const std::vector<std::string> reticule = {
        "diagonal: f32 get_diagonal/set_diagonal",
        "reticule_color: Color get_reticule_color/set_reticule_color",
        "line_width: f32 get_line_width/set_line_width",
        "corner_ratio: f32 get_corner_ratio/set_corner_ratio",
    };
    EXPECT_THAT(properties_of("VxTargetReticule"), ElementsAreArray(reticule));
    // Three methods follow the eight accessors that the four properties produce.
    EXPECT_THAT(methods_of("VxTargetReticule"),
                ElementsAreArray(accessors_then(reticule, {"set_from_bounds(bounds: Rect2) -> ()",
                                                           "show_with_color(color: Color) -> ()",
                                                           "pulse(duration: f32) -> ()"})));

    EXPECT_EQ(engine::ClassDB::get_class_info("VxTurret")->doc,
              "Ship/station turret visual. Rotates toward target.");
    // The turret exports nothing, so its method list below is written out in full instead of being
    // built by accessors_then.
    EXPECT_THAT(properties_of("VxTurret"), ::testing::IsEmpty());
    EXPECT_THAT(methods_of("VxTurret"),
                ElementsAreArray({"get_orientation() -> Array const",
                                  "set_rotation_towards(target: Vector2) -> ()",
                                  "get_fire_location_global_position() -> Vector2 const"}));

    EXPECT_EQ(engine::ClassDB::get_class_info("VxHardshieldFx")->doc,
              "Hardshield visual effect — rotating gradient rings. Each child ring rotates at a "
              "random speed; the gradient texture is set up in the scene.");
    const std::vector<std::string> hardshield = {
        "mean_speed: f32 get_mean_speed/set_mean_speed",
        "std_dev: f32 get_std_dev/set_std_dev",
        "shield_color: Color get_shield_color/set_shield_color",
        "hue_spread: f32 get_hue_spread/set_hue_spread",
        "radius: f32 get_radius/set_radius",
    };
    EXPECT_THAT(properties_of("VxHardshieldFx"), ElementsAreArray(hardshield));
    // An empty list of own methods means the five pairs of accessors are all that may appear; any
    // further non-virtual method fails the match.
    EXPECT_THAT(methods_of("VxHardshieldFx"), ElementsAreArray(accessors_then(hardshield, {})));
    // The rings are animated per drawn frame through _process, unlike the ship visual, which uses
    // _physics_process. As a virtual it has to be looked up by name.
    EXPECT_TRUE(engine::ClassDB::has_method("VxHardshieldFx", "_process", true));
}

}  // namespace
}  // namespace vx::shiptest
