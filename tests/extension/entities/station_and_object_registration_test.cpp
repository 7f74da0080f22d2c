// What the station, shot, mine, effect and object visuals show the engine:
// base class, class documentation, properties in order with their literal
// accessors (getters const, setters not), and the engine-visible methods in
// order with their parameter names and types. The world and the game's
// scripts call several of these by name, so the names are a contract.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

// Compares what the engine has registered for each visual class with a hand-written table.
// Documentation entries are flattened to strings, with a method written as "name(param: type, ...)
// -> return", so one vector comparison covers names, types and order. One test walks the table
// against the documentation and the class database, the other creates each class from its name.
// Renaming a parameter or reordering two properties is therefore enough to fail, and the table has
// to change together with the registration.
std::string signature(const engine::MethodDoc& m) {
    std::string s = m.name + "(";
    for (std::size_t i = 0; i < m.parameters.size(); ++i) {
        if (i) s += ", ";
        s += m.parameters[i].name + ": " + m.parameters[i].type;
    }
    return s + ") -> " + m.return_type;
}

// One row holds everything expected of a class. The vectors are compared whole, so a missing,
// extra or reordered entry fails. Accessors are not listed, because they are derived from the
// properties.
struct ClassRow {
    const char* name;
    const char* doc;  // nullptr: no class documentation
    std::vector<std::string> properties;  // "name: type"
    std::vector<std::string> methods;     // every non-accessor, non-callback method
    // Names alone, without parameters: these are the methods the documentation marks as virtual.
    std::vector<std::string> callbacks;
};

const std::vector<ClassRow>& rows() {
    // Built on the first call and shared by both tests. An empty list is a claim too: it says that
    // the class registers nothing of that kind. Methods are sorted by the virtual flag and not by
    // their spelling, which is why _on_explosion_finished stands among the methods while _process
    // is a callback.
    static const std::vector<ClassRow> table = {
        {"VxStationVisual",
         "Station visual node — handles scene loading, shield flash, turret rotation, relationship "
         "coloring, reticle, and explosion. Zero game logic.",
         {"station_id: i64", "station_name: GString", "object_type: GString", "level: i64", "team: i64",
          "collider_radius: f32", "shield_hp: f32", "structure_hp: f32", "max_structure: f32",
          "is_destroyed: bool", "local_player_id: i64", "_is_kos: bool"},
         {"setup(p_id: i64, p_name: GString, p_type: GString, x: f32, y: f32, p_level: i64, "
          "visual_scene_path: GString, p_collider_radius: f32, p_max_structure: f32) -> ()",
          "flash_shield() -> ()", "update_kill_on_sight(ids: Variant) -> ()",
          "show_target_reticle(color: Color) -> ()", "hide_target_reticle() -> ()", "destroy() -> ()",
          "_on_explosion_finished() -> ()", "on_turret_fired(fire_rotation: f32) -> ()"},
         {"_process"}},
        {"VxMineEffect", "Proximity mine — visual only. Collision/damage handled by VxWorld.",
         {"fire_id: i64", "special_def_id: GString", "team: i64", "local_team: i64"},
         {"setup(p_fire_id: i64, p_special_def_id: GString, x: f32, y: f32) -> ()",
          "set_teams(p_team: i64, p_local_team: i64) -> ()",
          "sync_transform(x: f32, y: f32, h: f32, v: f32, e1: f32, e2: f32) -> ()",
          "set_deploying(deploying: bool) -> ()", "detonate() -> ()"},
         {"_process"}},
        {"VxSpecialEffect", "Pulsar / expanding ring special effect. Visual only.",
         {"fire_id: i64", "special_def_id: GString"},
         {"setup(p_fire_id: i64, p_special_def_id: GString, x: f32, y: f32, start_scale: f32, "
          "final_scale: f32, life_time: f32) -> ()",
          "sync_transform(x: f32, y: f32, h: f32, v: f32, e1: f32, e2: f32) -> ()"},
         {}},
        {"VxFlareEffect", "Flare countermeasure — spins, visual only. VxWorld frees on expiry.",
         {"fire_id: i64"},
         {"setup(p_fire_id: i64, p_special_def_id: GString, x: f32, y: f32) -> ()",
          "sync_transform(x: f32, y: f32, h: f32, v: f32, e1: f32, e2: f32) -> ()"},
         {"_process"}},
        {"VxGunProjectile", "Gun projectile — visual only. Collision handled by VxWorld.",
         {"fire_id: i64", "gun_def_id: GString"},
         {"setup(p_fire_id: i64, p_gun_def_id: GString, x: f32, y: f32, p_rotation: f32) -> ()"},
         {}},
        {"VxMissileProjectile", "Missile projectile — visual only. Homing/collision handled by VxWorld.",
         {"fire_id: i64", "missile_def_id: GString"},
         {"setup(p_fire_id: i64, p_missile_def_id: GString, p_target_id: i64, x: f32, y: f32, "
          "p_rotation: f32) -> ()"},
         {}},
        {"VxMeteor", "Destructible meteor. Placeholder visual.",
         {"meteor_id: GString", "heading: f32", "target_name: GString", "meteor_type: i64", "life: f32",
          "time_elapsed: f32"},
         {"setup(p_id: GString, p_heading: f32, p_target: GString, p_type: i64, p_life: f32, "
          "p_elapsed: f32) -> ()",
          "on_life_update(p_life: f32) -> ()", "on_destroyed(killer: GString) -> ()"},
         {"_draw"}},
        {"VxZoneObject", "Static zone object — planets, asteroids, nav points. Placeholder visual.",
         {"object_id: GString", "object_name: GString", "object_type: GString", "level: i64",
          "destination: GString"},
         {"setup(id: GString, p_name: GString, obj_type: GString, x: f32, y: f32, p_level: i64, "
          "dest: GString) -> ()"},
         {"_draw"}},
        {"VxCargoDrop", "Floating cargo drop. No process, just a placeholder circle.",
         {"fire_id: i64", "def_id: GString", "quantity: i64"},
         {"setup(p_fire_id: i64, p_def_id: GString, p_quantity: i64, x: f32, y: f32) -> ()"},
         {"_draw"}},
        {"VxSquadBase", "Player-built squad base. Visual loading + server state sync.",
         {"base_id: GString", "base_level: i64", "structure_hp: f32", "shield_level: i64",
          "missile_ammo: i64"},
         {"setup(p_base_id: GString, x: f32, y: f32) -> ()",
          "on_base_info(x: f32, y: f32, p_level: i64, p_structure_hp: f32, guns: PackedStringArray, "
          "p_shield_level: i64, p_missile_ammo: i64) -> ()",
          "on_base_action_ok(action: GString, new_value: f32) -> ()"},
         {}},
        {"VxDebris", nullptr,
         {"debris_id: i64", "visual_id: i64", "ship_def_id: GString"},
         {"setup(id: i64, visual: i64, ship_def_id: GString, x: f32, y: f32, heading: f32, "
          "fade_in: bool) -> ()"},
         {"_draw"}},
    };
    return table;
}

