#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/os/random_number_generator.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::BaseId;
using vx::IdOwner;
using vx::Station;
using vx::VxWorld;
using vx::WorldCommand;
using worldtest::WorldTest;

constexpr std::uint64_t kLocal = 100001;

// The packed id of the unowned station with sequence `seq`.
std::int64_t packed(std::uint32_t seq) { return static_cast<std::int64_t>(BaseId{IdOwner{}, seq}.to_packed()); }

class StationsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::InputMap::get_singleton()->add_action("dock");
        world = add_autoload<VxWorld>("World");
    }
    void TearDown() override {
        engine::Input::get_singleton()->reset();
        engine::InputMap::get_singleton()->clear();
        WorldTest::TearDown();
    }
    Station& add_station(std::uint32_t seq, float x, float y, std::string def = "starbase",
                         std::uint8_t team = 1) {
        Station station;
        station.id = BaseId{IdOwner{}, seq};
        station.def_id = std::move(def);
        station.x = x;
        station.y = y;
        station.team = team;
        station.hull = 10.0f;
        station.shield = 5.0f;
        world->world.stations.push_back(station);
        return world->world.stations.back();
    }
    // The local player flying a scout at (x, y).
    void fly_local(float x, float y) {
        world->set_local_player(static_cast<std::int64_t>(kLocal));
        world->spawn_ship(static_cast<std::int64_t>(kLocal), "PILOT", 1, "human_scout", vx::ShipKind::Local, x, y,
                          0.0f, std::nullopt, std::nullopt);
    }
    static void press_dock() {
        engine::Input::get_singleton()->reset();
        engine::Input::get_singleton()->action_press("dock");
    }
    std::vector<WorldCommand> take() { return world->take_outbox(); }
    std::size_t warnings() const { return out->warnings().size(); }
    bool warned(std::string_view text) const { return out->contains(engine::OutputLevel::Warning, text); }
    VxWorld* world = nullptr;
};

TEST_F(StationsTest, QueriesMatchTheWholePackedId) {
    add_station(3, 10.0f, 20.0f, "starbase", 2);
    add_station(4, 30.0f, 40.0f, "starbase", 0);
    EXPECT_EQ(world->station_count(), 2);
    EXPECT_EQ(world->station_id_at(0), packed(3));
    EXPECT_EQ(world->station_id_at(1), packed(4));
    EXPECT_EQ(world->station_id_at(-1), -1);
    EXPECT_EQ(world->station_id_at(2), -1);
    EXPECT_FLOAT_EQ(world->station_x(packed(3)), 10.0f);
    EXPECT_FLOAT_EQ(world->station_y(packed(4)), 40.0f);
    EXPECT_EQ(world->station_team(packed(3)), 2);
    // No station and a station of team 0 read the same.
    EXPECT_EQ(world->station_team(packed(4)), 0);
    EXPECT_EQ(world->station_team(packed(9)), 0);
    // An owner in the id is part of the match for the queries.
    const auto owned = static_cast<std::int64_t>(BaseId{IdOwner::from_tag(3, 7), 3}.to_packed());
    EXPECT_FLOAT_EQ(world->station_x(owned), 0.0f);
}

TEST_F(StationsTest, MessagesFindTheStationBySequenceAndReachItsRecord) {
    Station& station = add_station(3, 0.0f, 0.0f);
    station.kos_ids = {5};
    // Junk owner bits: the appliers look at the sequence only.
    const std::int64_t id = packed(3) | 0x2;
    world->update_station_aggro(id, {7, 8});
    EXPECT_EQ(world->world.stations[0].kos_ids, (std::vector<std::uint64_t>{7, 8}));

    world->on_station_destroyed(id);
    EXPECT_EQ(world->world.stations[0].team, 255);
    EXPECT_FLOAT_EQ(world->world.stations[0].shield, 0.0f);
    EXPECT_FLOAT_EQ(world->world.stations[0].hull, 10.0f);  // the structure stays
    EXPECT_TRUE(world->world.stations[0].kos_ids.empty());

    world->on_station_captured(id, 2);
    EXPECT_EQ(world->world.stations[0].team, 2);
    EXPECT_FLOAT_EQ(world->world.stations[0].hull, world->registry.station("starbase").max_structure);

    // Messages for stations the zone does not hold change nothing.
    world->on_station_captured(packed(99), 1);
    world->on_station_destroyed(packed(99));
    EXPECT_EQ(world->world.stations[0].team, 2);
}

TEST_F(StationsTest, CaptureOfAnUnknownDefinitionAbortsBeforeTheTeamChanges) {
    add_station(3, 0.0f, 0.0f, "no_such_station", 1);
    EXPECT_ANY_THROW(world->on_station_captured(packed(3), 2));
    EXPECT_EQ(world->world.stations[0].team, 1);
}

