// The real game project: every content id the world passes to the station,
// shot, missile, flare, pulsar, mine and wreck visuals has its scene or art
// under its fixed path, and a headless run of every one of these classes,
// created by name and set up as the world does, is clean.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/def/registry.hpp"
#include "engine/gui/label.hpp"
#include "engine/io/dir_access.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/object_db.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "extension/entities/debris.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/entities/team_palette.hpp"
#include "extension/entities/turret.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::IsEmpty;

// Checks the game's content in two stages. The first test loads scenes and artwork for the ids in
// the built-in registry and inspects the child nodes that the visuals depend on. The second builds
// a small world, drives its objects mostly through calls by method name, lets frames run, and then
// expects an empty error and warning log with no effects left behind. Both tests loop over the
// same registry, so a new gun, missile or ship is covered without touching the loops.
class StationGameProjectTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount_game();
    }

    // The scene at `path`, instanced; the test owns the returned tree.
    struct Instance {
        // Stays null when the scene does not load, and the destructor then has nothing to free.
        engine::Node* root = nullptr;
        // Frees the whole tree, so a copied Instance would free the same root twice; handing it
        // out in a unique_ptr keeps one owner.
        ~Instance() {
            if (root) root->free();
        }
    };
    // A failed load is recorded as a test failure but does not stop the test: the caller still
    // gets a valid Instance, only with a null root.
    std::unique_ptr<Instance> instance(const std::string& path) {
        auto result = std::make_unique<Instance>();
        auto scene = engine::ResourceLoader::load(path).cast<engine::PackedScene>();
        EXPECT_TRUE(scene) << path;
        if (scene) result->root = scene->instantiate();
        EXPECT_NE(engine::cast_to<engine::Node2D>(result->root), nullptr) << path;
        return result;
    }

    // Creating by name also proves that the class is registered with the engine, which
    // constructing the C++ type directly would not. The node comes back without a parent, and the
    // caller has to add it to the tree.
    engine::Node* make(const char* cls) {
        engine::Variant made = engine::ClassDB::instantiate(cls);
        auto* node = engine::cast_to<engine::Node>(made.get_object());
        EXPECT_NE(node, nullptr) << cls;
        return node;
    }

    // Goes through the engine's dispatch with Variant arguments instead of a direct C++ call, so a
    // method that is not bound, or whose parameters do not fit the arguments, shows up as an error
    // naming class and method.
    void call_ok(engine::Object& object, const char* method, std::vector<engine::Variant> args) {
        CallResult r = call(object, method, std::move(args));
        EXPECT_TRUE(r.error.ok()) << object.get_class().str() << "::" << method << ": " << r.error.message;
    }

    const DefRegistry registry = DefRegistry::builtin();
};

