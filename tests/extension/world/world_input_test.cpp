/*
 * Checks how the player's input turns into a ShipInput, and how reports from the world travel out
 * as client messages. The input tests press actions or keys on the engine's input singleton, then
 * call sample_ship_input, which reads them together with the world's local_control. Some of that
 * state is used up by a sample, so the order and number of samples matter. The report test gives
 * the bridge one end of a channel and decodes the frames that arrive at the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/protocol/client_msg.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_map.hpp"
#include "engine/object/ref.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ShipInput;
using vx::VxWorld;
using worldtest::WorldTest;

// SetUp registers just these names, so an action that a test presses has to be listed here.
const char* const kActions[] = {"steer_left", "steer_right",  "accelerate", "deaccelerate",   "afterburners",
                                "fire_gun",   "fire_missile", "next_target", "previous_target"};

class InputTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (const char* action : kActions) engine::InputMap::get_singleton()->add_action(action);
        world = add_autoload<VxWorld>("World");
    }
    void TearDown() override {
        // The input map is a singleton that outlives the test, so the actions added in SetUp are
        // removed before the next test adds them again.
        engine::InputMap::get_singleton()->clear();
        WorldTest::TearDown();
    }
    static void hold(std::initializer_list<const char*> actions) {
        // The reset makes the given list the complete set of held actions, with nothing left over
        // from an earlier call.
        engine::Input::get_singleton()->reset();
        for (const char* action : actions) engine::Input::get_singleton()->action_press(action);
    }
    // Sends a key event through the engine's input parsing. The digit keys are not among the
    // registered actions, so they can't be pressed by action name.
    static void key(engine::Key key, bool pressed) {
        auto event = engine::make_ref<engine::InputEventKey>();
        event->set_keycode(key);
        event->set_pressed(pressed);
        engine::Input::get_singleton()->parse_input_event(event);
    }
    VxWorld* world = nullptr;
};

TEST_F(InputTest, HeldActionsBecomeTurnThrustAndFire) {
    struct Row {
        std::vector<const char*> held;
        float turn;
        float thrust;
        bool afterburner;
        bool fire_gun;
    };
    // Opposite steering cancels to 0, while accelerate beats deaccelerate. Afterburners alone give
    // full thrust, but with deaccelerate held the thrust stays at -1 and only the afterburner flag
    // is added.
    const Row rows[] = {
        {{}, 0.0f, 0.0f, false, false},
        {{"steer_left"}, -1.0f, 0.0f, false, false},
        {{"steer_left", "steer_right"}, 0.0f, 0.0f, false, false},
        {{"accelerate", "deaccelerate"}, 0.0f, 1.0f, false, false},
        {{"deaccelerate"}, 0.0f, -1.0f, false, false},
        {{"afterburners"}, 0.0f, 1.0f, true, false},
        {{"deaccelerate", "afterburners"}, 0.0f, -1.0f, true, false},
        {{"fire_gun", "steer_right"}, 1.0f, 0.0f, false, true},
    };
    for (const Row& row : rows) {
        // Without this reset, actions held for one row would leak into the next.
        engine::Input::get_singleton()->reset();
        for (const char* action : row.held) engine::Input::get_singleton()->action_press(action);
        const ShipInput input = VxWorld::sample_ship_input(world->local_control);
        EXPECT_EQ(input.turn, row.turn);
        EXPECT_EQ(input.thrust, row.thrust);
        EXPECT_EQ(input.afterburner, row.afterburner);
        EXPECT_EQ(input.fire_gun, row.fire_gun);
    }
    hold({"accelerate", "steer_left", "afterburners"});
    EXPECT_EQ(VxWorld::input_keys_text(true), "SULA");
    // The argument only decides the leading S; the three held actions give ULA either way.
    EXPECT_EQ(VxWorld::input_keys_text(false), "ULA");
}

TEST_F(InputTest, DigitKeysFireTheirSpecialOncePerPress) {
    key(engine::Key::KEY_2, true);
    key(engine::Key::KEY_5, true);
    auto first = VxWorld::sample_ship_input(world->local_control);
    // A special's index is the digit less one, so key 2 gives 1 and key 5 gives 4. One sample
    // reports one special, and key 5 waits for the next sample.
    EXPECT_EQ(first.special, std::optional<std::uint32_t>(1));
    auto second = VxWorld::sample_ship_input(world->local_control);  // key 5 was not checked before
    EXPECT_EQ(second.special, std::optional<std::uint32_t>(4));
    auto third = VxWorld::sample_ship_input(world->local_control);
    // Both keys are still down, but each press has already fired.
    EXPECT_FALSE(third.special.has_value());
    key(engine::Key::KEY_2, false);
    // Key 2 is sampled while up before it goes down again, so the next press counts as new. Key 5
    // stays held throughout and doesn't fire a second time.
    EXPECT_FALSE(VxWorld::sample_ship_input(world->local_control).special.has_value());
    key(engine::Key::KEY_2, true);
    EXPECT_EQ(VxWorld::sample_ship_input(world->local_control).special, std::optional<std::uint32_t>(1));
}

TEST_F(InputTest, PendingTargetAndMouseHeadingAreOneShot) {
    world->local_control.pending_target = 5000000000LL;
    world->local_control.mouse_heading = 1.25f;
    auto input = VxWorld::sample_ship_input(world->local_control);
    // The request has 32 bits, so the 64-bit id is reduced modulo 2^32: 5000000000 - 4294967296 =
    // 705032704.
    EXPECT_EQ(input.target_request, std::optional<std::uint32_t>(705032704u));
    EXPECT_EQ(input.aim, std::optional<float>(1.25f));
    // Taking the sample clears both values, with -1 standing for no pending target. The second
    // sample therefore carries neither.
    EXPECT_EQ(world->local_control.pending_target, -1);
    EXPECT_FALSE(world->local_control.mouse_heading.has_value());
    input = VxWorld::sample_ship_input(world->local_control);
    EXPECT_FALSE(input.target_request.has_value());
    EXPECT_FALSE(input.aim.has_value());
}

TEST_F(InputTest, OnlyAliveDronesOfTheLocalPlayerAreReported) {
    const auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    auto add = [&](std::uint64_t id, std::uint64_t owner, float structure) {
        // The id doubles as the x position, which lets the checks below tell from x which drones
        // were picked.
        vx::Ship ship(id, vx::ShipKind::Ai, "d", 1, loadout, static_cast<float>(id), 0.0f, world->registry);
        ship.controller.value = vx::ShipController::Drone{owner};
        ship.structure = structure;
        world->world.ships.push_back(ship);
    };
    // Player 7 owns 11, 13 and 14, but 13 has no structure left, and 12 belongs to player 8. That
    // leaves 11 and 14, in the order of the ship list.
    add(11, 7, 10.0f);
    add(12, 8, 10.0f);
    add(13, 7, 0.0f);
    add(14, 7, 10.0f);
    const auto drones = VxWorld::collect_own_drone_states(world->world.ships, 7);
    ASSERT_EQ(drones.size(), 2u);
    EXPECT_EQ(drones[0].x, 11.0f);
    EXPECT_EQ(drones[1].x, 14.0f);
}

TEST_F(InputTest, ReportsGoThroughTheGameBridgeNormalised) {
    world->report_hit(vx::FireId{}, vx::CombatId{});  // no bridge: nothing, silently
    auto* bridge = add_autoload<vx::VxGameBridge>("GameBridge");
    world->game_bridge = engine::Handle<vx::VxGameBridge>(bridge);
    // The bridge takes over the sending end, and the test keeps the receiving end to see what was
    // sent.
    auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
    bridge->set_sender(std::move(tx));

    // The three parts occupy separate bits, so the packed value is 3 + 20 + 7340032 = 7340055.
    world->report_hit(vx::FireId::from_packed(3 | (5 << 2) | (7 << 20)),
                      vx::CombatId{vx::CombatId::Ai{42}});
    world->report_special_used(vx::CombatId{vx::CombatId::Player{9}}, "flare", vx::FireId{}, 1, 2, 3, 4);
    world->report_position(100001, "SU", "C", 1, 2, 3, 4, 777, {{5, 6, 7, 8}});
    std::vector<vx::ClientMsg> sent;
    for (const auto& frame : rx.drain()) {
        auto decoded = vx::ClientMsg::deserialize(frame.bytes());
        // A frame that fails to decode has to end the test here, before its value is read.
        ASSERT_TRUE(decoded.ok());
        sent.push_back(std::move(decoded.value()));
    }
    // Exactly three messages arrive, so the hit reported before the bridge existed was dropped and
    // not kept for later.
    ASSERT_EQ(sent.size(), 3u);
    const auto* hit = std::get_if<vx::ClientMsg::ProjectileHit>(&sent[0].value);
    // get_if returns null when the message is of another type, so this also checks that messages
    // arrive in call order.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->target, (vx::CombatId{vx::CombatId::Ai{42}}));
    const auto* special = std::get_if<vx::ClientMsg::SpecialActivation>(&sent[1].value);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->shooter, (vx::CombatId{vx::CombatId::Player{9}}));
    const auto* position = std::get_if<vx::ClientMsg::Position>(&sent[2].value);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->keys, "SU");
    EXPECT_EQ(position->timestamp, 777u);
    ASSERT_EQ(position->drones.size(), 1u);
    EXPECT_TRUE(out->warnings().empty());
}

}  // namespace
