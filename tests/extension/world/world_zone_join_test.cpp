// A zone join run headless on the game project: the zone description with
// its stations, the snapshot, remote ships reported at 20 Hz, and the local
// player holding the trigger for three seconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "engine/input/input.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ClientMsg;
using vx::VxWorld;
using worldtest::WorldTest;

// Must differ from the ids in kRemotes, or the count of four ships after the snapshot would not
// hold.
constexpr std::uint64_t kLocal = 100001;
constexpr std::uint64_t kRemotes[] = {100002, 100003, 100004};

// Puts a World on the mounted game project, with the bridge and clock already in place, and gives
// the test a formula for remote flight that can be run backwards.
class ZoneJoinTest : public WorldTest {
  protected:
    // The base fixture is set up first because the helpers belong to it. World is added last, once
    // the project, bridge and clock exist; the test then asserts that World holds this same clock.
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        add_wired_game_bridge();
        clock = add_autoload<vx::VxClockSync>("ClockSync");
        world = add_autoload<VxWorld>("World");
    }
    // Where remote ship `i` is at server time `t` (ms): flying along x.
    static float remote_x(std::size_t i, std::uint64_t t) {
        // Ships start 300 units apart and move 0.1 units per ms, which matches the speed of 100
        // passed to update_position. Ship 1 at 2000 ms is at 1000 + 300 + 200 = 1500.
        return 1000.0f + 300.0f * static_cast<float>(i) + 0.1f * static_cast<float>(t);
    }
    vx::VxClockSync* clock = nullptr;
    VxWorld* world = nullptr;
};

TEST_F(ZoneJoinTest, JoinFlyAndShoot) {
    // Checked first because the timing results below mean little if World's controls follow some
    // other clock.
    ASSERT_EQ(world->local_control.clock.get(), clock);
    clock->record_sample(0, 0);

    world->clear();
    vx::ServerMsg::ZoneInfo info;
    info.width = 6000.0f;
    info.height = 6000.0f;
    world->apply_zone_info(info);
    world->spawn_zone_object(1 << 20, "Alpha", "Starbase", 2000, 2000, 2, "", 1);
    world->spawn_zone_object(2 << 20, "Home", "TeamBase", 4000, 4000, 3, "", 2);
    world->spawn_zone_object(3 << 20, "Rock", "Planet", 3000, 1000, 1, "", 0);
    // The id is assigned before the snapshot, so World can tell which of the ships in it is the
    // player's.
    world->on_local_player_assigned(kLocal, 0);

    vx::WorldState zone;
    const auto scout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    // The player's ship also travels as Remote in the snapshot; the assigned id makes it local, as
    // the get_is_local check below confirms.
    zone.ships.emplace_back(kLocal, vx::ShipKind::Remote, "me", 1, scout, 2500.0f, 2500.0f, world->registry);
    for (std::size_t i = 0; i < std::size(kRemotes); ++i) {
        zone.ships.emplace_back(kRemotes[i], vx::ShipKind::Remote, "them", 2, scout, remote_x(i, 0), 3500.0f,
                                world->registry);
    }
    world->apply_snapshot(vx::WorldSnapshot::serialize(zone));
    ASSERT_EQ(world->ship_count(), 4);

    engine::Input::get_singleton()->action_press("fire_gun");
    std::uint64_t server_ms = 0;
    for (int f = 0; f < 180; ++f) {
        // 180 frames are 3 s, so every third frame gives 60 reports, 50 ms apart.
        if (f % 3 == 0) {
            // Position and time stamp come from the same reading. If they differed, the drawing
            // delay worked out at the end would be off by that difference.
            server_ms = world->simulation_time_ms();
            for (std::size_t i = 0; i < std::size(kRemotes); ++i) {
                world->update_position(static_cast<std::int64_t>(kRemotes[i]), remote_x(i, server_ms), 3500.0f, 0.0f,
                                       100.0f, 0, static_cast<std::int64_t>(server_ms), "U");
            }
        }
        frame();
    }
    engine::Input::get_singleton()->action_release("fire_gun");

    // Every visual comes from the game project's scenes.
    for (const auto& [id, handle] : world->ship_nodes.nodes) {
        // Stops the test on a dead handle before the next line dereferences it.
        ASSERT_NE(handle.get(), nullptr) << id;
        EXPECT_NE(handle->scene_instance(), nullptr) << id;
    }
    EXPECT_TRUE(world->ship_nodes.find(static_cast<std::int64_t>(kLocal))->get_is_local());
    ASSERT_NE(world->station_spawner.find(1 << 20), nullptr);
    EXPECT_NE(world->station_spawner.find(1 << 20)->scene_instance(), nullptr);
    EXPECT_NE(world->station_spawner.find(2 << 20), nullptr);

    // Each local shot is reported once, and its echo creates nothing.
    std::vector<ClientMsg::GunFired> fired;
    std::size_t positions = 0;
    for (ClientMsg& message : sent()) {
        // The variant is probed without throwing, so other kinds of message in the outgoing stream
        // are passed over.
        if (auto* shot = std::get_if<ClientMsg::GunFired>(&message.value)) fired.push_back(*shot);
        if (std::holds_alternative<ClientMsg::Position>(message.value)) ++positions;
    }
    // At least two shots are needed for the check on repeated ids to prove anything.
    ASSERT_GT(fired.size(), 1u);
    EXPECT_NEAR(static_cast<double>(positions), 60.0, 2.0);  // every 50 ms for 3 s
    std::set<std::uint64_t> ids;
    for (const auto& shot : fired) {
        EXPECT_EQ(shot.player_id, kLocal);
        // insert().second is false when the id is already in the set, which would mean that one
        // shot was sent twice.
        EXPECT_TRUE(ids.insert(shot.fire_id.to_packed()).second) << "reported twice";
    }
    // Taken after the firing has ended, so any growth from here on comes from the echoes alone.
    const std::size_t before = world->world.projectiles.size();
    for (const auto& shot : fired) {
        // Plays the server's part by sending each shot back under the packed id it was reported
        // with. That id ties the echo to the projectile the client made when it fired.
        world->add_projectile(static_cast<std::int64_t>(shot.fire_id.to_packed()), 1, static_cast<std::int64_t>(kLocal),
                              shot.x, shot.y, shot.velocity, shot.rotation, shot.gun_type, 0, false, shot.is_turret);
    }
    EXPECT_EQ(world->world.projectiles.size(), before);
    // No shot may still be waiting for its echo. A leftover id would mean that an echo was not
    // matched to its shot.
    EXPECT_TRUE(world->local_player.own_shots.empty());

    // Remote ships are drawn where they were 200 ms ago.
    const std::uint64_t now = world->world.time_ms;
    for (std::size_t i = 0; i < std::size(kRemotes); ++i) {
        const auto* visual = world->ship_nodes.find(static_cast<std::int64_t>(kRemotes[i]));
        ASSERT_NE(visual, nullptr);
        // Solves remote_x for time. If ship 0 is drawn at x = 1280, it shows the moment (1280 -
        // 1000) / 0.1 = 2800 ms; with the world at 3000 ms that is 200 ms behind.
        const float shown_ms = (visual->get_server_position().x - remote_x(i, 0)) / 0.1f;
        EXPECT_NEAR(static_cast<float>(now) - shown_ms, 200.0f, 17.0f) << i;  // within one frame
    }
    for (const std::string& error : out->errors()) ADD_FAILURE() << error;
}

}  // namespace
