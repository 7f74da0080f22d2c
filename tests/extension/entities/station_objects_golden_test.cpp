// A picture of the zone's non-ship visuals from the real game project: a
// team-1 station with its labels, ring, turrets and passive reticle, a squad
// base, the three zone-object kinds, a cargo crate, a meteor at its
// container's origin, a wreck, a gun shot, a missile, a flare, an armed mine
// and a pulsar ring, compared with the committed golden image.

#include <gtest/gtest.h>

#include "extension/entities/cargo_drop.hpp"
#include "extension/entities/debris.hpp"
#include "extension/entities/flare_effect.hpp"
#include "extension/entities/gun_projectile.hpp"
#include "extension/entities/meteor.hpp"
#include "extension/entities/mine_effect.hpp"
#include "extension/entities/missile_projectile.hpp"
#include "extension/entities/special_effect.hpp"
#include "extension/entities/squad_base.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/entities/zone_object.hpp"
#include "ship_test_fixture.hpp"
#include "tests/support/render/golden.hpp"

namespace vx::shiptest {
namespace {

class StationObjectsGoldenTest : public ShipTest {};

TEST_F(StationObjectsGoldenTest, ZoneWithStationAndObjects) {
    mount_game();
    root()->set_size({320.0f, 180.0f});
    // The world's containers, shifted as a camera would so the meteor at
    // the containers' origin is on screen.
    auto* world = add<engine::Node2D>("World");
    world->set_position({12.0f, 12.0f});
    auto* objects = add<engine::Node2D>("Objects", world);
    objects->set_z_index(-10);
    auto* projectiles = add<engine::Node2D>("Projectiles", world);
    projectiles->set_z_index(20);

    auto* station = engine::make_object<VxStationVisual>();
    objects->add_child(station);
    station->setup(1, "Vega Outpost", "Starbase", 70.0f, 78.0f, 2,
                   "res://scenes/stations/generic_base2.tscn", 60.0f, 100000.0f);
    station->set_scale({0.6f, 0.6f});
    station->set_team(1);
    station->set_local_player_id(100001);
    station->set_structure_hp(72500.0f);
    station->set_recolor_counter(9);
    station->on_turret_fired(0.0f);

    auto* base = engine::make_object<VxSquadBase>();
    base->setup("4194305", 175.0f, 40.0f);
    objects->add_child(base);
    base->on_base_info(175.0f, 40.0f, 2, 800.0f, {}, 1, 3);

    const char* kinds[] = {"Planet", "Asteroid", "NavPoint", "Starbase"};
    for (int i = 0; i < 4; ++i) {
        auto* z = engine::make_object<VxZoneObject>();
        z->setup("1", "Object", kinds[i], 240.0f + 14.0f * static_cast<float>(i), 12.0f, 1, "");
        objects->add_child(z);
    }
    auto* cargo = engine::make_object<VxCargoDrop>();
    cargo->setup(9, "ore", 3, 240.0f, 34.0f);
    objects->add_child(cargo);
    auto* meteor = engine::make_object<VxMeteor>();
    meteor->setup("2097153", 0.5f, "", 1, 100.0f, 0.0f);
    objects->add_child(meteor);

    auto* wreck = engine::make_object<VxDebris>();
    wreck->setup(3, 0, "human_hornet", 270.0f, 130.0f, 0.6f, false);
    wreck->set_z_index(-30);
    world->add_child(wreck);

    auto* shot = engine::make_object<VxGunProjectile>();
    shot->setup(1, "laser", 160.0f, 100.0f, 0.0f);
    projectiles->add_child(shot);
    auto* missile = engine::make_object<VxMissileProjectile>();
    missile->setup(2, "seek1", 0, 185.0f, 115.0f, -0.5f);
    projectiles->add_child(missile);
    auto* flare = engine::make_object<VxFlareEffect>();
    flare->setup(3, "flare1", 210.0f, 95.0f);
    projectiles->add_child(flare);
    auto* mine = engine::make_object<VxMineEffect>();
    mine->setup(4, "mine1", 235.0f, 120.0f);
    mine->set_teams(2, 1);
    mine->set_deploying(false);
    projectiles->add_child(mine);
    auto* pulse = engine::make_object<VxSpecialEffect>();
    pulse->setup(5, "pulsar1", 150.0f, 140.0f, 0.05f, 0.1f, 0.5f);
    projectiles->add_child(pulse);

    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(station->bottom_label()->get_text(), "HP: 73%");
    EXPECT_TRUE(out->errors().empty());
    EXPECT_TRUE(vxtest::frame_matches_golden(
        *tree, "tests/extension/entities/golden/station_and_objects.png"));
}

// A targeted hostile station beside a ruin whose explosion has just
// started: the targeted reticle look, the ruin's "(Ruined)" label and the
// explosion's first frame above the ruin.
TEST_F(StationObjectsGoldenTest, TargetedStationAndFreshRuin) {
    mount_game();
    root()->set_size({320.0f, 180.0f});
    auto* objects = add<engine::Node2D>("Objects");
    objects->set_z_index(-10);

    auto* hostile = engine::make_object<VxStationVisual>();
    objects->add_child(hostile);
    hostile->setup(1, "Red Fort", "TeamBase", 85.0f, 90.0f, 3,
                   "res://scenes/stations/generic_base3.tscn", 60.0f, 200000.0f);
    hostile->set_scale({0.7f, 0.7f});
    hostile->set_team(2);
    hostile->set_structure_hp(30000.0f);
    hostile->set_recolor_counter(9);
    hostile->flash_shield();
    hostile->show_target_reticle(engine::Color(1.0f, 0.2f, 0.2f, 1.0f));

    auto* ruin = engine::make_object<VxStationVisual>();
    objects->add_child(ruin);
    ruin->setup(2, "Old Dock", "Starbase", 235.0f, 90.0f, 1,
                "res://scenes/stations/generic_base1.tscn", 60.0f, 100000.0f);
    ruin->set_scale({0.7f, 0.7f});
    ruin->set_team(1);
    for (int i = 0; i < 12; ++i) frame();
    // The spawner's destruction sequence.
    ruin->play_explosion();
    ruin->set_team(255);
    ruin->set_structure_hp(0.0f);
    ruin->set_shield_hp(0.0f);
    ruin->set_is_destroyed(true);
    ruin->swap_to_ruined_visual();
    ruin->set_recolor_counter(9);
    ruin->apply_team_color();
    frame();

    EXPECT_EQ(hostile->bottom_label()->get_text(), "HP: 15%");
    EXPECT_EQ(ruin->bottom_label()->get_text(), "(Ruined)");
    EXPECT_TRUE(out->errors().empty());
    EXPECT_TRUE(vxtest::frame_matches_golden(
        *tree, "tests/extension/entities/golden/station_targeted_and_ruined.png"));
}

}  // namespace
}  // namespace vx::shiptest
