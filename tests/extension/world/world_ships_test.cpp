/*
 * Checks that VxWorld keeps its ship list, position buffers, player entries, host lines and visual
 * nodes in step while ships arrive, move, dock, die and leave. The local player's id steers much
 * of this: it decides a ship's kind, which ships have a position buffer and whether a position
 * message moves the ship, so many tests set it before adding ships. Most tests call the methods
 * directly and read the inner state, and the last two go through the names registered with the
 * engine. Host lines are handed out once, so reading them also empties the queue for the next
 * check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/util/abort.hpp"
#include "engine/object/class_db.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::ShipKind;
using vx::VxWorld;
using worldtest::WorldTest;

// Lies above 100000, where the kind table below counts an id as a player's and not as an AI's.
constexpr std::int64_t kLocal = 100001;
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

class ShipsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        world = add_autoload<VxWorld>("World");
    }
    // Gives a reference into the world's own list, so a test that compares before and after has to
    // copy it first. A missing id is recorded as a failure and yields an empty ship, which lets
    // the test go on without following a null pointer.
    const vx::Ship& ship(std::int64_t id) const {
        const vx::Ship* found = world->world.ship_by_id(static_cast<std::uint64_t>(id));
        EXPECT_NE(found, nullptr) << id;
        static const vx::Ship none;
        return found ? *found : none;
    }
    // Takes the lines out of the world, so each call returns just those added since the last one.
    // The sender is checked here for every line.
    std::vector<std::string> host_texts() {
        std::vector<std::string> texts;
        for (const vx::HostLine& line : world->take_host_lines()) {
            EXPECT_EQ(line.sender, "HOST");
            texts.push_back(line.text);
        }
        return texts;
    }
    bool has_buffer(std::int64_t id) const {
        return world->world.position_buffers.contains(static_cast<std::uint64_t>(id));
    }
    VxWorld* world = nullptr;
};

TEST_F(ShipsTest, KindRuleAndRetaggingOnceTheLocalIdIsKnown) {
    struct Row {
        std::int64_t id;
        ShipKind before;
        ShipKind after;  // after set_local_player(500)
    };
    // The kind follows from the id: 500 and 99999 are taken as AI, while 100000 and 0 are not.
    // Once 500 is named as the local player that ship alone changes, which shows that retagging
    // leaves the others as they were.
    const Row rows[] = {
        {500, ShipKind::Ai, ShipKind::Local},
        {99999, ShipKind::Ai, ShipKind::Ai},
        {100000, ShipKind::Remote, ShipKind::Remote},
        {0, ShipKind::Remote, ShipKind::Remote},
        {kLocal, ShipKind::Remote, ShipKind::Remote},
    };
    for (const Row& row : rows) world->add_ship(row.id, "p", 10.0f, 10.0f, 1, "human_scout", 0.0f);
    // Added as an AI ship outright, to show that the retagging below leaves it alone too.
    world->add_ai_ship(600, "bot", 0.0f, 0.0f, 2, "human_scout", 0.0f, 0);
    for (const Row& row : rows) EXPECT_EQ(ship(row.id).kind, row.before) << row.id;

    world->set_local_player(500);
    for (const Row& row : rows) EXPECT_EQ(ship(row.id).kind, row.after) << row.id;
    EXPECT_EQ(ship(600).kind, ShipKind::Ai);
    // The id is held in the simulation's config and in the local player's state, and both have to
    // be set by the one call.
    EXPECT_EQ(world->sim_config.local_player, std::optional<std::uint64_t>(500));
    EXPECT_EQ(world->local_player.local_id, std::optional<std::uint64_t>(500));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ShipsTest, HostLinesForArrivalsAndDepartures) {
    // Comes before the ships, so that the first add is already known to be the local player's own.
    world->set_local_player(kLocal);
    world->add_ship(kLocal, "me", 0, 0, 1, "human_scout", 0);      // the local player: no line
    world->add_ship(200001, "", 0, 0, 1, "human_scout", 0);        // no name: no line
    world->add_ship(200002, "Ann", 0, 0, 1, "human_scout", 0);     // "has entered"
    world->add_ship(200002, "Ann", 0, 0, 1, "human_scout", 0);     // already named: no line
    world->player_left(200002);
    world->player_left(kLocal);
    world->player_left(424242);  // unknown: silent
    EXPECT_EQ(host_texts(), (std::vector<std::string>{"Ann has entered", "Ann has left"}));
    // The name goes with the player, and an id without an entry reads as an empty name.
    EXPECT_EQ(world->player_name(200002), "");
    // Three different ids were added and two of them left, so the nameless 200001 remains.
    EXPECT_EQ(world->ship_count(), 1);
}

TEST_F(ShipsTest, DronesBuffersAndReplacementInPlace) {
    world->set_local_player(kLocal);
    // An owner id of 0 stands for no owner here, and the drone's own id 11 is put in its place.
    world->add_ai_ship(11, "d", 0, 0, 1, "drone", 0, 0);       // owned by itself
    world->add_ai_ship(12, "d", 0, 0, 1, "drone", 0, kLocal);  // the local player's drone
    // Has the same owner as the drone above but another hull. The controller is a plain Ai, so it
    // is the drone hull and not the ownership that makes a drone.
    world->add_ai_ship(13, "bot", 0, 0, 1, "human_scout", 0, kLocal);
    EXPECT_EQ(ship(11).controller.drone_owner(), std::optional<std::uint64_t>(11));
    EXPECT_EQ(ship(12).controller.drone_owner(), std::optional<std::uint64_t>(kLocal));
    EXPECT_TRUE(std::holds_alternative<vx::ShipController::Ai>(ship(13).controller.value));
    EXPECT_TRUE(has_buffer(11));
    EXPECT_FALSE(has_buffer(12));
    world->add_ship(kLocal, "me", 0, 0, 1, "human_scout", 0);
    EXPECT_FALSE(has_buffer(kLocal));

    // Spawning a known id again replaces that ship where it stands in the
    // list and starts its history afresh.
    world->update_position(11, 5, 5, 0, 0, 0, 1000, "");
    // One recorded report gives the history something to lose when the id is spawned again.
    ASSERT_EQ(world->world.position_buffers.at(11).count, 1u);
    world->add_ai_ship(11, "d2", 50, 60, 1, "drone", 0, 0);
    // Ids 11, 12, 13 and the local ship make four. Adding 11 again must not make a fifth.
    ASSERT_EQ(world->world.ships.size(), 4u);
    // Still the first slot: the ship was overwritten where it stood, while erasing and appending
    // would have moved it to the end.
    EXPECT_EQ(world->world.ships[0].id, 11u);
    EXPECT_EQ(world->world.ships[0].name, "d2");
    EXPECT_EQ(world->world.position_buffers.at(11).count, 0u);
    // The nodes follow the list, so the second spawn of 11 did not leave an extra node behind.
    EXPECT_EQ(world->ship_node_count(), 4);
}

// Only the local player's drones are driven here; an AI escort the local
// player owns still moves by the server's positions, so it keeps a buffer
// that the position messages fill.
TEST_F(ShipsTest, OnlyTheLocalPlayersDronesGoWithoutAPositionBuffer) {
    world->set_local_player(kLocal);
    world->add_ai_ship(21, "escort", 0, 0, 1, "human_scout", 0, kLocal);
    world->add_ai_ship(22, "d", 0, 0, 1, "drone", 0, kLocal);
    // This drone belongs to another player, so its movement comes from the server and it needs the
    // buffer.
    world->add_ai_ship(23, "d", 0, 0, 1, "drone", 0, 200001);
    EXPECT_TRUE(has_buffer(21));
    EXPECT_FALSE(has_buffer(22));
    EXPECT_TRUE(has_buffer(23));
    world->update_position(21, 5, 5, 0, 0, 0, 1000, "");
    EXPECT_EQ(world->world.position_buffers.at(21).count, 1u);
}

TEST_F(ShipsTest, PositionsOfOwnShipsOnlySetTheirToggles) {
    world->set_local_player(kLocal);
    world->add_ship(kLocal, "me", 100, 100, 1, "human_scout", 0);
    // The position 900 is dropped for the own ship, which stays at 100, but the cloak status is
    // still taken over: 2 switches the cloak on.
    world->update_position(kLocal, 900, 900, 1.0f, 50.0f, 2, 1000, "U");
    EXPECT_EQ(ship(kLocal).x, 100.0f);
    EXPECT_TRUE(ship(kLocal).cloak_active);
    EXPECT_FALSE(has_buffer(kLocal));

    world->add_ship(200001, "a", 0, 0, 1, "human_scout", 0);
    // For a remote ship the same message does move it and sets its keys. The status of 1 switches
    // on stealth, where 2 stood for the cloak.
    world->update_position(200001, 30, 40, 0.5f, 7.0f, 1, 5000, "UL");
    EXPECT_EQ(ship(200001).x, 30.0f);
    EXPECT_EQ(ship(200001).keys, "UL");
    EXPECT_TRUE(ship(200001).stealth_active);

    // A report for an id without a ship still starts its history.
    world->update_position(777777, 1, 2, 0, 0, 0, 5000, "");
    // Has to stop the test on failure, because at() below throws for an id without a buffer.
    ASSERT_TRUE(has_buffer(777777));
    EXPECT_EQ(world->world.position_buffers.at(777777).count, 1u);
}

TEST_F(ShipsTest, DestructionLineCountsAndSaturation) {
    world->add_ship(200001, "Ann", 0, 0, 1, "human_scout", 0);
    world->add_ship(200002, "Bob", 0, 0, 1, "human_scout", 0);
    // Throws away the two lines about entering, so that the exact list below holds destructions
    // alone.
    host_texts();
    // Starts Bob at the highest count, so that his next kill would overflow a plain increment.
    world->world.player_entry(200002)->kills = kMaxCount;

    // Without a name on either side both are written as AI. The funds are ten times the bounty, so
    // 250 gives 2500.
    world->mark_ship_destroyed(77, 0, 250);               // no ship, no entry, no killer
    world->mark_ship_destroyed(200001, 200002, 3);        // Bob kills Ann
    world->mark_ship_destroyed(200002, 200002, 0);        // a suicide
    EXPECT_EQ(host_texts(), (std::vector<std::string>{"AI (250 BTY, 2500 Funds) killed by AI",
                                                      "Ann (3 BTY, 30 Funds) killed by Bob",
                                                      "Bob (0 BTY, 0 Funds) killed by Bob"}));
    EXPECT_EQ(world->world.player_entry(200001)->deaths, 1);
    EXPECT_EQ(world->world.player_entry(200002)->kills, kMaxCount);  // saturated, and no kill for the suicide
    EXPECT_EQ(world->world.player_entry(200002)->deaths, 1);
    EXPECT_TRUE(ship(200001).is_destroyed());
    EXPECT_EQ(ship(200001).structure, 0.0f);
    // The destroyed ship stays in the list with zero structure, but its position history is
    // dropped.
    EXPECT_FALSE(has_buffer(200001));
    // Reporting the loss of an unknown id must not create a player entry for it.
    EXPECT_EQ(world->world.player_entry(77), nullptr);

    // Funds saturate instead of overflowing.
    world->mark_ship_destroyed(1, 0, std::numeric_limits<std::int64_t>::max());
    // Ten times the largest 64-bit value does not fit, so the text shows that largest value
    // itself. The search includes the word Funds, because the bounty in the same line has the same
    // digits.
    EXPECT_NE(host_texts().at(0).find(std::to_string(std::numeric_limits<std::int64_t>::max()) + " Funds"),
              std::string::npos);
}

TEST_F(ShipsTest, TrackerStatsClampToThe32BitRange) {
    struct Row {
        std::int64_t delta;
        std::int64_t bounty;
        std::int32_t score;
        std::int32_t bounty_after;
    };
    // The rows run in order on one entry, so each starts from the result before it. The score adds
    // up: 5, still 5, then capped at the 32-bit maximum, then down to the minimum. The bounty is
    // set rather than added, so 40 stays through the zeros until 2 to the power 40 is capped at
    // the maximum.
    const Row rows[] = {
        {5, 40, 5, 40},
        {0, 0, 5, 40},  // bounty 0 keeps it
        {std::numeric_limits<std::int64_t>::max(), 0, kMaxCount, 40},
        {std::numeric_limits<std::int64_t>::min(), std::int64_t{1} << 40, std::numeric_limits<std::int32_t>::min(), kMaxCount},
    };
    for (const Row& row : rows) {
        world->update_tracker_stats(9, row.delta, row.bounty, true, true);
        const vx::PlayerEntry& entry = *world->world.player_entry(9);
        EXPECT_EQ(entry.score, row.score) << row.delta;
        EXPECT_EQ(entry.bounty, row.bounty_after) << row.delta;
    }
    // Each of the four rows was reported with killed set, and each adds one.
    EXPECT_EQ(world->world.player_entry(9)->kills, 4);

    // Puts a respawn in progress, so that clearing the stats has one to cancel. The timer then
    // goes to -1 and not to 0.
    world->respawning = true;
    world->respawn_timer = 2.0f;
    world->clear_tracker_stats();
    EXPECT_TRUE(world->world.players.empty());
    EXPECT_FALSE(world->respawning);
    EXPECT_EQ(world->respawn_timer, -1.0f);
}

TEST_F(ShipsTest, ServerLoadoutWaitsForTheLocalIdAndAppliesOnce) {
    // Made for another hull than the one the ship is added with, so that applying it shows in the
    // ship's hull id.
    vx::ShipLoadout loadout = vx::ShipLoadout::best_for_ship(world->registry, "human_hornet");
    loadout.specials = {{"flare1", 1}, {"mine2", 1}};
    world->server_loadout = loadout;
    // No local id is set yet, so the call has no ship to fit and must keep the loadout for later.
    world->apply_server_loadout();
    EXPECT_TRUE(world->server_loadout.has_value());

    world->set_local_player(kLocal);
    world->add_ship(kLocal, "me", 10, 20, 1, "human_scout", 0);
    // Now both the id and its ship exist. The loadout is used up by this call, which is what makes
    // it apply once.
    world->apply_server_loadout();
    EXPECT_FALSE(world->server_loadout.has_value());
    const vx::Ship& fitted = ship(kLocal);
    EXPECT_EQ(fitted.ship_def_id, "human_hornet");
    EXPECT_EQ(fitted.guns.size(), 4u);
    EXPECT_EQ(fitted.guns[0].gun_id, loadout.guns[0]);
    ASSERT_EQ(fitted.racks.size(), 2u);
    EXPECT_EQ(fitted.racks[0].ammo, 3u);  // capacity 6 over 2 banks
    ASSERT_EQ(fitted.specials.size(), 2u);
    // The mine comes out with 10 although the loadout says 1, so that number is not taken as the
    // count as it stands.
    EXPECT_EQ(fitted.specials[1].count, 10u);
    EXPECT_EQ(fitted.specials[0].count, 999u);  // a definition without charges
    // Fitting another hull leaves the ship where it was spawned.
    EXPECT_EQ(fitted.x, 10.0f);

    // Moves the ship back to the first hull, so that a loadout applied a second time would show up
    // as human_hornet again.
    world->equip_ship(kLocal, "human_scout", "shield1", "capacitor1", "generator1", "laser", "seek1", {});
    world->apply_server_loadout();  // nothing left to apply
    EXPECT_EQ(ship(kLocal).ship_def_id, "human_scout");
}

TEST_F(ShipsTest, UnknownIdsLeaveTheShipUnchanged) {
    world->add_ship(200001, "a", 10, 20, 1, "human_hornet", 0);
    // A copy on purpose: ship() returns a reference into the list, which would be compared with
    // itself below.
    const vx::Ship before = ship(200001);
    struct Row {
        const char* ship;
        const char* shield;
        const char* capacitor;
        const char* generator;
        const char* gun;
        const char* missile;
        std::vector<engine::String> specials;
    };
    // One bad id for each row, going through the parameters in turn. In the last row it comes
    // after a good special, so the whole list has to be checked and not just its start.
    const Row rows[] = {
        {"bogus", "shield1", "capacitor1", "generator1", "laser", "seek1", {}},
        {"human_scout", "bogus", "capacitor1", "generator1", "laser", "seek1", {}},
        {"human_scout", "shield1", "bogus", "generator1", "laser", "seek1", {}},
        {"human_scout", "shield1", "capacitor1", "bogus", "laser", "seek1", {}},
        {"human_scout", "shield1", "capacitor1", "generator1", "bogus", "seek1", {}},
        {"human_scout", "shield1", "capacitor1", "generator1", "laser", "bogus", {}},
        {"human_scout", "shield1", "capacitor1", "generator1", "laser", "seek1", {"flare1", "bogus"}},
    };
    for (const Row& row : rows) {
        EXPECT_THROW(world->equip_ship(200001, row.ship, row.shield, row.capacitor, row.generator, row.gun,
                                       row.missile, row.specials),
                     vx::CoreAbort)
            << row.ship << " " << row.shield << " " << row.generator << " " << row.gun << " " << row.missile;
        // Compares the whole ship after each refusal. This holds only if every id is looked up
        // before the first field is written, so keep that order when changing equip_ship.
        EXPECT_EQ(ship(200001), before);
    }
    // Empty gun and missile ids are no unknown ids: default guns, no racks.
    world->equip_ship(200001, "human_scout", "shield1", "capacitor1", "generator1", "", "", {});
    EXPECT_EQ(ship(200001).guns.at(0).gun_id, "laser");
    EXPECT_TRUE(ship(200001).racks.empty());
    // Nor are empty shield, capacitor and generator ids: nothing fitted.
    world->equip_ship(200001, "human_scout", "", "", "", "laser", "", {});
    // With nothing fitted there is no capacity to fill, so shield and energy read zero and not
    // some default.
    EXPECT_EQ(ship(200001).shield, 0.0f);
    EXPECT_EQ(ship(200001).energy, 0.0f);
    EXPECT_TRUE(ship(200001).shield_id.empty());

    // A given loadout naming an unknown generator, gun or missile is refused
    // before the ship list changes.
    const vx::Ship replaced_before = ship(200001);
    // Each pass builds a fresh basic loadout and spoils one field, so a bad id from one pass
    // cannot cause the refusal in the next.
    for (int field = 0; field < 3; ++field) {
        vx::ShipLoadout loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
        if (field == 0) loadout.generator_id = "bogus";
        if (field == 1) loadout.guns[0] = "bogus";
        if (field == 2) loadout.missiles.at(0).def_id = "bogus";
        // The id is already in use, so a spawn that got through would replace the existing ship,
        // which the comparison below would show.
        EXPECT_THROW(world->spawn_ship(200001, "a", 1, "human_scout", ShipKind::Remote, 0, 0, 0, std::nullopt, loadout),
                     vx::CoreAbort)
            << field;
        EXPECT_EQ(ship(200001), replaced_before);
    }
    // update_ship_def aborts on an unknown hull even without a ship.
    EXPECT_THROW(world->update_ship_def(31337, "bogus"), vx::CoreAbort);
}

TEST_F(ShipsTest, PlayerIdByNameIgnoresUnicodeCase) {
    world->upsert_player_entry(1, "straße", 1, 0, 0, "");
    world->upsert_player_entry(2, "ÄRGER", 1, 0, 0, "");
    world->upsert_player_entry(3, "Bob", 1, 0, 0, "");
    // These two bytes cannot occur in UTF-8. The entry stands among the good ones so that each
    // failed search has to get past it.
    world->upsert_player_entry(4, std::string("bad\xff\xfe"), 1, 0, 0, "");
    struct Row {
        std::string name;
        std::int64_t id;
    };
    // STRASSE finds the first entry only if the sharp s is folded to ss, which lowering letter by
    // letter would not do. The empty name and a lone lead byte without the rest of its character
    // match nobody and give -1.
    const Row rows[] = {{"STRASSE", 1}, {"Straße", 1}, {"ärger", 2}, {"BOB", 3}, {"bob", 3},
                        {"nobody", -1}, {"", -1},     {std::string("\xc3"), -1}};
    for (const Row& row : rows) EXPECT_EQ(world->player_id_by_name(row.name), row.id) << row.name;
}

TEST_F(ShipsTest, TeamsKeepTheirLowByteAndTheLocalTeamItsWholeValue) {
    world->set_local_player(kLocal);
    // 258 is 256 + 2, so the low byte leaves team 2 for the ship.
    world->add_ship(kLocal, "me", 0, 0, 258, "human_scout", 0);
    EXPECT_EQ(ship(kLocal).team, 2);
    world->update_ship_team(kLocal, 259);
    EXPECT_EQ(ship(kLocal).team, 3);
    // The ship got 259 - 256 = 3, while the world's own local team keeps the number as it was
    // given.
    EXPECT_EQ(world->local_team, 259);
    world->update_ship_team(555555, 7);  // no ship: the entry is made anyway
    EXPECT_EQ(world->world.player_entry(555555)->team, 7);
    // The node shows the reduced team, in step with the ship.
    EXPECT_EQ(world->ship_nodes.find(kLocal)->get_team(), 3);
}

TEST_F(ShipsTest, ShipsDumpAndStats) {
    EXPECT_EQ(world->ships_dump(), "");
    world->add_ship(200001, "Ann", 0, 0, 1, "human_scout", 0);
    world->add_ship(200002, "Bob", 0, 0, 1, "human_scout", 0);
    // The middle number is the shield's maximum. It differs from the other two, so a mix-up of the
    // arguments would show in the checks below.
    world->update_ship_stats(200002, 12.0f, 99.0f, 34.0f);
    // The dump follows the order of adding and puts the semicolon between entries, with none at
    // the end.
    EXPECT_EQ(world->ships_dump(), "200001:Ann;200002:Bob");
    EXPECT_EQ(ship(200002).shield, 12.0f);
    EXPECT_EQ(ship(200002).structure, 34.0f);
}

// Scripts reach these methods by name, so a changed name, parameter list, constness or order in
// the registration fails here.
TEST_F(ShipsTest, RegisteredWithTheirParameterNames) {
    struct Row {
        const char* name;
        std::vector<std::string> parameters;
        bool is_const;
    };
    // The order of the rows is part of the check: each method must be registered somewhere after
    // the one above it. Other methods may stand in between, so a new one needs no row here to keep
    // the test passing.
    const Row rows[] = {
        {"set_local_player", {"id"}, false},
        {"add_ship", {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer"}, false},
        {"add_ai_ship", {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer", "owner_id"}, false},
        {"remove_ship", {"id"}, false},
        {"player_left", {"id"}, false},
        {"mark_ship_destroyed", {"id", "killer_id", "bounty"}, false},
        {"mark_ship_docked", {"id"}, false},
        {"mark_ship_undocked", {"id", "x", "y", "heading", "velocity"}, false},
        {"update_ship_def", {"id", "ship_def_id"}, false},
        {"update_ship_team", {"id", "team"}, false},
        {"update_ship_stats", {"id", "shield_hp", "shield_max", "structure_hp"}, false},
        {"update_position", {"id", "x", "y", "heading", "velocity", "cloak_status", "timestamp", "keys"}, false},
        {"equip_ship",
         {"id", "ship_def_id", "shield_id", "capacitor_id", "generator_id", "gun_id", "missile_id", "specials"},
         false},
        {"apply_server_loadout", {}, false},
        {"update_tracker_stats", {"player_id", "score_delta", "bounty", "killed", "died"}, false},
        {"clear_tracker_stats", {}, false},
        {"player_name", {"player_id"}, true},
        {"player_id_by_name", {"name"}, true},
        {"ships_dump", {}, true},
        {"add_projectile",
         {"fire_id", "shooter_type", "shooter_id", "x", "y", "velocity", "heading", "def_id", "target_id",
          "is_missile", "is_turret"},
         false},
        {"add_special_projectile",
         {"fire_id", "shooter_type", "shooter_id", "special_type", "x", "y", "velocity", "heading"},
         false},
        {"remove_projectile", {"fire_id"}, false},
        {"apply_hit", {"target_type", "target_id", "fire_id", "hit_shield", "shield_hp", "structure_hp"}, false},
        {"update_missile_position", {"fire_id", "x", "y", "velocity", "heading"}, false},
        {"spawn_cargo", {"fire_id", "def_id", "quantity", "x", "y"}, false},
        {"remove_cargo", {"fire_id"}, false},
        {"spawn_meteor", {"meteor_id", "heading", "target_name", "meteor_type", "life", "time_elapsed"}, false},
        {"update_meteor_life", {"meteor_id", "life"}, false},
        {"destroy_meteor", {"meteor_id", "killer"}, false},
        {"spawn_squad_base", {"base_id", "x", "y"}, false},
        {"update_squad_base_info",
         {"base_id", "x", "y", "level", "structure_hp", "guns", "shield_level", "missile_ammo"},
         false},
        {"squad_base_action_ok", {"base_id", "action", "new_value"}, false},
        {"destroy_squad_base", {"base_id"}, false},
        {"spawn_debris", {"id", "owner_id", "visual_id", "ship_def_id", "x", "y", "heading"}, false},
        {"debris_count", {}, true},
        {"debris_x_at", {"idx"}, true},
        {"debris_y_at", {"idx"}, true},
        {"set_map_size", {"size"}, false},
        {"map_size", {}, true},
        {"clear", {}, false},
        {"apply_snapshot", {"world_data"}, false},
        {"spawn_zone_object", {"id", "name", "obj_type", "x", "y", "level", "destination", "team"}, false},
    };
    const auto methods = engine::ClassDB::get_method_list("VxWorld", true);
    std::vector<std::string> order;
    for (const auto& info : methods) order.push_back(std::string(info.name));
    // Empty for the first row, which has no earlier method to be compared with.
    std::optional<std::size_t> last;
    for (const Row& row : rows) {
        const auto found = std::find(order.begin(), order.end(), row.name);
        // Stops the test when the name is missing, because the index worked out below would then
        // lie past the end of the list.
        ASSERT_NE(found, order.end()) << row.name;
        const auto index = static_cast<std::size_t>(found - order.begin());
        if (last) {
            EXPECT_GT(index, *last) << row.name << " is out of its family's order";
        }
        last = index;
        const engine::MethodInfo& info = methods[index];
        std::vector<std::string> parameters;
        for (const auto& argument : info.arguments) parameters.push_back(std::string(argument.name));
        EXPECT_EQ(parameters, row.parameters) << row.name;
        EXPECT_EQ(info.is_const, row.is_const) << row.name;
    }
    // Scripts cannot pass a text where a number belongs.
    world->call("set_local_player", engine::String("seven"));
    // Works as a check because nothing in this test has set the id before: a text turned into a
    // number, even 0, would leave a value here.
    EXPECT_FALSE(world->local_player.local_id.has_value());
}

TEST_F(ShipsTest, ALifeThroughTheEngineVisibleMethodsByName) {
    using I = std::int64_t;
    const engine::String scout("human_scout");
    // The braces make each whole number a 64-bit integer before it is passed as an argument by
    // name.
    world->call("set_local_player", I{kLocal});
    // Ann is added before the local ship on purpose, so her reference to it has to be filled in
    // later.
    world->call("add_ship", I{200001}, engine::String("Ann"), 100.0, 100.0, I{2}, scout, 0.0);
    world->call("add_ship", I{kLocal}, engine::String("me"), 10.0, 10.0, I{1}, scout, 3.0);
    auto* ann = world->ship_nodes.find(200001);
    auto* me = world->ship_nodes.find(kLocal);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(me, nullptr);
    EXPECT_NE(ann->scene_instance(), nullptr);  // the game project's ship scene
    EXPECT_EQ(ann->get__local_ship_ref(), me);  // relinked when the local ship came
    EXPECT_TRUE(me->get_hardshield_active());   // the spawn protection's bubble

    world->call("update_position", I{200001}, 150.0, 120.0, 0.5, 80.0, I{0}, I{1000}, engine::String("U"));
    world->call("update_ship_stats", I{200001}, 5.0, 10.0, 400.0);
    EXPECT_EQ(world->call("ship_x", I{200001}), engine::Variant(150.0f));
    // Docking takes the ship out of the simulation but keeps its node, which is hidden and marked
    // as docked.
    world->call("mark_ship_docked", I{200001});
    EXPECT_FALSE(world->ship_exists(200001));
    EXPECT_TRUE(ann->get_is_docked());
    EXPECT_FALSE(ann->is_visible());
    // The kept node is shown again and placed exactly at the given point, with no smoothing from
    // where it docked.
    world->call("mark_ship_undocked", I{200001}, 300.0, 310.0, 1.0, 0.0);
    EXPECT_FALSE(ann->get_is_docked());
    EXPECT_EQ(ann->get_position(), engine::Vector2(300.0f, 310.0f));
    // Docking removed the ship from the list, so it is added again before it can be destroyed.
    world->call("add_ship", I{200001}, engine::String("Ann"), 300.0, 310.0, I{2}, scout, 0.0);
    // The local player is named as the killer, which is where the single kill checked at the end
    // comes from.
    world->call("mark_ship_destroyed", I{200001}, I{kLocal}, I{12});
    EXPECT_TRUE(ann->is_destroyed_visual_active());
    // Lets the destroyed look run for a few frames before the node goes, so that errors raised
    // meanwhile reach the check at the end.
    for (int i = 0; i < 5; ++i) frame();
    world->call("remove_ship", I{200001});
    world->call("player_left", I{200001});
    frame();
    EXPECT_EQ(world->ship_nodes.find(200001), nullptr);
    EXPECT_EQ(world->call("ships_dump"), engine::Variant(engine::String("100001:me")));
    EXPECT_EQ(world->world.player_entry(kLocal)->kills, 1);
    // Fails once for each logged error with its own text, which tells more than a check that the
    // list is empty.
    for (const std::string& error : out->errors()) ADD_FAILURE() << error;
}

}  // namespace
