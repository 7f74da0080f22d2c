// The ship visuals as the renderer draws them from the game project's own
// scenes, compared with a golden picture that was checked by eye:
//   left, the local ship (human_scout, blue team): no reticle, no ghost;
//   middle, a hostile targeted ship (tuskan_avenger): red targeted
//   brackets, the shield bubble of a flash, its thruster flame, one damage
//   spark and the green server-ghost disc down to its right;
//   right, a destroyed drone: the first frame of its half-size explosion.
// VX_UPDATE_GOLDEN=1 remakes the picture.

#include <gtest/gtest.h>

#include "core/def/registry.hpp"
#include "engine/os/random_number_generator.hpp"
#include "extension/entities/ship_visual.hpp"
#include "ship_test_fixture.hpp"
#include "tests/support/render/golden.hpp"

namespace vx::shiptest {
namespace {

class ShipGoldenTest : public ShipTest {};

TEST_F(ShipGoldenTest, LocalHostileAndExplodingShips) {
    mount_game();
    root()->set_size({320.0f, 180.0f});
    space->set_scale({2.0f, 2.0f});
    const DefRegistry registry = DefRegistry::builtin();
    auto make = [&](const char* hull, float x, float y, bool local, std::int64_t team) {
        const ShipDef& def = registry.ship(hull);
        VxShipVisual* visual = spawn<VxShipVisual>();
        visual->setup(1, "Pilot", team, hull, x, y, local, def.max_velocity, def.max_structure,
                      def.collider_radius, def.turret_slots);
        return visual;
    };
    VxShipVisual* local = make("human_scout", 35.0f, 45.0f, true, 1);
    VxShipVisual* hostile = make("tuskan_avenger", 85.0f, 42.0f, false, 2);
    VxShipVisual* drone = make("drone", 135.0f, 45.0f, false, 2);
    for (VxShipVisual* visual : {local, hostile, drone}) {
        visual->set__local_ship_ref(local);
        visual->hide_target_reticle();
    }
    hostile->show_target_reticle({1.0f, 0.0f, 0.0f, 1.0f});
    hostile->flash_shield();
    hostile->set_current_velocity(hostile->get_max_velocity() * 0.7f);
    hostile->set_structure_hp(hostile->get_max_structure() * 0.1f);
    hostile->set_spark_spawn_timer(0.0f);
    hostile->set_show_server_ghost(true);
    hostile->set_server_position({2.0f * 100.0f, 2.0f * 55.0f});
    local->set_current_velocity(local->get_max_velocity() * 0.3f);
    engine::seed(4);
    frame();
    frame();
    drone->on_destroyed(0, 0);
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/entities/golden/ship_visuals.png"));
    EXPECT_TRUE(out->errors().empty());
}

}  // namespace
}  // namespace vx::shiptest
