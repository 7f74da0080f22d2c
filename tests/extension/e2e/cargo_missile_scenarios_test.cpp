/*
 * Drives three scripted scenarios, the cargo run, the missile upgrade and the sector map, one beat
 * at a time and checks how each passes or fails. A beat may first change the world the way a
 * server answer would, then steps the scenario and may state the expected result. Scenarios move
 * on by phases and look at the world again in each step, so the number of steps before a change
 * decides which phase sees it. Helper functions build the beats up to a given phase, and the
 * failure tables branch off from there. Steps last 0.1 s unless a beat gives its own dt.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/input/input.hpp"
#include "engine/object/class_db.hpp"
#include "engine/scene/node.hpp"

#include "extension/e2e/scenarios/cargo_across_hangar_slots.hpp"
#include "extension/e2e/scenarios/missile_upgrade.hpp"
#include "extension/e2e/scenarios/sector_map_counts.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::joined;
using e2etest::pass;
using e2etest::ScenarioTest;
using e2etest::slow;
using vx::WorldCommand;

// Flying next to station 1 with a scout in slot 0 and a hornet in slot 1.
class TradeScenarioTest : public ScenarioTest {
  public:
    // Slot 0 starts with 10000 funds, the figure from which the later amounts are counted: 9000
    // after the food, 9500 after torp1. With ships already in both slots, the buying phases find
    // what they wait for at once.
    void SetUp() override {
        ScenarioTest::SetUp();
        station = add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
        set_hangar(1, "human_hornet");
    }
    // Taking the requests also removes them, so a count covers those made since the last take, and
    // requests of other kinds are lost with them.
    std::size_t swaps_to(std::uint8_t slot) {
        std::size_t n = 0;
        for (const WorldCommand& c : take_hangar_requests()) n += c == WorldCommand{WorldCommand::SwapSlot{slot}};
        return n;
    }
    // Replaces the whole cargo of the slot with one stack of food. An amount of 0 leaves a stack
    // of 0, not an empty list.
    void set_cargo(std::int64_t slot, std::uint32_t food) { world->set_hangar_cargo(slot, {vx::SlotData{"food", food}}); }
    // Starts from the basic scout loadout and replaces its missiles with a single bank, or with
    // none when the name is empty. It writes to hangar slot 0, the one both missile steps equip.
    void set_bank(const std::string& missile, std::uint32_t ammo) {
        vx::ShipLoadout loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
        loadout.missiles.clear();
        if (!missile.empty()) loadout.missiles.push_back(vx::SlotData{missile, ammo});
        world->apply_hangar_slot_loadout(0, loadout);
    }
    // Holds -1 until SetUp has added the station. The expected trade calls are built from it.
    std::int64_t station = -1;
};

// Both scenarios begin by looking for a station to dock at, and a player who is already docked
// makes them fail in the first step.
TEST_F(TradeScenarioTest, BothStartDockedFailWithNoStation) {
    dock_local();
    vx::CargoAcrossHangarSlots cargo;
    run(cargo, {{.expect = fail("no station")}});
    vx::MissileUpgrade missile;
    run(missile, {{.expect = fail("no station")}});
}

TEST_F(TradeScenarioTest, CargoSwapRepeatsUntilActiveAndAnOverchargeFails) {
    // With slot 1 active the scenario cannot pass its swap phase, so it has to go on asking for
    // slot 0.
    select_slot(1);
    vx::CargoAcrossHangarSlots scenario;
    run(scenario, {
                      {.steps = 6},  // dock, docked, buy A, A there, buy B, B there
                      {.before = [this] { take_hangar_requests(); }, .steps = 3},  // slot 1 still active
                      {.before = [this] {
                           // Three steps made three requests, one in each, so a lost request does
                           // not hang the run. Slot 0 becomes active only now.
                           EXPECT_EQ(swaps_to(0), 3u);
                           select_slot(0);
                       }},                // the fourth request sees slot 0: to 7
                      {.steps = 2},       // food bought, waiting
                      {.before = [this] {
                           world->set_hangar_cargo(0, {vx::SlotData{"food", 10}});
                           // Ten food at 100 each should leave 9000. With 1010 taken, 8990 is
                           // left, and the scenario must report the difference although the food
                           // has arrived.
                           set_funds(10000 - 1010);
                       },
                       .expect = fail("funds expected 9000 got 8990")},
                  });
    // The purchase was sent once, even though the scenario spent further steps waiting for it.
    // Unlike a swap it is not repeated, since a second one would cost again.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{fmt::format("send_trade_buy({}, food, 10)", station)}));
}

// Slot 0 keeps its 10 food throughout, so only the stray unit in slot 1 can cause the failure. Two
// steps of 0.1 s cover the 0.2 s the scenario waits after the swap before it looks at both slots.
TEST_F(TradeScenarioTest, CargoLeakIntoSlotOneIsNamedFirst) {
    vx::CargoAcrossHangarSlots scenario;
    run(scenario, {
                      {.steps = 7},  // already on slot 0: one swap request, to 7
                      {.steps = 1},
                      {.before = [this] {
                           world->set_hangar_cargo(0, {vx::SlotData{"food", 10}});
                           set_funds(9000);
                       }},                                    // to 9
                      {.before = [this] { select_slot(1); }},  // to 10
                      {.before = [this] { world->set_hangar_cargo(1, {vx::SlotData{"food", 1}}); }, .steps = 2,
                       .expect = fail("slot 1 cargo leaked")},
                  });
}

// A bank is read as text made of the missile name, a tab and the amount, such as "torp1\t3". The
// scenario must recognise torp1 in it and not wait for a text equal to the bare name.
TEST_F(TradeScenarioTest, MissileBankTextWithItsTabSatisfiesTheEquip) {
    vx::MissileUpgrade scenario;
    run(scenario, {
                      {.steps = 3},  // dock, docked, buy torp1
                      {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 9000); }},  // to 4
                      {.steps = 2},                                        // equip requested, waiting
                      {.before = [this] { set_bank("torp1", 3); }},        // "torp1\t3": to 6
                      {.steps = 2},                                        // undock, in space
                  });
    // The scenario undocks only after the equip has been accepted, so being in space shows that
    // the bank text was matched.
    EXPECT_FALSE(world->is_docked());
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(missile, torp1)",
                                                      "send_equip_module(0, missile, 0, torp1)"}));
}

TEST_F(TradeScenarioTest, EmptyBankWaitsOutItsLimitWithTheServerError) {
    // Set before the run, so the equip is requested for a ship with no bank to show.
    set_bank("", 0);  // no bank at all: its text is empty
    vx::MissileUpgrade scenario;
    // The 13 steps of 0.5 s give the equip phase 6.5 s, enough to run out its limit. The message
    // must carry both the empty bank text and the last server error.
    run(scenario, {
                      {.steps = 3},
                      {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 9000); }, .steps = 2},
                      {.before = [this] { server_error("SlotLocked"); }, .steps = 13, .dt = 0.5f,
                       .expect = fail("equip missile failed: bank0='' err='SlotLocked'")},
                  });
}

// The inventory shows torp1 while the funds stay at 10000. The scenario must fail in that very
// step and not wait for the funds to change later.
TEST_F(TradeScenarioTest, MissileBoughtWithoutAFundsChangeFailsAtOnce) {
    vx::MissileUpgrade scenario;
    run(scenario, {{.steps = 3},
                   {.before = [this] { world->apply_module_inventory("missile", {"torp1"}, 10000); },
                    .expect = fail("buy missile did not deduct funds")}});
}

// The cargo run up to the food purchase answered (10 food in slot 0 for
// exactly 1000): phase 9.
std::vector<Beat> cargo_through_purchase(TradeScenarioTest& t) {
    return {{.steps = 8},
            {.before = [&t] {
                 t.set_cargo(0, 10);
                 // Food and funds arrive in the same beat, because the scenario checks the price
                 // as soon as it sees the food.
                 t.set_funds(9000);
             }}};
}

// The food must stay in slot 0 while slot 1 is active and still be there after the swap back. The
// beats of 0.2 s cover the wait after each swap in a single step.
TEST_F(TradeScenarioTest, CargoStaysWithSlotZeroAcrossSwapsAndSellsBackAtCost) {
    vx::CargoAcrossHangarSlots scenario;
    run(scenario, joined(cargo_through_purchase(*this),
                         {
                             {.steps = 2},                                     // swap to 1 asked twice
                             {.before = [this] { select_slot(1); }},           // third request sees it: to 10
                             {.dt = 0.2f},                                     // 0.2 s: both slots checked, to 11
                             {.steps = 1},                                     // swap back asked
                             {.before = [this] { select_slot(0); }},           // to 12
                             {.dt = 0.2f},                                     // still 10: to 13
                             {.steps = 2},                                     // 4 sold, waiting
                             {.before = [this] {
                                  set_cargo(0, 6);
                                  // Selling 4 of the 10 food at the purchase price of 100 brings
                                  // 400, so 9000 becomes 9400 and 6 food remain.
                                  set_funds(9400);
                              },
                              .expect = pass()},
                         }));
    EXPECT_EQ(take_calls(), (std::vector<std::string>{fmt::format("send_trade_buy({}, food, 10)", station),
                                                      fmt::format("send_trade_sell({}, food, 4)", station)}));
}

// The cases follow the phases in order, so each check of the scenario has a run that gets just far
// enough to trip it. The ones that end in slow hold back the awaited answer until the limit of the
// phase runs out.
TEST_F(TradeScenarioTest, CargoFailures) {
    // A case is a list of beats leading up to a phase, then the beats that end in the failure. In
    // the last sale the 400 earned should make 9400, so 9500 is refused. The timeout case takes
    // three steps of 0.1 s and one of 75 s, hence 75.3 s.
    run_cases<vx::CargoAcrossHangarSlots>({
        {{}, {{.steps = 1}, slow(11, "dock did not settle", [this] { undo_dock(); })}},
        {{}, {{.before = [this] { set_hangar(0, ""); }, .steps = 3}, slow(13, "buy A did not land")}},
        {{}, {{.before = [this] { set_hangar(1, ""); }, .steps = 5}, slow(13, "buy B did not land")}},
        {{}, {{.before = [this] { select_slot(2); }, .steps = 6}, slow(9, "swap to slot 0 failed")}},
        {{}, {{.steps = 8}, slow(13, "buy food stuck: slot0_food=0 err='CargoFull'", [this] { server_error("CargoFull"); })}},
        {{}, {{.steps = 8}, {.before = [this] { set_cargo(0, 10); set_cargo(1, 2); set_funds(9000); },
                             .expect = fail("slot 1 contaminated")}}},
        {cargo_through_purchase(*this), {slow(9, "swap to slot 1 failed")}},
        {cargo_through_purchase(*this),
         {{.before = [this] { select_slot(1); }}, {.before = [this] { set_cargo(0, 9); }, .dt = 0.2f,
                                                    .expect = fail("slot 0 cargo lost on swap")}}},
        {cargo_through_purchase(*this),
         {{.before = [this] { select_slot(1); }}, {.dt = 0.2f}, slow(9, "swap back to slot 0 failed")}},
        {cargo_through_purchase(*this),
         {{.before = [this] { select_slot(1); }}, {.dt = 0.2f}, {.before = [this] { select_slot(0); }},
          {.before = [this] { set_cargo(0, 0); }, .dt = 0.2f, .expect = fail("cargo did not persist on slot 0")}}},
        {cargo_through_purchase(*this),
         {{.before = [this] { select_slot(1); }}, {.dt = 0.2f}, {.before = [this] { select_slot(0); }}, {.dt = 0.2f},
          {.steps = 1}, slow(13, "sell did not land: slot0 food=10 (expected 6)")}},
        {cargo_through_purchase(*this),
         {{.before = [this] { select_slot(1); }}, {.dt = 0.2f}, {.before = [this] { select_slot(0); }}, {.dt = 0.2f},
          {.steps = 1}, {.before = [this] { set_cargo(0, 6); set_funds(9500); },
                         .expect = fail("funds after sell expected 9400 got 9500")}}},
        {{}, {{.steps = 3}, {.dt = 75.0f, .expect = fail("timeout at 75.3s")}}},
    });
}

// The missile run up to the first launch: torp1 bought for 500 and fitted
// into bank 0, undocked, fire pressed: phase 9.
std::vector<Beat> missile_through_first_press(TradeScenarioTest& t) {
    return {
        {.steps = 3},  // dock, docked, torp1 bought
        {.before = [&t] { t.set_inventory("missile", {"torp1"}, 9500); }},
        {.steps = 1},                                       // fitting requested
        {.before = [&t] { t.set_bank("torp1", 3); }},       // to 6
        {.steps = 3},                                       // undock, in space, fire pressed
    };
}

// Fired, checked, redocked and torp1 sold back: phase 15.
std::vector<Beat> missile_through_sale(TradeScenarioTest& t) {
    return joined(missile_through_first_press(t),
                  {
                      {.before = [&t] { t.add_projectile(); }},               // released: to 10
                      {.steps = 4},                                            // torp1 in bank 0, redock, docked, sale
                      {.steps = 1},                                            // still in the inventory
                      {.before = [&t] { t.set_inventory("missile", {}, 9800); }},  // to 15
                  });
}

// torp2 bought for 1500, fitted, undocked and fired: phase 22.
std::vector<Beat> missile_through_second_press(TradeScenarioTest& t) {
    return joined(missile_through_sale(t),
                  {
                      {.steps = 1},
                      {.before = [&t] { t.set_inventory("missile", {"torp2"}, 8300); }},  // to 17
                      {.steps = 1},
                      {.before = [&t] { t.set_bank("torp2", 2); }},                       // to 19
                      {.steps = 3},
                  });
}

// Input is one object for the whole process, so an action left pressed by one run would still be
// pressed in the next.
bool missile_pressed() { return engine::Input::get_singleton()->is_action_pressed("fire_missile"); }

TEST_F(TradeScenarioTest, MissileFiredSoldUpgradedAndFiredAgainPasses) {
    vx::MissileUpgrade scenario;
    run(scenario, missile_through_second_press(*this));
    // The scenario holds the action down until it sees a projectile, so it is still pressed at
    // this point.
    EXPECT_TRUE(missile_pressed());
    // The second run goes on with the same scenario object, which keeps its phase, so these beats
    // start at phase 22. The projectile is seen first, and the following step checks the missile
    // and passes.
    run(scenario, {{.before = [this] { add_projectile(); }}, {.expect = pass()}});
    EXPECT_FALSE(missile_pressed());
    EXPECT_EQ(take_calls(), (std::vector<std::string>{
                                "send_buy_module(missile, torp1)", "send_equip_module(0, missile, 0, torp1)",
                                "send_sell_module(missile, torp1)", "send_buy_module(missile, torp2)",
                                "send_equip_module(0, missile, 0, torp2)"}));
}

// Several cases keep the early phases fine and spoil one later answer, such as undocking taken
// back by undo_undock or stations cleared before the redock. This ties each message to the phase
// that should give it.
TEST_F(TradeScenarioTest, MissileFailures) {
    // The function passed last checks that fire_missile is not left pressed, which matters for the
    // cases that fail while waiting for a projectile. In the equip upgrade case bank 0 still shows
    // torp1 with 3, because selling changed only the inventory and nothing fitted torp2.
    run_cases<vx::MissileUpgrade>(
        {
        {{}, {{.steps = 1}, slow(11, "dock did not settle", [this] { undo_dock(); })}},
        {{}, {{.steps = 3}, slow(13, "buy missile failed: err='NoStock'", [this] { server_error("NoStock"); })}},
        {missile_through_first_press(*this), {slow(13, "no missile projectile spawned")}},
        {{{.steps = 3},
          {.before = [this] { set_inventory("missile", {"torp1"}, 9500); }},
          {.steps = 1},
          {.before = [this] { set_bank("torp1", 3); }},
          {.steps = 1}},
         {slow(13, "undock did not complete", [this] { undo_undock(station); })}},
        {{{.steps = 3},
          {.before = [this] { set_inventory("missile", {"torp1"}, 9500); }},
          {.steps = 1},
          {.before = [this] { set_bank("torp1", 3); }}},
         {{.before = [this] { set_bank("torp2", 3); }, .steps = 3},  // undocks with another missile
          {.before = [this] { add_projectile(); }},
          {.expect = fail("expected missile 'torp1', got 'torp2'")}}},
        {missile_through_first_press(*this),
         {{.before = [this] { add_projectile(); }, .steps = 2},
          {.before = [this] { world->world.stations.clear(); }, .expect = fail("no station for redock")}}},
        {missile_through_first_press(*this),
         {{.before = [this] { add_projectile(); }, .steps = 3}, slow(11, "redock did not settle", [this] { undo_dock(); })}},
        {missile_through_first_press(*this),
         {{.before = [this] { add_projectile(); }, .steps = 5}, slow(13, "sell missile did not remove from inventory")}},
        // The sold missile already out of the inventory: only the funds decide.
        {missile_through_first_press(*this),
         {{.before = [this] { add_projectile(); set_inventory("missile", {}); }, .steps = 5},
          {.expect = fail("sell missile did not credit funds")}}},
        {missile_through_sale(*this), {{.steps = 1}, slow(13, "buy upgrade failed: err=''")}},
        {missile_through_sale(*this),
         {{.steps = 1}, {.before = [this] { set_inventory("missile", {"torp2"}); }, .expect = fail("buy upgrade did not deduct funds")}}},
        {missile_through_sale(*this),
         {{.steps = 1}, {.before = [this] { set_inventory("missile", {"torp2"}, 8300); }}, {.steps = 1},
          slow(13, "equip upgrade failed: bank0='torp1\t3' err='SlotLocked'", [this] { server_error("SlotLocked"); })}},
        {missile_through_sale(*this),
         {{.steps = 1}, {.before = [this] { set_inventory("missile", {"torp2"}, 8300); }}, {.steps = 1},
          {.before = [this] { set_bank("torp2", 2); }}, {.steps = 1},
          slow(13, "undock after upgrade did not complete", [this] { undo_undock(station); })}},
        {missile_through_second_press(*this), {slow(13, "no missile projectile spawned after upgrade")}},
        {missile_through_second_press(*this),
         {{.before = [this] {
               // The ship is already flying, so its rack is changed directly and not through the
               // hangar loadout as in set_bank. Bank 0 was filled with torp2 before, so the list
               // of racks has a front.
               local_ship()->racks.front().missile_id = "torp1";
               add_projectile();
           }},
          {.expect = fail("expected missile 'torp2', got 'torp1'")}}},
        {{}, {{.steps = 3}, {.dt = 90.0f, .expect = fail("timeout at 90.3s (phase 3)")}}},
    },
        [] { EXPECT_FALSE(missile_pressed()); });
}

// A sector map whose answers each test sets; set_open changes what is_open
// answers unless the test froze it.
class SectorMapDouble : public engine::Node {
    VX_CLASS(SectorMapDouble, engine::Node)

  public:
    // Returns a Variant and not a bool, so that a test can answer with an integer and see how the
    // scenario treats a wrong type. The two counts do the same with text or nothing at all.
    engine::Variant is_open() const { return open; }
    void set_open(bool state) {
        // With the flag off the request is accepted but is_open keeps its answer, as with a map
        // that fails to react.
        if (follows_set_open) open = engine::Variant(state);
    }
    engine::Variant displayed_station_count() const { return stations; }
    engine::Variant displayed_ship_count() const { return ships; }

    // By default the map is closed and shows 2 stations and 3 flying ships, which lets the
    // scenario pass its opening checks.
    engine::Variant open{false};
    bool follows_set_open = true;
    engine::Variant stations{std::int64_t{2}};
    engine::Variant ships{std::int64_t{3}};

    // The scenario knows nothing of this class and reaches the map by these method names, so they
    // must stay as they are.
    static void _bind_methods(engine::ClassBuilder<SectorMapDouble>& c) {
        c.method("is_open", &SectorMapDouble::is_open);
        c.method("set_open", &SectorMapDouble::set_open, {"state"});
        c.method("displayed_station_count", &SectorMapDouble::displayed_station_count);
        c.method("displayed_ship_count", &SectorMapDouble::displayed_ship_count);
    }
};

class SectorMapTest : public TradeScenarioTest {
  protected:
    void SetUp() override {
        // The class has to be registered before the autoload of that type is created at the end of
        // this function, and once is enough for all tests.
        static const bool registered = [] {
            engine::ClassDB::register_class<SectorMapDouble>();
            return true;
        }();
        ASSERT_TRUE(registered);
        TradeScenarioTest::SetUp();
        // The name is the one the scenario looks for. Added after the base SetUp, because the
        // autoload needs the scene that function builds.
        map = add_autoload<SectorMapDouble>("SectorMap");
    }
    SectorMapDouble* map = nullptr;
};

// Docking takes the player's ship out of space, so the count of flying ships should drop, here
// from 3 to 2. The scenario gives the map 0.1 s to open and 0.3 s to show the new count.
TEST_F(SectorMapTest, OpensCountsDocksSeesFewerFlyingShipsAndCloses) {
    vx::SectorMapCounts scenario;
    run(scenario, {
                      {.steps = 2},                                       // closed; opened
                      {.dt = 0.1f},                                       // 0.1 s: counted, to 3
                      {.steps = 2},                                       // dock, docked
                      {.before = [this] { map->ships = std::int64_t{2}; }, .dt = 0.3f},
                      {.steps = 1},                                       // closed
                      {.expect = pass()},
                  });
    // The exact order shows that the map is asked whether it is open before and after each change,
    // and that stations are counted once but ships twice, before and after docking.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"is_open()", "set_open(true)", "is_open()",
                                                      "displayed_station_count()", "displayed_ship_count()",
                                                      "displayed_ship_count()", "set_open(false)", "is_open()"}));
}

TEST_F(SectorMapTest, Failures) {
    // A case's map answers, set once the fixture is reset.
    const auto answers = [this](std::function<void(SectorMapDouble&)> set) { return [this, set] { set(*map); }; };
    // Two steps end just after the request to open, so the next 0.1 s decides whether the map
    // counts as open.
    const std::vector<Beat> opened = {{.steps = 2}};  // closed; asked to open
    // With the default step of 0.1 s, the third step is also the one that completes the wait and
    // counts.
    const std::vector<Beat> docked = {{.steps = 5}};  // counted 3 flying ships; docked: phase 5
    // The third part of a case sets up the map before its beats run. Without it the double keeps
    // its defaults, which is why the docked case reports 3 ships before and 3 after. The timeout
    // comes from one step of 0.1 s and one of 45 s.
    run_cases<vx::SectorMapCounts>({
        {{{.expect = fail("map started open")}}, {}, answers([](SectorMapDouble& m) { m.open = true; })},
        {opened, {{.dt = 0.1f, .expect = fail("map did not open")}},
         answers([](SectorMapDouble& m) { m.follows_set_open = false; })},
        // An integer answer counts as closed at first and as not open later.
        {opened, {{.dt = 0.1f, .expect = fail("map did not open")}}, answers([](SectorMapDouble& m) {
             // Only a boolean true counts as open. The integer 1 therefore passes the first check
             // for a closed map and fails the later one for an open map.
             m.open = std::int64_t{1};
             m.follows_set_open = false;
         })},
        {opened, {{.dt = 0.1f, .expect = fail("map shows 0 stations")}}, answers([](SectorMapDouble& m) {
             // With both counts at 0 the message names the stations, so these are checked before
             // the ships.
             m.stations = std::int64_t{0};
             m.ships = std::int64_t{0};
         })},
        // A count that is not an integer counts 0.
        {opened, {{.dt = 0.1f, .expect = fail("map shows 0 stations")}},
         answers([](SectorMapDouble& m) { m.stations = engine::Variant(engine::String("2")); })},
        {opened, {{.dt = 0.1f, .expect = fail("map shows 0 flying ships")}},
         answers([](SectorMapDouble& m) { m.ships = engine::Variant(); })},
        {{{.steps = 4}}, {slow(11, "dock did not settle", [this] { undo_dock(); })}},
        {docked, {{.dt = 0.3f, .expect = fail("docked but flying count unchanged: 3\u21923")}}},
        {docked,
         {{.before = [this] {
               // One ship is fewer than the 3 counted before docking, so the count check passes
               // and only the closing is left to fail.
               map->ships = std::int64_t{1};
               map->follows_set_open = false;
           },
           .dt = 0.3f},
          {.steps = 1},
          {.expect = fail("map did not close")}}},
        {docked,
         {{.before = [this] {
               map->ships = std::int64_t{1};
               map->follows_set_open = false;
               // The integer 0 is not a boolean false, so it does not count as closed after the
               // request to close either.
               map->open = std::int64_t{0};
           },
           .dt = 0.3f},
          {.steps = 1},
          {.expect = fail("map did not close")}}},
        {{{.steps = 3}}, {{.before = [this] { dock_local(); }, .expect = fail("no station")}}},
        {{{.steps = 1}}, {{.dt = 45.0f, .expect = fail("timeout at 45.1s")}}},
    });
}

TEST_F(SectorMapTest, WorldOutsideTheTreeHasNoRoot) {
    // Autoloads are looked up from the root of the tree, and a world outside the tree has none to
    // start from.
    root()->remove_child(world);
    vx::SectorMapCounts scenario;
    run(scenario, {{.expect = fail("no root")}});
    // Puts the world back where the fixture had it before the test is torn down.
    root()->add_child(world);
}

// Uses the base fixture, which adds no SectorMap. The scenario gets past its check for the root
// and must then name the missing autoload.
TEST_F(TradeScenarioTest, SectorMapMissingFailsPastTheGate) {
    vx::SectorMapCounts scenario;
    run(scenario, {{.expect = fail("SectorMap autoload missing")}});
}

}  // namespace
