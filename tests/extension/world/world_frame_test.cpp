/*
 * Runs the world's frame step and its handling of simulation events, then checks the messages sent
 * to the server and the visuals made or removed. Tests advance time through the engine's manual
 * clock or through an explicit step, so results do not depend on real time. Reading the sent
 * messages also empties the queue, so each check sees only what came after the previous read.
 * Several tests rely on this to show that an event sent nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "core/state/tick_event.hpp"
#include "core/util/abort.hpp"
#include "engine/input/input.hpp"
#include "engine/os/time.hpp"
#include "engine/gui/line_edit.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ClientMsg;
using vx::CombatId;
using vx::TickEvent;
using vx::VxWorld;
using worldtest::WorldTest;

constexpr std::int64_t kLocal = 100001;

class FrameTest : public WorldTest {
  protected:
    // The bridge is put in place before the world is added, and the tests read the world's
    // outgoing messages through it.
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        add_wired_game_bridge();
        world = add_autoload<VxWorld>("World");
    }
    // Kept out of SetUp because some tests need a world without a local ship.
    void fly_local() {
        world->set_local_player(kLocal);
        world->add_ship(kLocal, "me", 1000, 1000, 1, "human_scout", 0);
    }
    // Takes all waiting messages and keeps those of one kind. The others are lost, so two kinds
    // from the same event cannot be read by two calls.
    template <class M>
    std::vector<M> sent_of() {
        std::vector<M> found;
        for (ClientMsg& message : sent()) {
            if (auto* m = std::get_if<M>(&message.value)) found.push_back(*m);
        }
        return found;
    }
    VxWorld* world = nullptr;
};

// The timer gives up 0.05 per report instead of going back to zero: 0.02 three times makes 0.06,
// one report leaves 0.01. Steps of 0.1 then add more than one report takes away, so 0.01 + 0.1 -
// 0.05 = 0.06, then 0.11 and 0.16, still with one report a frame.
TEST_F(FrameTest, PositionReportsEveryFiftyMilliseconds) {
    fly_local();
    struct Step {
        float dt;
        std::size_t reports;
        float left;
    };
    const Step steps[] = {
        {0.02f, 0, 0.02f}, {0.02f, 0, 0.04f}, {0.02f, 1, 0.01f},  // the third frame reports
        {0.1f, 1, 0.06f},  {0.1f, 1, 0.11f},  {0.1f, 1, 0.16f},   // one report a frame; the rest grows
    };
    for (const Step& step : steps) {
        world->sync_simulation_frame(step.dt);
        const auto reports = sent_of<ClientMsg::Position>();
        EXPECT_EQ(reports.size(), step.reports) << step.left;
        EXPECT_NEAR(world->local_player.send_timer, step.left, 1e-4f);
        for (const auto& report : reports) {
            EXPECT_EQ(report.player_id, static_cast<std::uint64_t>(kLocal));
            EXPECT_EQ(report.keys, "S");  // shield up, nothing held
        }
    }
}

TEST_F(FrameTest, WithoutAutoloadsTimeIsEngineTimeAndNothingIsSent) {
    // The bridge is freed before the second world is added, so that world finds none. It must
    // still tick, without errors.
    root()->get_node_or_null(engine::NodePath("GameBridge"))->free();
    auto* lone = add_autoload<VxWorld>("World2");
    lone->set_local_player(kLocal);
    lone->add_ship(kLocal, "me", 1000, 1000, 1, "human_scout", 0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(lone->world.tick_count, 0u);
    lone->sync_simulation_frame(1.0f / 60.0f);
    // Set to the engine's milliseconds, then advanced by the tick's 16 ms.
    EXPECT_EQ(lone->world.time_ms, engine::Time::get_singleton()->get_ticks_msec() + 16);
    EXPECT_TRUE(lone->game_bridge.is_null());
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(FrameTest, ClockOffsetIsAddedWithWrapAround) {
    auto* clock = add_autoload<vx::VxClockSync>("ClockSync");
    // The world was added in SetUp, before this clock existed, so its handle is set by hand.
    world->local_control.clock = engine::Handle<vx::VxClockSync>(clock);
    engine::Time::get_singleton()->advance_manual_clock(2'000'000);  // 2000 ms
    clock->record_sample(2000, 2000 + 500);                        // the server is 500 ms ahead
    EXPECT_EQ(world->simulation_time_ms(), 2000u + static_cast<std::uint64_t>(clock->median_offset()));
    // Two low samples outnumber the first, so the median moves to their side. An offset of -2000
    // cast to unsigned is 2^64 - 2000, and adding 2000 wraps round to 0.
    clock->record_sample(2000, 0);
    clock->record_sample(2000, 0);  // now far behind: the sum wraps like the unsigned clock
    EXPECT_EQ(world->simulation_time_ms(), 2000u + static_cast<std::uint64_t>(clock->median_offset()));
}

TEST_F(FrameTest, GhostsToggleEvenWhileAControlHasTheFocus) {
    world->add_ship(200001, "a", 10, 10, 1, "human_scout", 0);
    auto* field = engine::make_object<engine::LineEdit>();
    root()->add_child(field);
    // A focused text field could take keyboard input for itself; the toggle must work all the
    // same.
    field->grab_focus();
    engine::Input::get_singleton()->action_press("debug_server_pos");
    frame();
    EXPECT_TRUE(world->show_server_positions);
    EXPECT_TRUE(world->show_server_positions_copy);
    EXPECT_TRUE(world->ship_nodes.find(200001)->get_show_server_ghost());
    frame();  // held, not pressed again
    EXPECT_TRUE(world->show_server_positions);
    engine::Input::get_singleton()->action_release("debug_server_pos");
    // Released and pressed again with no frame between, which must still count as a new press and
    // switch the ghosts off.
    engine::Input::get_singleton()->action_press("debug_server_pos");
    frame();
    EXPECT_FALSE(world->ship_nodes.find(200001)->get_show_server_ghost());
}

TEST_F(FrameTest, RemoteShipsAreDrawnTwoHundredMillisecondsBehind) {
    world->add_ship(200001, "a", 0, 0, 1, "human_scout", 0);
    world->add_ship(200002, "b", 321, 123, 1, "human_scout", 0);  // no samples: drawn where simulated
    // One sample every 50 ms, with x equal to its time, so a position can be read directly as a
    // moment.
    for (std::uint64_t t = 0; t <= 1000; t += 50) {
        world->update_position(200001, static_cast<float>(t), 0, 0, 1000, 0, static_cast<std::int64_t>(t), "");
    }
    engine::Time::get_singleton()->advance_manual_clock(1'000'000);
    world->sync_simulation_frame(1.0f / 60.0f);
    // Samples run x = t; the ship shows where it was 200 ms ago.
    const auto shown_at = static_cast<float>(world->world.time_ms - 200);
    // The moment shown must lie before the last sample at 1000, or the ship would be drawn beyond
    // its samples. With a world time of 1016, for example, it is shown at x = 816.
    ASSERT_LT(shown_at, 1000.0f);
    EXPECT_NEAR(world->ship_nodes.find(200001)->get_server_position().x, shown_at, 1.0f);
    EXPECT_NEAR(world->ship_nodes.find(200002)->get_server_position().x, world->ship_x(200002), 1e-3f);
}

TEST_F(FrameTest, OwnShotsAndHitsAreReportedOnceWithTheLocalId) {
    fly_local();
    // The drone belongs to the local player, which is why its shot counts as the player's own and
    // is reported.
    world->add_ai_ship(7, "drone", 1000, 1000, 1, "drone", 0, kLocal);
    const vx::FireId shot = vx::FireId::from_packed((std::uint64_t{9} << 20) | 3);
    world->handle_tick_event({TickEvent::GunFired{shot, CombatId{CombatId::Ai{7}}, "laser", 1, 2, 300, 0, false}}, 55);
    const auto fired = sent_of<ClientMsg::GunFired>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].player_id, static_cast<std::uint64_t>(kLocal));  // a drone's shot carries the local id
    EXPECT_EQ(fired[0].timestamp, 55u);
    EXPECT_TRUE(world->local_player.own_shots.contains(shot.to_packed()));
    ASSERT_NE(world->projectile_nodes.find(shot.to_packed()), nullptr);

    // A hit of someone else's shot on the local ship is reported too; the
    // shot's visual goes.
    const vx::FireId other = vx::FireId::from_packed(std::uint64_t{10} << 20);
    world->handle_tick_event({TickEvent::GunFired{other, CombatId{CombatId::Player{200001}}, "laser", 1, 2, 3, 0, false}}, 56);
    // The shooter comes before the target in this event. The local player is only the target here,
    // and that is enough for a report.
    world->handle_tick_event({TickEvent::GunHit{other, CombatId{CombatId::Player{kLocal}},
                                                CombatId{CombatId::Player{200001}}, 0, 0, true}},
                             57);
    const auto hits = sent_of<ClientMsg::ProjectileHit>();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, (CombatId{CombatId::Player{kLocal}}));
    EXPECT_EQ(world->projectile_nodes.find(other.to_packed()), nullptr);
    EXPECT_GT(world->ship_nodes.find(kLocal)->shield_flash_timer(), 0.0f);

    // Neither shooter nor target local: nothing sent.
    world->handle_tick_event({TickEvent::GunHit{other, CombatId{CombatId::Player{5}}, CombatId{CombatId::Player{6}}, 0, 0, false}}, 58);
    EXPECT_TRUE(sent().empty());
}

TEST_F(FrameTest, SpecialEventsMakeTheirVisualsAndMineTeams) {
    fly_local();
    const vx::FireId mine = vx::FireId::from_packed(std::uint64_t{11} << 20);
    world->handle_tick_event({TickEvent::SpecialUsed{mine, CombatId{CombatId::Player{kLocal}}, "mine1", 1, 2, 0, 0}}, 60);
    ASSERT_NE(world->projectile_nodes.find(mine.to_packed()), nullptr);
    const auto specials = sent_of<ClientMsg::SpecialActivation>();
    ASSERT_EQ(specials.size(), 1u);
    EXPECT_EQ(specials[0].special_type, "mine1");
    const vx::FireId pulse = vx::FireId::from_packed(std::uint64_t{12} << 20);
    // Another player's special gets a visual but is not reported, since its owner is not the local
    // player.
    world->handle_tick_event({TickEvent::SpecialUsed{pulse, CombatId{CombatId::Player{200001}}, "pulsar1", 1, 2, 0, 0}}, 61);
    ASSERT_NE(world->projectile_nodes.find(pulse.to_packed()), nullptr);
    EXPECT_TRUE(sent().empty());
    // A special the registry lacks aborts.
    EXPECT_THROW(world->handle_tick_event({TickEvent::SpecialUsed{pulse, CombatId{}, "bogus", 0, 0, 0, 0}}, 62),
                 vx::CoreAbort);
}

TEST_F(FrameTest, TheLocalPlayersMineHitIsReportedAfterTheMineIsGone) {
    fly_local();
    world->add_ship(200001, "enemy", 3000, 3000, 2, "human_scout", 0);
    // The mine goes straight into the simulation, on the same spot as an enemy of another team, so
    // it can go off without any flight.
    vx::Projectile mine;
    mine.id = vx::FireId::from_packed((std::uint64_t{21} << 20) | 3);
    mine.def_id = "mine1";
    mine.owner = CombatId{CombatId::Player{kLocal}};
    mine.team = 1;
    mine.x = 3000;
    mine.y = 3000;
    mine.lifetime = 5;
    mine.radius = 12;
    mine.damage = {10, 10, 10, 10};
    mine.behavior.value = vx::ProjectileBehavior::Mine{false, 0.0f};
    world->world.projectiles.push_back(mine);
    // Empties the queue, so that the messages read later come from the frames below.
    sent();
    // Stops as soon as the mine is gone and gives it three frames at most.
    for (int i = 0; i < 3 && world->world.projectiles.size() == 1; ++i) world->sync_simulation_frame(1.0f / 60.0f);
    ASSERT_TRUE(world->world.projectiles.empty()) << "the mine did not go off";
    const auto hits = sent_of<ClientMsg::ProjectileHit>();
    ASSERT_EQ(hits.size(), 1u);
    // The projectile no longer exists at this point, so the report must carry its id without
    // looking it up in the world.
    EXPECT_EQ(hits[0].fire_id, mine.id);
    EXPECT_EQ(hits[0].target, (CombatId{CombatId::Player{200001}}));
}

}  // namespace