TEST_F(StationsTest, DockKeyDocksAtTheNearestStationInRange) {
    struct Row {
        const char* what;
        float ship_x;
        std::vector<std::pair<float, std::string>> stations;  // x and definition
        std::int64_t docked;                                   // -1: stays undocked
    };
    // A starbase's docking range is 50 x 2.5 = 125; an unknown one 200.
    const std::vector<Row> rows = {
        {"nearer of two", 0.0f, {{100.0f, "starbase"}, {-50.0f, "starbase"}}, packed(2)},
        {"tie goes to the first", 0.0f, {{60.0f, "starbase"}, {-60.0f, "starbase"}}, packed(1)},
        {"none in range", 0.0f, {{130.0f, "starbase"}}, -1},
        {"exactly at range", 0.0f, {{125.0f, "starbase"}}, -1},
        {"unknown definition counts 200", 0.0f, {{190.0f, "mystery"}}, packed(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world->clear();
        world->docked_station_id = -1;
        std::uint32_t seq = 1;
        for (const auto& [x, def] : row.stations) add_station(seq++, x, 0.0f, def);
        fly_local(row.ship_x, 0.0f);
        take();
        press_dock();
        world->handle_dock_key();
        EXPECT_EQ(world->docked_station_id, row.docked);
        EXPECT_EQ(take().size(), row.docked >= 0 ? 1u : 0u);
    }
}

TEST_F(StationsTest, DockKeyDoesNothingWhileATextFieldHasFocus) {
    add_station(1, 10.0f, 0.0f);
    fly_local(0.0f, 0.0f);
    auto* field = engine::make_object<engine::LineEdit>();
    root()->add_child(field);
    field->grab_focus();
    take();
    press_dock();
    world->handle_dock_key();
    EXPECT_EQ(world->docked_station_id, -1);
    EXPECT_TRUE(take().empty());
}

TEST_F(StationsTest, DockAtTakesTheShipOutAndReportsTheStationDefinition) {
    add_station(1, 10.0f, 0.0f);
    fly_local(0.0f, 0.0f);
    take();
    world->dock_at(packed(1));
    EXPECT_TRUE(world->is_docked());
    EXPECT_EQ(world->docked_at(), packed(1));
    EXPECT_EQ(world->world.ship_by_id(kLocal), nullptr);
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"starbase", kLocal}}}));

    // An id naming no station docks all the same, with an empty definition.
    world->dock_at(packed(42));
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"", kLocal}}}));

    // A negative id is refused: the player would be left shipless.
    world->docked_station_id = -1;
    world->dock_at(-5);
    EXPECT_EQ(world->docked_station_id, -1);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(StationsTest, UndockWhileUndockedOnlyWarns) {
    world->undock();
    EXPECT_EQ(world->docked_station_id, -1);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(warned("request_undock: not docked (station_id=-1)"));
}

TEST_F(StationsTest, UndockWithoutAVisualOrAShipFallsBack) {
    world->set_local_player(static_cast<std::int64_t>(kLocal));
    add_station(1, 10.0f, 0.0f);
    world->docked_station_id = packed(1);
    world->undock();
    EXPECT_TRUE(warned("undock: station " + std::to_string(packed(1)) +
                       " not found, using fallback position (7000, 7000)"));
    EXPECT_TRUE(warned("undock: no ship in hangar slot 0, falling back to 'human_hornet'"));
    EXPECT_EQ(warnings(), 2u);
    const vx::Ship* ship = world->world.ship_by_id(kLocal);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->ship_def_id, "human_hornet");
    // No ShipChange without a previous ship.
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Undocked{kLocal, 7000.0f, 7000.0f, 0.0f, 0.0f}}}));
    EXPECT_EQ(world->docked_station_id, -1);

    // With a server loadout stored, its hull is the fallback.
    world->dock_at(packed(1));
    world->server_loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    take();
    world->world = vx::WorldState();
    add_station(1, 10.0f, 0.0f);
    world->undock();
    ASSERT_NE(world->world.ship_by_id(kLocal), nullptr);
    EXPECT_EQ(world->world.ship_by_id(kLocal)->ship_def_id, "human_scout");
}

