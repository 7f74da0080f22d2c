/*
 * Exercises the small helpers through which scenarios press keys, query the world and send
 * requests. Most tests set the world up through the fixture, build a context from it and compare
 * what a helper returns with what was set up. Queries answer with a neutral value (-1, 0, false or
 * an empty string) when the ship, slot or world is absent, so a scenario can poll them before
 * anything has arrived. Requests are checked by their effect on the world or by the commands left
 * in its outbox, and server errors by who takes them first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "core/def/identities.hpp"
#include "engine/input/input.hpp"
#include "extension/e2e/scenario_phase.hpp"
#include "extension/e2e/step_helpers.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::kLocal;
using e2etest::ScenarioTest;
using vx::WorldCommand;

using StepHelpersTest = ScenarioTest;

TEST_F(StepHelpersTest, SpecialKeysAreDigitKeysHeldUntilReleased) {
    engine::Input* input = engine::Input::get_singleton();
    vx::press_special_key(0);
    EXPECT_TRUE(input->is_key_pressed(engine::KEY_1));
    frame();
    EXPECT_TRUE(input->is_key_pressed(engine::KEY_1)) << "a held key stays down across frames";
    vx::release_special_key(0);
    EXPECT_FALSE(input->is_key_pressed(engine::KEY_1));

    vx::press_special_key(8);
    EXPECT_TRUE(input->is_key_pressed(engine::KEY_9));
    vx::release_special_key(8);
    // Indices 0 to 8 map to the keys 1 to 9, so 9 is the first without a key and must press
    // nothing. The largest 32-bit value checks that adding it to a key code does not wrap round to
    // a real key.
    vx::press_special_key(9);
    vx::press_special_key(std::numeric_limits<std::uint32_t>::max());
    // Asks about every key at once, so this also fails if an earlier release in the test left its
    // key down.
    EXPECT_FALSE(input->is_anything_pressed());
}

TEST_F(StepHelpersTest, FireActionsPressWithFullStrength) {
    engine::Input* input = engine::Input::get_singleton();
    vx::press_fire_gun();
    vx::press_fire_missile();
    // Strength is read as well as the pressed state because an action can be pressed with less
    // than full strength.
    EXPECT_FLOAT_EQ(input->get_action_strength("fire_gun"), 1.0f);
    EXPECT_FLOAT_EQ(input->get_action_strength("fire_missile"), 1.0f);
    vx::release_fire_gun();
    vx::release_fire_missile();
    EXPECT_FALSE(input->is_action_pressed("fire_gun"));
    EXPECT_FALSE(input->is_action_pressed("fire_missile"));
}

TEST_F(StepHelpersTest, NearestStationPicksTheFirstOfEqualAndSkipsOverflow) {
    const auto ctx = context(0.1f);
    EXPECT_EQ(vx::world_nearest_station_id(ctx), -1) << "no local player";
    fly_local(0.0f, 0.0f);
    EXPECT_EQ(vx::world_nearest_station_id(ctx), -1) << "no stations";

    // Squared distance 1e40 overflows a 32-bit float to infinity.
    add_station(9, 1e20f, 1e20f);
    // An infinite distance must not win even when this is the sole station, so the answer is the
    // same as for no stations.
    EXPECT_EQ(vx::world_nearest_station_id(ctx), -1);
    // 30 and 40 give a squared distance of 900 + 1600 = 2500, and so do -40 and 30 below. The tie
    // is exact, and the station added first has to keep its place.
    const std::int64_t east = add_station(2, 30.0f, 40.0f);
    add_station(3, -40.0f, 30.0f);  // same distance, later in the list
    EXPECT_EQ(vx::world_nearest_station_id(ctx), east);
    const std::int64_t close = add_station(4, 1.0f, 1.0f);
    // The squared distance is now 2, so a later station does win when it is strictly nearer.
    EXPECT_EQ(vx::world_nearest_station_id(ctx), close);
    // Station ids are packed values made from an owner and a sequence number. The helper returns
    // the packed form, which is what docking expects, and not the bare 4.
    EXPECT_EQ(close, static_cast<std::int64_t>(vx::BaseId{vx::IdOwner{}, 4}.to_packed()));

    world->dock_at(close);
    EXPECT_EQ(vx::world_nearest_station_id(ctx), -1) << "docked: the local ship is not in space";
}

TEST_F(StepHelpersTest, HangarQueriesGiveNeutralValuesOutOfRange) {
    set_hangar(0, "human_scout");
    const auto ctx = context(0.1f);
    EXPECT_EQ(vx::world_hangar_ship_def_at(ctx, 0), "human_scout");
    // The basic loadout that comes with the hull fills the shield. The empty answers below
    // therefore come from the module name, which is matched by case, and not from an empty slot.
    EXPECT_FALSE(vx::world_hangar_module_at(ctx, 0, "shield").empty());
    EXPECT_EQ(vx::world_hangar_module_at(ctx, 0, "Shield"), "");
    EXPECT_EQ(vx::world_hangar_module_at(ctx, 0, "engine"), "");
    // -1 and 4 lie just outside the hangar slots on either side, and 1000 is far beyond them.
    for (const std::int64_t slot : {-1, 4, 1000}) {
        EXPECT_EQ(vx::world_hangar_ship_def_at(ctx, slot), "") << slot;
        EXPECT_EQ(vx::world_hangar_module_at(ctx, slot, "shield"), "") << slot;
        EXPECT_EQ(vx::world_hangar_gun_slot_count(ctx, slot), 0) << slot;
        EXPECT_EQ(vx::world_hangar_gun_at(ctx, slot, 0), "") << slot;
        EXPECT_EQ(vx::world_hangar_missile_bank_at(ctx, slot, 0), "") << slot;
        EXPECT_EQ(vx::world_hangar_cargo_qty(ctx, slot, "food"), 0) << slot;
    }
    // The slot is valid here and the gun index is not, so the index needs a range check of its
    // own.
    EXPECT_EQ(vx::world_hangar_gun_at(ctx, 0, 99), "");
}

TEST_F(StepHelpersTest, ShipQueriesForAnAbsentShipAreNeutral) {
    const auto ctx = context(0.1f);
    EXPECT_FALSE(vx::world_ship_exists(ctx, -1));
    EXPECT_FALSE(vx::world_ship_exists(ctx, kLocal));
    EXPECT_EQ(vx::world_local_ship_def_id(ctx), "");
    EXPECT_EQ(vx::world_ship_gun_count(ctx, 5), 0);
    EXPECT_EQ(vx::world_ship_gun_def_at(ctx, 5, 0), "");
    EXPECT_EQ(vx::world_ship_missile_def_at(ctx, 5, 0), "");
    EXPECT_EQ(vx::world_ship_shield_id(ctx, 5), "");
    EXPECT_EQ(vx::world_ship_max_energy(ctx, 5), 0.0f);
    EXPECT_EQ(vx::world_ship_special_count(ctx, 5), 0);
    EXPECT_EQ(vx::world_ship_special_cooldown_remaining(ctx, 5, 0), 0.0f);

    // A context whose world is gone answers the same way.
    vx::ScenarioContext orphan = ctx;
    // The context is copied first, so the original keeps its world. The copy's handle refers to
    // nothing, and each helper has to test it before use.
    orphan.world = engine::Handle<vx::VxWorld>();
    EXPECT_EQ(vx::world_docked_station_id(orphan), -1);
    EXPECT_FALSE(vx::world_is_docked(orphan));
    EXPECT_EQ(vx::world_nearest_station_id(orphan), -1);
    EXPECT_EQ(vx::world_take_last_server_error(orphan), "");
    vx::world_request_undock(orphan);
    vx::world_sell_hangar_ship(orphan, 0);
    // The outbox belongs to the fixture's world, which still exists. It being empty shows that
    // neither request found its way there by another route.
    EXPECT_TRUE(take_outbox().empty());
}

TEST_F(StepHelpersTest, ServerErrorIsTakenOnce) {
    // Straight from the world, without a run's latch.
    vx::ScenarioContext bare = context(0.1f);
    // With no latch in the context the helper takes the error from the world itself, and taking it
    // clears it.
    bare.server_errors = nullptr;
    server_error("CannotSellLastShip");
    EXPECT_EQ(vx::world_take_last_server_error(bare), "CannotSellLastShip");
    EXPECT_EQ(vx::world_take_last_server_error(bare), "");

    // Through the latch: an error absorbed before the step survives the
    // world's own error being taken by someone else (the docked banner).
    const auto ctx = context(0.1f);
    server_error("NotEnoughFunds");
    latch.absorb(world);
    (void)world->take_last_server_error();  // another reader's take
    // The world's own error is already gone by now, so this answer can come from nowhere but the
    // latch.
    EXPECT_EQ(vx::world_take_last_server_error(ctx), "NotEnoughFunds");
    EXPECT_EQ(vx::world_take_last_server_error(ctx), "");
    // An empty world error leaves the latch as it is; a newer one replaces it.
    server_error("First");
    latch.absorb(world);
    // The first absorb has emptied the world, so this one finds no error and must not wipe
    // "First".
    latch.absorb(world);
    server_error("Second");
    latch.absorb(world);
    EXPECT_EQ(vx::world_take_last_server_error(ctx), "Second");
}

TEST_F(StepHelpersTest, SellAndSwapGoStraightToTheOutbox) {
    const auto ctx = context(0.1f);
    vx::world_sell_hangar_ship(ctx, 1);
    vx::world_swap_to_hangar_slot(ctx, 3);
    const auto out = take_outbox();
    // Order matters as well as count, because the entries are compared by position below.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], WorldCommand{WorldCommand::SellShip{1}});
    EXPECT_EQ(out[1], WorldCommand{WorldCommand::SwapSlot{3}});
}

TEST_F(StepHelpersTest, DockAndUndockMoveTheLocalShip) {
    const std::int64_t station = add_station(1, 10.0f, 0.0f);
    fly_local();
    const auto ctx = context(0.1f);
    vx::world_dock_at(ctx, station);
    EXPECT_TRUE(vx::world_is_docked(ctx));
    EXPECT_EQ(vx::world_docked_station_id(ctx), station);
    EXPECT_FALSE(vx::world_ship_exists(ctx, kLocal));
    // The undock builds the new ship from the hangar, so the slot needs a hull before the request
    // is made.
    set_hangar(0, "human_scout");
    // The effect is immediate: the player is back in space without any answer from the server. The
    // fixture's `undo_undock` plays the case where that answer does not come.
    vx::world_request_undock(ctx);
    EXPECT_FALSE(vx::world_is_docked(ctx));
    EXPECT_TRUE(vx::world_ship_exists(ctx, kLocal));
    EXPECT_EQ(vx::world_local_ship_def_id(ctx), "human_scout");
}

// The gate opens only for a known local player (1 or more) who is docked
// or has a ship in the zone state.
TEST_F(StepHelpersTest, ReadyGateNeedsAKnownPlayerDockedOrFlying) {
    EXPECT_FALSE(vx::ready_gate_open(context(0.1f))) << "no local player";
    world->set_local_player(0);
    // A ship with id 0 really exists at this point, so it is the id alone that keeps the gate
    // shut.
    world->spawn_ship(0, "ZERO", 1, "human_scout", vx::ShipKind::Local, 0.0f, 0.0f, 0.0f, std::nullopt, std::nullopt);
    EXPECT_FALSE(vx::ready_gate_open(context(0.1f))) << "id 0 with a ship";
    world->set_local_player(kLocal);
    // Setting the local player does not create a ship. The gate has to wait for the ship itself,
    // which `fly_local` adds next.
    EXPECT_FALSE(vx::ready_gate_open(context(0.1f))) << "flying, ship not yet in the zone state";
    fly_local();
    EXPECT_TRUE(vx::ready_gate_open(context(0.1f))) << "flying with a ship";
    remove(kLocal);
    // The gate is not a latch: having been open once does not keep it open after the ship is gone.
    EXPECT_FALSE(vx::ready_gate_open(context(0.1f))) << "ship destroyed";
    dock_local();
    EXPECT_TRUE(vx::ready_gate_open(context(0.1f))) << "docked without a ship";
}

}  // namespace