TEST_F(StationGameProjectTest, EveryContentIdHasItsSceneOrArt) {
    for (const std::string& id : registry.gun_ids()) {
        // The returned tree is a temporary, so it is freed at the end of the statement, before the
        // next scene loads.
        instance("res://scenes/projectiles/" + id + ".tscn");
    }
    for (const std::string& id : registry.missile_ids()) {
        instance("res://scenes/missiles/" + id + ".tscn");
    }
    int flares = 0, rings = 0;
    for (const SpecialDef& def : registry.specials()) {
        // Pulsars and mines share one requirement, a Node2D child called "Bullet". Flares need
        // only their scene, and other kinds of special are skipped before anything is loaded.
        const bool ringed = def.kind == SpecialKind::Pulsar || def.kind == SpecialKind::Mines;
        if (!ringed && def.kind != SpecialKind::Flare) continue;
        auto scene = instance("res://scenes/projectiles/" + def.id + ".tscn");
        if (ringed) {
            EXPECT_NE(scene->root->get_node_as<engine::Node2D>("Bullet"), nullptr) << def.id;
            ++rings;
        } else {
            ++flares;
        }
    }
    // The fixed totals guard against a loop that silently matches nothing. They must be raised by
    // hand when a flare, pulsar or mine is added to the registry; the six covers pulsars and mines
    // together.
    EXPECT_EQ(flares, 3);
    EXPECT_EQ(rings, 6);

    // One artwork per hull, found exactly as the wreck looks for it.
    std::unique_ptr<engine::DirAccess> dir = engine::DirAccess::open(VxDebris::kArtFolder);
    ASSERT_TRUE(dir);
    const std::vector<engine::String> files = dir->get_files();
    for (const std::string& id : registry.ship_ids()) {
        int matches = 0;
        // Adds 1 for each file whose name ends this way, so "human_hornet" needs one file ending
        // in "_human_hornet.svg". The suffix test is loose on the left: an id "hornet" would match
        // that same file too, which is why the count must be exactly one and not merely above
        // zero.
        for (const engine::String& name : files) matches += name.ends_with("_" + id + ".svg");
        EXPECT_EQ(matches, 1) << id;
    }

    for (int level = 1; level <= 4; ++level) {
        const std::string path = "res://scenes/stations/generic_base" + std::to_string(level) + ".tscn";
        auto scene = instance(path);
        engine::Node* root = scene->root;
        EXPECT_NE(root->get_node_as<engine::Node2D>("Shield"), nullptr) << path;
        EXPECT_NE(root->get_node_as<engine::Sprite2D>("DockingRing"), nullptr) << path;
        for (const char* label : {"TopLabel", "BottomLabel"}) {
            auto* l = root->get_node_as<engine::Label>(label);
            ASSERT_NE(l, nullptr) << path << " " << label;
            // Team colours are applied to the font colour held in the label settings, so a label
            // without settings would have nothing to recolour.
            EXPECT_TRUE(l->get_label_settings()) << path << " " << label;
        }
        auto* turrets = root->get_node_as<engine::Node2D>("Turrets");
        ASSERT_NE(turrets, nullptr) << path;
        EXPECT_GT(turrets->get_child_count(), 0) << path;
        // The check covers the direct children, so a helper node of another type placed under
        // "Turrets" fails here.
        for (engine::Node* t : turrets->get_children()) {
            EXPECT_NE(engine::cast_to<VxTurret>(t), nullptr) << path << " " << t->get_name().str();
        }
    }
    auto ruin = instance(VxStationVisual::kRuinedScene);
    EXPECT_NE(ruin->root->get_node_as<engine::Label>("TopLabel"), nullptr);
    EXPECT_NE(ruin->root->get_node_as<engine::Label>("BottomLabel"), nullptr);
    for (int level = 1; level <= 3; ++level) {
        instance("res://scenes/stations/squad_base" + std::to_string(level) + ".tscn");
    }
    auto explosion = instance(VxStationVisual::kExplosionScene);
    auto* animation = explosion->root->get_node_as<engine::AnimatedSprite2D>("Explosion");
    ASSERT_NE(animation, nullptr);
    // A looping animation has no end, while the explosion has to play once and disappear.
    EXPECT_FALSE(animation->get_sprite_frames()->get_animation_loop("default"));
    EXPECT_GT(animation->get_sprite_frames()->get_frame_count("default"), 1);
    // Catches problems that were logged during loading although the scene still came out usable.
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The three seconds are the one before and the two after the mines detonate; the stations run half
// a second longer because they start earlier.
TEST_F(StationGameProjectTest, EveryClassRunsCleanlyForThreeSeconds) {
    // The world's containers.
    auto* objects = add<engine::Node2D>("Objects");
    objects->set_z_index(-10);
    auto* projectiles = add<engine::Node2D>("Projectiles");
    projectiles->set_z_index(20);

    // Stations of every level, as the spawner makes them.
    std::vector<engine::ObjectId> stations;
    for (int level = 1; level <= 4; ++level) {
        engine::Node* s = make("VxStationVisual");
        objects->add_child(s);
        call_ok(*s, "setup",
                {level, "Station " + std::to_string(level), "Starbase", 100.0 * level, 50.0, level,
                 "res://scenes/stations/generic_base" + std::to_string(level) + ".tscn", 60.0,
                 100000.0});
        s->set("team", level);
        s->set("local_player_id", 100001);
        call_ok(*s, "on_turret_fired", {0.5});
        call_ok(*s, "on_turret_fired", {-2.0});
        call_ok(*s, "flash_shield", {});
        // The list holds the same id that was set as local player above, so this takes the branch
        // that turns the kill-on-sight flag on.
        call_ok(*s, "update_kill_on_sight", {engine::PackedInt64Array{100001}});
        // Ids are kept instead of pointers because looking up the id of a freed station gives
        // null, where a stored pointer would dangle.
        stations.push_back(s->get_instance_id());
    }
    // One destroyed and later captured, one destroyed for good.
    auto* ruined = engine::cast_to<VxStationVisual>(engine::ObjectDB::get_instance(stations[0]));
    auto* captured = engine::cast_to<VxStationVisual>(engine::ObjectDB::get_instance(stations[1]));
    for (VxStationVisual* s : {ruined, captured}) {
        s->play_explosion();
        s->set_team(255);
        s->set_structure_hp(0.0f);
        s->set_is_destroyed(true);
        s->swap_to_ruined_visual();
    }
    // Half a second lets the old scenes and the explosions be freed before the capture, so the
    // reload starts from a settled ruin.
    run_for(0.5);
    captured->set_team(2);
    captured->set_structure_hp(captured->get_max_structure());
    captured->set_is_destroyed(false);
    captured->reload_visual();
    // Nine makes the next call the tenth, so the new team's colour appears on the next frame
    // rather than up to ten frames later.
    captured->set_recolor_counter(9);

    // Shots, missiles and specials, set up before they enter the tree.
    for (const std::string& id : registry.gun_ids()) {
        engine::Node* n = make("VxGunProjectile");
        call_ok(*n, "setup", {1, id, 10.0, 20.0, 0.3});
        projectiles->add_child(n);
    }
    for (const std::string& id : registry.missile_ids()) {
        engine::Node* n = make("VxMissileProjectile");
        call_ok(*n, "setup", {2, id, 0, 10.0, 20.0, 0.3});
        projectiles->add_child(n);
    }
    std::vector<engine::Node*> mines;
    for (const SpecialDef& def : registry.specials()) {
        // Stays null for the kinds of special without a visual here, and the check after the
        // branches keeps those out of the tree.
        engine::Node* n = nullptr;
        if (def.kind == SpecialKind::Flare) {
            n = make("VxFlareEffect");
            call_ok(*n, "setup", {3, def.id, 0.0, 0.0});
        } else if (def.kind == SpecialKind::Pulsar) {
            n = make("VxSpecialEffect");
            // Both radii are passed divided by 300, so a radius of 150 would arrive as 0.5.
            call_ok(*n, "setup", {4, def.id, 0.0, 0.0, def.radius / 300.0, def.max_radius / 300.0,
                                  def.lifetime});
        } else if (def.kind == SpecialKind::Mines) {
            n = make("VxMineEffect");
            call_ok(*n, "setup", {5, def.id, 40.0, 40.0});
            // These raw pointers are used again after a full second of frames, so a mine must not
            // remove itself before it is told to detonate.
            mines.push_back(n);
        }
        if (n) projectiles->add_child(n);
    }
    for (engine::Node* m : mines) {
        // Here the mines are already in the tree when these calls arrive; the golden image test
        // makes the same calls before adding its mine, so both orders are exercised.
        call_ok(*m, "set_teams", {1, 2});
        call_ok(*m, "set_deploying", {false});
    }

    // Objects of the zone.
    engine::Node* meteor = make("VxMeteor");
    call_ok(*meteor, "setup", {"2097153", 1.0, "Alpha", 1, 500.0, 0.0});
    objects->add_child(meteor);
    call_ok(*meteor, "on_life_update", {250.0});
    for (const char* kind : {"Planet", "Asteroid", "NavPoint"}) {
        engine::Node* z = make("VxZoneObject");
        call_ok(*z, "setup", {"1048577", "Terra", kind, 300.0, 300.0, 1, ""});
        objects->add_child(z);
    }
    engine::Node* cargo = make("VxCargoDrop");
    call_ok(*cargo, "setup", {9, "ore", 3, 5.0, 5.0});
    objects->add_child(cargo);
    engine::Node* base = make("VxSquadBase");
    call_ok(*base, "setup", {"4194305", 200.0, 200.0});
    objects->add_child(base);
    call_ok(*base, "on_base_info", {200.0, 200.0, 2, 900.0, engine::PackedStringArray{"laser"}, 1, 4});
    call_ok(*base, "on_base_action_ok", {"repair", 1.0});
    for (const std::string& id : registry.ship_ids()) {
        engine::Node* d = make("VxDebris");
        call_ok(*d, "setup", {11, 0, id, 60.0, 60.0, 0.5, true});
        // Below the -10 of the object container, so wrecks are drawn under stations and other
        // objects.
        d->set("z_index", -30);
        root()->add_child(d);
    }

    run_for(1.0);
    // Detonation and the meteor's destruction come before the last run on purpose: their effects
    // get two seconds to finish, and the checks below fail for any that take longer.
    for (engine::Node* m : mines) call_ok(*m, "detonate", {});
    call_ok(*meteor, "on_destroyed", {"Alpha"});
    run_for(2.0);

    // The log has been collecting since the start of the test, so this also covers the set-up
    // calls and the destruction and capture of the stations.
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
    // Every tween (fades, rings, pulsar growth) has finished.
    EXPECT_TRUE(tree->get_processed_tweens().empty());
    // The mines, their rings and the meteor are gone; the explosions too.
    for (engine::Node* child : projectiles->get_children()) {
        // A ring is a bare Node2D, whereas the other projectiles report their own class, so the
        // class name alone tells them apart.
        EXPECT_NE(child->get_class(), "Node2D") << "a detonation ring is left";
        EXPECT_NE(child->get_class(), "VxMineEffect");
    }
    for (engine::ObjectId id : stations) {
        auto* s = engine::cast_to<VxStationVisual>(engine::ObjectDB::get_instance(id));
        ASSERT_NE(s, nullptr);
        // An explosion that failed to free itself would be a third child on the two stations that
        // were blown up.
        EXPECT_EQ(s->get_child_count(), 2) << "scene and reticle only";
    }
    // Using the raw pointers is valid here because the loop above has just confirmed that the
    // stations still exist.
    EXPECT_EQ(ruined->bottom_label()->get_text(), "(Ruined)");
    EXPECT_EQ(captured->bottom_label()->get_text(), "HP: 100%");
    EXPECT_EQ(captured->docking_ring()->get_modulate(), team_color(2));
}

}  // namespace
}  // namespace vx::shiptest