TEST_F(StationsTest, UndockTakesTheSelectedSlotsShipAndReportsTheChange) {
    add_station(1, 10.0f, 0.0f);
    fly_local(0.0f, 0.0f);
    world->dock_at(packed(1));
    // The previous ship is gone from the zone state once docked, so no
    // change is reported for a hangar ship of another hull...
    world->hangar_ship_defs[0] = "human_hornet";
    world->apply_hangar_slot_loadout(0, vx::ShipLoadout::basic_for_ship(world->registry, "human_hornet"));
    take();
    world->undock();
    EXPECT_EQ(world->world.ship_by_id(kLocal)->ship_def_id, "human_hornet");
    auto commands = take();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<WorldCommand::Undocked>(commands[0].value));

    // ...but a ship still in the zone state when the player undocks is
    // compared with the hangar's: ShipChange, then Undocked.
    world->docked_station_id = packed(1);
    world->hangar_ship_defs[0] = "human_scout";
    world->apply_hangar_slot_loadout(0, vx::ShipLoadout::basic_for_ship(world->registry, "human_scout"));
    world->undock();
    commands = take();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (WorldCommand{WorldCommand::ShipChange{"human_scout", kLocal}}));
    EXPECT_TRUE(std::holds_alternative<WorldCommand::Undocked>(commands[1].value));
}

// A selected ship that cannot be built leaves the player docked: nothing
// queued, no ship, one warning naming the slot and the id however often
// the request repeats, and the reason kept for the docked screen. A fitting
// the core can build clears it and undocks.
TEST_F(StationsTest, UndockThatCannotBuildItsShipStaysDockedAndSaysWhy) {
    world->set_local_player(static_cast<std::int64_t>(kLocal));
    add_station(1, 10.0f, 0.0f);
    world->dock_at(packed(1));
    take();
    struct Row {
        const char* what;
        void (*spoil)(VxWorld&);
        std::string reason;
    };
    const Row rows[] = {
        {"unknown missile in the selected slot",
         [](VxWorld& w) {
             w.selected_slot = 2;
             w.hangar_ship_defs[2] = "human_hornet";
             w.hangar_missile_banks[2] = {{"no_such_missile", 4}};
         },
         "the ship of hangar slot 2 cannot be built: unknown missile 'no_such_missile'"},
        {"unknown hull in the selected slot",
         [](VxWorld& w) { w.hangar_ship_defs[0] = "no_such_hull"; },
         "the ship of hangar slot 0 cannot be built: unknown ship 'no_such_hull'"},
        {"unknown fallback hull of an out-of-range slot",
         [](VxWorld& w) {
             w.selected_slot = 9;
             w.server_loadout = vx::ShipLoadout{};
             w.server_loadout->ship_def_id = "no_such_hull";
         },
         "the ship of hangar slot 9 cannot be built: unknown ship 'no_such_hull'"},
    };
    for (const Row& row : rows) {
        world->selected_slot = 0;
        world->hangar_ship_defs = {};
        world->hangar_missile_banks = {};
        world->server_loadout.reset();
        row.spoil(*world);
        out->clear();
        for (int i = 0; i < 3; ++i) world->undock();
        EXPECT_EQ(world->docked_station_id, packed(1)) << row.what;
        EXPECT_EQ(world->world.ship_by_id(kLocal), nullptr) << row.what;
        EXPECT_TRUE(take().empty()) << row.what;
        EXPECT_EQ(out->warnings(), std::vector<std::string>{"undock: " + row.reason + "; still docked"}) << row.what;
        EXPECT_EQ(world->undock_refusal, row.reason) << row.what;
        for (const std::string& line : out->prints()) EXPECT_FALSE(line.starts_with("[undock]")) << line;
    }

    // Empty mounts build: a hornet without shield, capacitor, generator and
    // missile bank undocks with none of them.
    world->selected_slot = 1;
    world->server_loadout.reset();
    world->hangar_ship_defs[1] = "human_hornet";
    world->hangar_missile_banks[1] = {{"", 0}};
    world->undock();
    EXPECT_TRUE(world->undock_refusal.empty());
    EXPECT_EQ(world->docked_station_id, -1);
    const vx::Ship* ship = world->world.ship_by_id(kLocal);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->shield, 0.0f);
    EXPECT_EQ(ship->energy, 0.0f);
    EXPECT_TRUE(ship->racks.empty());
}

// The spawner keeps its visuals under the normalised id; undocking from an
// equivalent id with stray owner bits still finds the visual.
TEST_F(StationsTest, UndockFindsTheVisualOfAnUnnormalisedStationId) {
    mount_game();
    add_station(1, 500.0f, 400.0f);
    world->station_spawner.spawn_station(packed(1), "Starbase", "starbase", 500.0f, 400.0f, 1, 1,
                                         static_cast<std::int64_t>(kLocal), 50.0f, 300000.0f);
    world->set_local_player(static_cast<std::int64_t>(kLocal));
    const std::int64_t stray = packed(1) | (std::int64_t{5} << 2);  // owner id bits of an unowned station
    ASSERT_NE(stray, packed(1));
    world->dock_at(stray);
    take();
    out->clear();
    world->undock();
    EXPECT_FALSE(warned("not found, using fallback position"));
    const vx::Ship* ship = world->world.ship_by_id(kLocal);
    ASSERT_NE(ship, nullptr);
    EXPECT_NEAR(std::hypot(ship->x - 500.0f, ship->y - 400.0f), 200.0f, 0.01f);
}