// Adds nothing to the base fixture; it gives the tests their suite name. No scene folder is
// mounted, since neither test calls setup.
class StationAndObjectRegistrationTest : public ShipTest {};

TEST_F(StationAndObjectRegistrationTest, EveryClassAsRegistered) {
    for (const ClassRow& row : rows()) {
        // Puts the class name on every failure in this iteration, including the checks that print
        // no name of their own.
        SCOPED_TRACE(row.name);
        auto doc = engine::DocRegistry::get_class_doc(row.name);
        // Without the documentation entry the dereferences below would be invalid. The assertion
        // leaves the whole test, so the rows after a failing one are not examined in that run.
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->inherits, "Node2D");
        // A null doc in the table stands for an empty description, and is turned into an empty
        // string because a null pointer can't be compared as text.
        EXPECT_EQ(doc->description, row.doc ? row.doc : "");
        EXPECT_TRUE(doc->signals.empty());

        std::vector<std::string> properties;
        // Collected from the properties first, so that the method loop can tell accessors from
        // ordinary methods.
        std::vector<std::string> accessors;
        for (const engine::PropertyDoc& p : doc->properties) {
            properties.push_back(p.name + ": " + p.type);
            // The prefix is joined to the name unchanged. The property _is_kos therefore needs
            // get__is_kos and set__is_kos, with two underscores.
            EXPECT_EQ(p.getter, "get_" + p.name);
            EXPECT_EQ(p.setter, "set_" + p.name);
            EXPECT_TRUE(p.exported) << p.name;
            accessors.push_back(p.getter);
            accessors.push_back(p.setter);
        }
        // Compared in registration order, so moving a property fails even when the set of
        // properties is the same.
        EXPECT_EQ(properties, row.properties);

        std::vector<std::string> methods;
        std::vector<std::string> callbacks;
        // Sorts each documented method into one of three groups. Accessors are checked and
        // dropped, virtual methods are kept by name, and the rest are kept with their full
        // signature. A newly registered method falls into one of the last two and fails the
        // comparison until its row lists it.
        for (const engine::MethodDoc& m : doc->methods) {
            const bool accessor = std::find(accessors.begin(), accessors.end(), m.name) != accessors.end();
            if (accessor) {
                // Both sides are booleans and must agree: get_level has to be const, and
                // set_level, which lacks the get_ prefix, must not be.
                EXPECT_EQ(m.is_const, m.name.starts_with("get_")) << m.name;
                continue;
            }
            if (m.is_virtual) {
                callbacks.push_back(m.name);
                continue;
            }
            // Reached by ordinary methods alone, after accessors and callbacks have been skipped.
            // They are all expected to be non-const.
            EXPECT_FALSE(m.is_const) << m.name;
            methods.push_back(signature(m));
        }
        EXPECT_EQ(methods, row.methods);
        EXPECT_EQ(callbacks, row.callbacks);
        // Every accessor is there as a method.
        for (const std::string& a : accessors) {
            // The names come from the documentation but are looked up in the class database, so an
            // accessor that is documented without being bound is caught here.
            EXPECT_TRUE(engine::ClassDB::has_method(row.name, engine::StringName(a), true)) << a;
        }
    }
}

// Creation goes through the class name as a string, with no C++ type involved. Reading the class
// back guards against a name that yields an object of another class, such as its base.
TEST_F(StationAndObjectRegistrationTest, CreatableByClassName) {
    for (const ClassRow& row : rows()) {
        engine::Variant made = engine::ClassDB::instantiate(row.name);
        engine::Object* object = made.get_object();
        // Stops before the null object would be used by the lines below.
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_EQ(object->get_class(), row.name);
        // The object was not added to a parent that would delete it, so the test frees it itself.
        object->free();
    }
}

}  // namespace
}  // namespace vx::shiptest
