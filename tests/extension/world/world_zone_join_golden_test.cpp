// The picture of a zone just joined: a starbase and a planet from the zone
// description, the local ship with its undock bubble firing, remote ships
// of two other teams with their reticles and a remote missile in flight.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/def/loadout.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "engine/input/input.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/variant/transform2d.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/support/render/golden.hpp"

namespace {

using vx::VxWorld;
using worldtest::WorldTest;

// World is told this id before the snapshot arrives, so the ship with the same id becomes the
// player's own.
constexpr std::uint64_t kLocal = 100001;

class ZoneJoinGoldenTest : public WorldTest {};

TEST_F(ZoneJoinGoldenTest, AZoneJustJoined) {
    mount_game();
    // A fixed seed repeats the engine's random draws from run to run, which a pixel comparison
    // needs.
    engine::seed(1);
    // With the half scale below, 320 by 180 pixels show 640 by 360 world units. The ship at (560,
    // 250) therefore lands on pixel (280, 125), inside the picture.
    root()->set_size({320.0f, 180.0f});
    // Half scale, as a camera zoomed out over the zone's corner.
    root()->set_canvas_transform(engine::Transform2D({0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}));
    add_wired_game_bridge();
    auto* clock = add_autoload<vx::VxClockSync>("ClockSync");
    clock->record_sample(0, 0);
    VxWorld* world = add_autoload<VxWorld>("World");

    world->clear();
    vx::ServerMsg::ZoneInfo info;
    info.width = 5000.0f;
    info.height = 5000.0f;
    world->apply_zone_info(info);
    world->spawn_zone_object(1 << 20, "Vega", "Starbase", 470.0f, 110.0f, 2, "", 1);
    world->spawn_zone_object(2 << 20, "Rock", "Planet", 90.0f, 290.0f, 1, "", 0);
    world->on_local_player_assigned(kLocal, 0);

    vx::WorldState zone;
    const auto scout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    const auto hornet = vx::ShipLoadout::basic_for_ship(world->registry, "human_hornet");
    zone.ships.emplace_back(kLocal, vx::ShipKind::Remote, "me", 1, scout, 160.0f, 180.0f, world->registry);
    // Five seconds outlast the 24 frames run here, about 0.4 s, so the bubble is still up in the
    // picture.
    zone.ships.back().invuln_timer = 5.0f;
    zone.ships.emplace_back(100002, vx::ShipKind::Remote, "red", 2, hornet, 420.0f, 280.0f, world->registry);
    zone.ships.emplace_back(100003, vx::ShipKind::Remote, "violet", 3, scout, 560.0f, 250.0f, world->registry);
    world->apply_snapshot(vx::WorldSnapshot::serialize(zone));

    engine::Input::get_singleton()->action_press("fire_gun");
    for (int f = 0; f < 24; ++f) {
        // Every third frame at 60 per second is one report per 50 ms. The last comes at frame 21,
        // close enough to the picture to keep both remote ships current.
        if (f % 3 == 0) {
            const auto now = static_cast<std::int64_t>(world->simulation_time_ms());
            world->update_position(100002, 420.0f, 280.0f, 3.1f, 0.0f, 0, now, "");
            world->update_position(100003, 560.0f, 250.0f, 2.5f, 0.0f, 0, now, "");
        }
        // Added halfway, the missile gets frames 12 to 23, about 0.2 s, to be seen in flight. The
        // packed id is 40 * 1048576 + 3 + 8 = 41943051.
        if (f == 12) world->add_projectile((std::int64_t{40} << 20) | 3 | (std::int64_t{2} << 2), 1, 100002, 400.0f, 275.0f, 150.0f, 3.1f,
                                           "seek1", static_cast<std::int64_t>(kLocal), true, false);
        frame();
    }
    engine::Input::get_singleton()->action_release("fire_gun");
    // An engine error fails the test even when the picture matches.
    for (const std::string& error : out->errors()) ADD_FAILURE() << error;
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/world/golden/zone_join.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

}  // namespace