TEST_F(StationsTest, RespawnRequestDocksAtTheFirstStation) {
    world->set_local_player(static_cast<std::int64_t>(kLocal));
    // No station: stays undocked, an empty station definition is reported.
    world->request_respawn();
    EXPECT_EQ(world->docked_station_id, -1);
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"", kLocal}}}));

    add_station(6, 0.0f, 0.0f, "team_base");
    add_station(7, 0.0f, 0.0f);
    world->request_respawn();
    EXPECT_EQ(world->docked_station_id, packed(6));
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"team_base", kLocal}}}));
}

TEST_F(StationsTest, RespawnWaitRunsThreeSecondsAfterTheDeath) {
    add_station(1, 0.0f, 0.0f);
    fly_local(0.0f, 0.0f);
    take();
    world->tick_respawn(1.0);  // alive: nothing starts
    EXPECT_FALSE(world->is_respawning());
    world->world.ship_by_id(kLocal)->structure = 0.0f;
    world->tick_respawn(1.0);
    EXPECT_TRUE(world->is_respawning());
    EXPECT_FLOAT_EQ(world->respawn_timer, 2.0f);
    world->tick_respawn(1.0);
    EXPECT_TRUE(world->is_respawning());
    EXPECT_TRUE(take().empty());
    world->tick_respawn(1.0);
    EXPECT_FALSE(world->is_respawning());
    EXPECT_TRUE(world->is_docked());
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"starbase", kLocal}}}));
    // Zero and negative steps after the respawn do nothing.
    world->tick_respawn(0.0);
    world->tick_respawn(-1.0);
    EXPECT_FALSE(world->is_respawning());
    EXPECT_TRUE(take().empty());
}

TEST_F(StationsTest, FlyingShipIdsListTheShipsInOrder) {
    fly_local(0.0f, 0.0f);
    world->spawn_ship(7, "AI", 2, "human_scout", vx::ShipKind::Ai, 1.0f, 1.0f, 0.0f, std::nullopt, std::nullopt);
    EXPECT_EQ(world->flying_ship_ids(), (engine::PackedInt64Array{static_cast<std::int64_t>(kLocal), 7}));
}

}  // namespace

namespace {

// The docking road in a running tree with the game project mounted: the
// dock key near a station visual docks, pressed again it undocks onto the
// circle around the visual, and a death docks the player again.
TEST_F(StationsTest, DockingRoadByKeyUndockOntoTheCircleAndRespawn) {
    mount_game();
    engine::seed(7);
    add_station(1, 500.0f, 400.0f);
    world->station_spawner.spawn_station(packed(1), "Starbase", "starbase", 500.0f, 400.0f, 1, 1,
                                         static_cast<std::int64_t>(kLocal), 50.0f, 300000.0f);
    ASSERT_NE(world->station_spawner.find(packed(1)), nullptr);
    fly_local(520.0f, 400.0f);
    world->hangar_ship_defs[0] = "human_scout";
    world->apply_hangar_slot_loadout(0, vx::ShipLoadout::basic_for_ship(world->registry, "human_scout"));
    take();

    engine::Input::get_singleton()->action_press("dock");
    frame();
    engine::Input::get_singleton()->action_release("dock");
    frame();
    ASSERT_TRUE(world->is_docked());
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"starbase", kLocal}}}));

    std::vector<std::pair<float, float>> points;
    for (int cycle = 0; cycle < 3; ++cycle) {
        if (!world->is_docked()) world->dock_at(packed(1));
        take();
        engine::Input::get_singleton()->action_press("dock");
        frame();
        engine::Input::get_singleton()->action_release("dock");
        frame();
        ASSERT_FALSE(world->is_docked());
        const auto commands = take();
        ASSERT_FALSE(commands.empty());
        const auto* undocked = std::get_if<WorldCommand::Undocked>(&commands.back().value);
        ASSERT_NE(undocked, nullptr);
        EXPECT_NEAR(std::hypot(undocked->x - 500.0f, undocked->y - 400.0f), 200.0f, 0.01f);
        points.emplace_back(undocked->x, undocked->y);
    }
    // The angle is drawn anew each time.
    EXPECT_NE(points[0], points[1]);
    EXPECT_NE(points[1], points[2]);

    world->world.ship_by_id(kLocal)->structure = 0.0f;
    for (int i = 0; i < 4; ++i) world->tick_respawn(1.0);
    EXPECT_TRUE(world->is_docked());
    EXPECT_EQ(world->world.ship_by_id(kLocal), nullptr);
    EXPECT_EQ(take(), (std::vector<WorldCommand>{{WorldCommand::Docked{"starbase", kLocal}}}));
}

}  // namespace
