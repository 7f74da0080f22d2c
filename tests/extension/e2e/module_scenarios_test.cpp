/*
 * Runs three scripted scenarios (trading a module, equipping across an undock, launching a mine)
 * against a fixture world, and checks the outcome text, the requests sent and the input left
 * pressed. Each test feeds run() a list of Beats: a beat's before callback plays the part of the
 * server or the world, then its steps advance the scenario, then expect is compared with the
 * outcome. A beat without dt steps by 0.1 s, and one without steps makes a single step. The
 * through_ helpers build on one another to bring a scenario to a given phase, so a step added to
 * an early one shifts every test that starts from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "extension/e2e/scenarios/equip_on_undock.hpp"
#include "extension/e2e/scenarios/module_trade.hpp"
#include "extension/e2e/scenarios/special_mine.hpp"
#include "scenario_fixture.hpp"

namespace {

using e2etest::Beat;
using e2etest::fail;
using e2etest::joined;
using e2etest::kLocal;
using e2etest::pass;
using e2etest::ScenarioTest;
using e2etest::slow;

// Reads the engine's input singleton, which outlives the scenario object. That is how a test can
// still see, after the run has ended, whether the scenario let go of what it pressed.
bool gun_pressed() { return engine::Input::get_singleton()->is_action_pressed("fire_gun"); }
bool key_one_pressed() { return engine::Input::get_singleton()->is_key_pressed(engine::KEY_1); }

// Flying next to station 1 with a scout in slot 0 and a hornet in slot 1.
class ModuleTradeTest : public ScenarioTest {
  protected:
    // The base SetUp has to come first because the rest edits the world it prepares. The scout's
    // slot starts with 10000 in funds, the figure from which the later balances of 9000 and 9500
    // are reckoned.
    void SetUp() override {
        ScenarioTest::SetUp();
        add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
        set_hangar(1, "human_hornet");
        guns(0, {"laser", "laser"});
        guns(1, {"laser", "laser"});
    }
    // Replaces the slot's whole gun list, so callers must name the guns that stay as well as the
    // one that changes.
    void guns(std::int64_t slot, std::vector<std::string> ids) {
        edit_slot_loadout(slot, [&](vx::ShipLoadout& l) { l.guns = ids; });
    }
    // Docking, both ships, and the mass driver bought for 1000: phase 8.
    std::vector<Beat> through_gun_purchase() {
        // Seven steps lead from phase 0 to the wait in phase 7. The inventory change then answers
        // the purchase, and the one step of that beat moves on to phase 8. The balance must drop
        // along with the arrival of the gun: 10000 - 1000 = 9000.
        return {{.steps = 7}, {.before = [this] { set_inventory("gun", {"mass_driver"}, 9000); }}};
    }
    // The fitting answered: the mass driver in gun slot 0, the laser it
    // displaced in the inventory; phase 10.
    std::vector<Beat> through_fitting() {
        // Extends the purchase beats, so the two steps below start in phase 8: the first sends the
        // fitting request and the second finds no answer yet.
        auto beats = through_gun_purchase();
        beats.push_back({.steps = 2});  // fitting requested, waiting
        beats.push_back({.before = [this] {
            // Both halves of the answer are given before the same step. The scenario looks at the
            // slot and at the inventory, and a missing laser in the inventory is a failure of its
            // own, tested further down.
            guns(0, {"mass_driver", "laser"});
            set_inventory("gun", {"laser"});
        }});
        return beats;
    }
    // The gun taken off again and back in the inventory: phase 13.
    std::vector<Beat> through_unfitting() {
        auto beats = through_fitting();
        beats.push_back({.steps = 2});  // slot 1 unchanged; unfitting requested
        beats.push_back({.steps = 1});  // waiting
        beats.push_back({.before = [this] {
            // The gun list keeps two entries, so the remaining laser stays at index 1. The
            // inventory now holds the displaced laser as well as the mass driver, and only the
            // latter is to be sold.
            guns(0, {"", "laser"});
            set_inventory("gun", {"laser", "mass_driver"});
        }});
        return beats;
    }
};

// The whole path in one run: 13 phases from the helpers, the sale request, one step of waiting,
// then the answer. The sale must both remove the mass driver and raise the balance, here from 9000
// to 9500.
TEST_F(ModuleTradeTest, BuysFitsUnfitsAndSellsTheMassDriver) {
    vx::ModuleTrade scenario;
    auto beats = through_unfitting();
    beats.push_back({.steps = 2});  // sale requested, waiting
    beats.push_back({.before = [this] { set_inventory("gun", {"laser"}, 9500); }, .expect = pass()});
    run(scenario, beats);
    // The complete list in sending order, so a request repeated during one of the waiting steps
    // would fail the test too.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(gun, mass_driver)",
                                                      "send_equip_module(0, gun, 0, mass_driver)",
                                                      "send_unequip_module(0, gun, 0)",
                                                      "send_sell_module(gun, mass_driver)"}));
    // Both ships are requested although SetUp has already put them in the hangar. That is why the
    // step after each request finds its ship without a beat in between to deliver it.
    EXPECT_EQ(take_hangar_requests(),
              (std::vector<vx::WorldCommand>{vx::WorldCommand{vx::WorldCommand::BuyShip{"human_scout", 0}},
                                             vx::WorldCommand{vx::WorldCommand::BuyShip{"human_hornet", 1}}}));
}

TEST_F(ModuleTradeTest, EmptyFirstGunNeedsNoDisplacedGunAndExtraSlotOneGunsAreIgnored) {
    // With no gun at index 0 nothing is displaced by the fitting, so the inventory may be empty
    // afterwards. In the other tests the laser must turn up there.
    guns(0, {"", "laser"});
    vx::ModuleTrade scenario;
    auto beats = through_gun_purchase();
    beats.push_back({.steps = 1});
    // The third laser in slot 1 arrives between the fitting and the check of that slot. The check
    // still passes because gun 0 there is unchanged, and the run goes on to request the unfitting.
    beats.push_back({.before = [this] {
                         guns(0, {"mass_driver", "laser"});
                         set_inventory("gun", {});
                         guns(1, {"laser", "laser", "laser"});
                     },
                     .steps = 3});  // fitted: to 10; checked: to 11; unfitting requested
    run(scenario, beats);
    EXPECT_EQ(take_calls().back(), "send_unequip_module(0, gun, 0)");
}

TEST_F(ModuleTradeTest, EachLaterFailureWithItsText) {
    // A case is a lead-in to some phase followed by the beats that make it fail there. Cases with
    // slow() withhold the answer until a wait runs out; those with a plain fail() give a wrong
    // answer and fail in that same step. The last case shows the clock: three steps of 0.1 s and
    // one of 90 s make 90.3 s, reported with phase 3, where the run stood.
    run_cases<vx::ModuleTrade>({
        {{}, {{.steps = 1}, slow(11, "dock did not settle", [this] { undo_dock(); })}},
        {{}, {{.before = [this] { set_hangar(0, ""); }, .steps = 3}, slow(13, "ship A did not populate")}},
        {{}, {{.before = [this] { set_hangar(1, ""); }, .steps = 5}, slow(13, "ship B did not populate")}},
        {through_gun_purchase(),
         {{.steps = 1},
          slow(13, "equip failed: slot0/0='laser' gun_ok=false inv_ok=false err='SlotLocked'",
               [this] { server_error("SlotLocked"); })}},
        {through_fitting(),
         {{.before = [this] { guns(1, {"mass_driver", "laser"}); },
           .expect = fail("slot 1 gun 0 mutated: 'laser' \u2192 'mass_driver'")}}},
        {through_fitting(),
         {{.before = [this] { set_inventory("gun", {}); }, .expect = fail("displaced 'laser' gun not in inventory")}}},
        {through_fitting(),
         {{.steps = 2}, slow(13, "unequip failed: slot0/0='mass_driver' gun_ok=false inv_ok=false")}},
        {through_unfitting(),
         {{.steps = 1}, slow(13, "sell module did not remove from inventory")}},
        {through_unfitting(),
         {{.steps = 1}, {.before = [this] { set_inventory("gun", {"laser"}); }, .expect = fail("sell module did not credit funds")}}},
        {{}, {{.steps = 3}, {.dt = 90.0f, .expect = fail("timeout at 90.3s (phase 3)")}}},
    });
}

TEST_F(ModuleTradeTest, ServerErrorTakenByTheBannerStillReachesTheTimeoutText) {
    vx::ModuleTrade scenario;
    // The purchase wait gets 10 + 3 half-second steps, 6.5 s in all, which is past its limit. The
    // error is set before the first ten and taken away before the last three, so the final text
    // can only come from what the scenario kept for itself.
    run(scenario, {
                      {.steps = 7},  // dock, docked, buy A, A there, buy B, B there, buy the gun
                      {.before = [this] { server_error("NotEnoughFunds"); }, .steps = 10, .dt = 0.5f},
                      // Another reader takes the world's error; the run's latch
                      // already holds it.
                      {.before = [this] { (void)world->take_last_server_error(); }, .steps = 3, .dt = 0.5f,
                       .expect = fail("buy module failed: err='NotEnoughFunds'")},
                  });
    // The purchase is the only request: after it fails, no fitting is sent.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(gun, mass_driver)"}));
}

TEST_F(ModuleTradeTest, PurchaseWithoutAFundsChangeFailsAtOnce) {
    vx::ModuleTrade scenario;
    // The mass driver arrives but the balance is not touched. One step is enough to fail, since
    // the arrival ends the wait and the funds are compared right then.
    run(scenario, {{.steps = 7},
                   {.before = [this] { set_guns_inventory({"mass_driver"}); },
                    .expect = fail("buy module did not deduct funds")}});
}

TEST_F(ModuleTradeTest, StartedDockedFindsNoStation) {
    // Docking before the first step is the only difference from the usual start. Station 1 was
    // added by SetUp, yet the run ends on its first step.
    dock_local();
    vx::ModuleTrade scenario;
    run(scenario, {{.expect = fail("no station")}});
}

// Docked at station 1 with a default scout whose capacitor and shield
// capacities are the expected 200 and 1000.
class EquipOnUndockTest : public ScenarioTest {
  protected:
    // The station id is read while the ship is docked, because the failure cases hand it to
    // undo_undock after the scenario has already left. The hangar slot is filled before its
    // loadout is edited.
    void SetUp() override {
        ScenarioTest::SetUp();
        set_capacities(200.0f, 1000.0f);
        dock_local();
        station = world->docked_at();
        set_hangar(0, "human_scout", 10000);
        edit_slot_loadout(0, fit_default);
    }
    // The capacities of a capacitor and a shield, which make the ship's maxima.
    void set_capacities(float energy, float shield, const std::string& capacitor_id = "capacitor1",
                        const std::string& shield_id = "shield1") {
        // The definition is copied, changed in one field and registered again under its own id, so
        // its other values stay as they were. A ship that uses a different capacitor or shield is
        // not affected, which is why tests of the fitted ship pass the ids of the upgrades.
        vx::CapacitorDef capacitor = world->registry.capacitor(capacitor_id);
        capacitor.capacity = energy;
        world->registry.register_capacitor(capacitor);
        vx::ShieldDef shield_def = world->registry.shield(shield_id);
        shield_def.capacity = shield;
        world->registry.register_shield(shield_def);
    }
    // Sets every part the default check looks at. Mismatch cases apply this first and then change
    // one field, so that a single check can fail.
    static void fit_default(vx::ShipLoadout& l) {
        l.guns = {"laser", "laser"};
        l.shield_id = "shield1";
        l.capacitor_id = "capacitor1";
        l.generator_id = "generator1";
    }
    // The counterpart for the check after the fittings. It includes shield, capacitor and
    // generator, so one call leaves the hangar ship complete.
    static void fit_upgrades(vx::ShipLoadout& l) {
        l.guns = {"mass_driver", "mass_driver"};
        l.shield_id = "shield2";
        l.capacitor_id = "capacitor2";
        l.generator_id = "generator2";
    }
    // The hangar ship as the fittings leave it.
    void fit_everything() { edit_slot_loadout(0, fit_upgrades); }
    // Default loadout checked and fired, redocked, both mass drivers bought
    // and fitted: phase 11.
    std::vector<Beat> through_gun_fitting() {
        // The final loadout goes in as soon as the guns are awaited, with the later upgrades
        // already in it. The beats for shield, capacitor and generator therefore need no answer,
        // only time.
        return {
            {.steps = 4},                                            // undock, in space, checked, pressed
            {.before = [this] { add_projectile(); }, .steps = 3},  // released; redock; docked
            {.steps = 3},                                            // two purchases, waiting
            {.before = [this] { set_guns_inventory({"mass_driver", "mass_driver"}); }, .steps = 4},
            {.before = [this] { fit_everything(); }},                // both fitted: to 11
        };
    }
    // Three upgrade purchases, 2.0 s, three fittings, 3.0 s: phase 15.
    std::vector<Beat> through_upgrades() {
        // Half-second steps cross each wait at the first multiple beyond it: 5 steps make 2.5 s
        // against 2.0 s, and 7 make 3.5 s against 3.0 s. The three steps between them send one
        // fitting request each.
        return joined(through_gun_fitting(), {{.steps = 3}, {.steps = 5, .dt = 0.5f}, {.steps = 3},
                                              {.steps = 7, .dt = 0.5f}});
    }
    // Undocked with the fitted ship, loadout checked, gun pressed: phase 19.
    std::vector<Beat> through_second_press() { return joined(through_upgrades(), {{.steps = 4}}); }
    std::int64_t station = -1;
};

TEST_F(EquipOnUndockTest, FiresTheDefaultGunThenSendsTwoPurchasesAndTwoFittings) {
    // Walks the same path as through_gun_fitting, but with checks between the beats. The hangar
    // loadout is never updated here, so after the last 20 steps of 0.5 s the wait for the guns
    // fails and the text lists the two lasers still fitted.
    vx::EquipOnUndock scenario;
    run(scenario, {
                      {.steps = 3},  // undock, in space, default loadout checked
                      {.steps = 1},  // gun pressed
                      {.before = [this] { EXPECT_TRUE(gun_pressed()); add_projectile(); }},  // released: to 5
                      {.before = [this] { EXPECT_FALSE(gun_pressed()); }, .steps = 2},      // redock, docked
                      {.steps = 3},  // two purchases in two steps, then waiting
                      {.before =
                           [this] {
                               // A before callback runs ahead of its own beat's steps, so this
                               // sees what the previous beats sent. Taking the calls also empties
                               // the list, which leaves only the fittings for the next check.
                               EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(gun, mass_driver)",
                                                                                  "send_buy_module(gun, mass_driver)"}));
                               set_guns_inventory({"mass_driver", "mass_driver"});
                           },
                       .steps = 4},  // to 9, two fittings, waiting
                      {.before =
                           [this] {
                               EXPECT_EQ(take_calls(),
                                         (std::vector<std::string>{"send_equip_module(0, gun, 0, mass_driver)",
                                                                   "send_equip_module(0, gun, 1, mass_driver)"}));
                           },
                       .steps = 20, .dt = 0.5f,
                       .expect = fail("equip guns timeout: [\"laser\", \"laser\"]")},
                  });
}

TEST_F(EquipOnUndockTest, UpgradesAreThreeRequestsOneStepEach) {
    vx::EquipOnUndock scenario;
    // Only the guns differ from the basic loadout. The upgrade requests must go out one per step
    // whatever the hangar ship carries in its other slots.
    vx::ShipLoadout fitted = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    fitted.guns = {"mass_driver", "mass_driver"};
    run(scenario, {
                      {.steps = 4},
                      {.before = [this] { add_projectile(); }, .steps = 3},
                      {.steps = 2},
                      {.before = [this, fitted] {
                           // Inventory and loadout are both answered at once, ahead of the fitting
                           // requests. The four steps then need no waiting step: one sees the
                           // purchases, two send the fittings and one finds the guns in place.
                           set_guns_inventory({"mass_driver", "mass_driver"});
                           world->apply_hangar_slot_loadout(0, fitted);
                       },
                       .steps = 4},  // to 9, two fittings, checked: to 11
                      {.before = [this] { take_calls(); }, .steps = 3},  // three purchases
                  });
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(shield, shield2)",
                                                      "send_buy_module(capacitor, capacitor2)",
                                                      "send_buy_module(generator, generator2)"}));
    // 2.0 s of waiting, then the three fittings to the active slot.
    run(scenario, {{.steps = 21, .dt = 0.1f}, {.steps = 3}});
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_equip_module(0, shield, 0, shield2)",
                                                      "send_equip_module(0, capacitor, 0, capacitor2)",
                                                      "send_equip_module(0, generator, 0, generator2)"}));
}

TEST_F(EquipOnUndockTest, FittedShipFiresItsMassDriverAndPasses) {
    vx::EquipOnUndock scenario;
    // The run is split in two so that the gun can be seen pressed in between. The projectile then
    // ends the wait, and that same step must both release the gun and pass, with the ship still in
    // space.
    run(scenario, through_second_press());
    EXPECT_TRUE(gun_pressed());
    run(scenario, {{.before = [this] { add_projectile(); }, .expect = pass()}});
    EXPECT_FALSE(gun_pressed());
    EXPECT_FALSE(world->is_docked());
}

TEST_F(EquipOnUndockTest, EachDefaultLoadoutMismatch) {
    struct Case {
        std::function<void(vx::ShipLoadout&)> edit;  // the hangar ship before the undock
        std::function<void(vx::Ship&)> ship_edit;    // the flying ship before the check
        std::string text;
    };
    const auto same = [](vx::ShipLoadout&) {};
    const auto as_is = [](vx::Ship&) {};
    // The first case shortens the gun list of the flying ship and leaves the hangar loadout alone:
    // one of two guns is removed, so the text says 1. The other cases change the loadout before
    // the undock, and the flying ship shows it.
    const std::vector<Case> cases = {
        {same, [](vx::Ship& ship) { ship.guns.pop_back(); }, "expected 2 gun slots, got 1"},
        {[](vx::ShipLoadout& l) { l.guns = {"laser", "mass_driver"}; }, as_is,
         "default gun slot 1: expected 'laser', got 'mass_driver'"},
        {[](vx::ShipLoadout& l) { l.shield_id = "shield2"; }, as_is, "default shield: expected 'shield1', got 'shield2'"},
        {[](vx::ShipLoadout& l) { l.capacitor_id = "capacitor2"; }, as_is,
         "default capacitor: expected 'capacitor1', got 'capacitor2'"},
        {[](vx::ShipLoadout& l) { l.generator_id = "generator2"; }, as_is,
         "default generator: expected 'generator1', got 'generator2'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case needs a fresh world. The test framework has already called SetUp and will
        // call TearDown once more after the body, so the pair must run in this order to stay
        // balanced.
        TearDown();
        SetUp();
        edit_slot_loadout(0, [&](vx::ShipLoadout& l) {
            fit_default(l);
            c.edit(l);
        });
        vx::EquipOnUndock scenario;
        // Two steps undock and reach space. The ship is edited just before the third, the one that
        // checks it; any earlier there might be no flying ship to dereference.
        run(scenario, {{.steps = 2}, {.before = [&] { c.ship_edit(*local_ship()); }, .expect = fail(c.text)}});
    }
}

TEST_F(EquipOnUndockTest, EachFittedLoadoutMismatch) {
    struct Case {
        std::function<void()> spoil;  // before the undock after the fittings
        std::string text;             // empty: the check passes
    };
    // Returns a callback that is run much later, so the edit is captured by value. It starts from
    // the full upgrades so that only the edited part is wrong.
    const auto loadout = [this](std::function<void(vx::ShipLoadout&)> edit) {
        return [this, edit] {
            edit_slot_loadout(0, [&](vx::ShipLoadout& l) {
                fit_upgrades(l);
                edit(l);
            });
        };
    };
    const auto capacities = [this](float energy, float shield) {
        return [this, energy, shield] { set_capacities(energy, shield, "capacitor2", "shield2"); };
    };
    // A third gun is accepted here because the check covers the first two. Maxima may be off by 1:
    // 301.5 against 300 and 1498.5 against 1500 are 1.5 away and fail, while 299 and 1501 are
    // exactly 1 away and pass.
    const std::vector<Case> cases = {
        {loadout([](vx::ShipLoadout& l) { l.guns = {"mass_driver", "laser"}; }),
         "equipped gun slot 1: expected 'mass_driver', got 'laser'"},
        {loadout([](vx::ShipLoadout& l) { l.guns = {"mass_driver", "mass_driver", "laser"}; }), ""},
        {loadout([](vx::ShipLoadout& l) { l.shield_id = "shield1"; }),
         "equipped shield: expected 'shield2', got 'shield1'"},
        {loadout([](vx::ShipLoadout& l) { l.capacitor_id = "capacitor1"; }),
         "equipped capacitor: expected 'capacitor2', got 'capacitor1'"},
        {loadout([](vx::ShipLoadout& l) { l.generator_id = "generator1"; }),
         "equipped generator: expected 'generator2', got 'generator1'"},
        {capacities(301.5f, 1500.0f), "equipped max energy: expected 300, got 301.5"},
        {capacities(300.0f, 1498.5f), "equipped max shield: expected 1500, got 1498.5"},
        {capacities(299.0f, 1501.0f), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        vx::EquipOnUndock scenario;
        // The spoiling happens after the fittings and before the undock. The three steps undock,
        // reach space and check the ship; where the check should pass, the run is simply still
        // pending.
        run(scenario, joined(through_upgrades(),
                             {{.before = c.spoil, .steps = 3, .expect = c.text.empty() ? e2etest::pending() : fail(c.text)}}));
    }
}

TEST_F(EquipOnUndockTest, EachWaitRunsOutWithItsText) {
    const std::vector<Beat> through_first_fire = {{.steps = 4}};
    // The cases follow the order of the phases, each withholding the answer its phase waits for.
    // Clearing the stations is different: the redock has nowhere to go and fails at once. The
    // closing callback checks that the gun is not left pressed.
    run_cases<vx::EquipOnUndock>(
        {
        {{}, {{.steps = 1}, slow(13, "undock did not complete", [this] { undo_undock(station); })}},
        {through_first_fire,
         {{.before = [this] { add_projectile(); }},
          {.before = [this] { world->world.stations.clear(); }, .expect = fail("no station for redock")}}},
        {through_first_fire,
         {{.before = [this] { add_projectile(); }, .steps = 2},
          slow(11, "redock did not settle", [this] { undo_dock(); })}},
        {through_first_fire,
         {{.before = [this] { add_projectile(); }, .steps = 5},
          slow(21, "bought 2/2 mass drivers, inv=1 err='NotEnoughFunds'", [this] {
              // Both requests have been sent but one gun has arrived, hence 2/2 beside inv=1 in
              // the text. A single gun must not count as a finished purchase.
              set_guns_inventory({"mass_driver"});
              server_error("NotEnoughFunds");
          })}},
        {through_upgrades(),
         {{.steps = 1}, slow(13, "undock after equip did not complete", [this] { undo_undock(station); })}},
        {through_second_press(), {slow(13, "no projectile spawned from equipped gun")}},
        {through_second_press(),
         {{.before =
               [this] {
                   // The projectile ends the wait, so the step goes on to compare gun 0 with the
                   // expected one. Without it the run would go on waiting and never reach that
                   // comparison.
                   add_projectile();
                   local_ship()->guns.front().gun_id = "laser";
               },
           .expect = fail("after fire, gun 0 is 'laser' not 'mass_driver'")}}},
        // The limit is strict: 120.0 s still runs phase 0.
        {{}, {{.dt = 120.0f}, {.dt = 0.5f, .expect = fail("timeout at 120.5s (phase 1)")}}},
        },
        [] { EXPECT_FALSE(gun_pressed()); });
}

TEST_F(EquipOnUndockTest, MaximaWithinOneInclusivePass) {
    struct Case {
        float energy;
        float shield;
        std::string outcome;  // empty: the check passes
    };
    // A difference of exactly 1 passes, as with 199 and 1001, and 1.5 fails in either direction.
    // NaN compares false with everything, so a check that only rejected differences above 1 would
    // let it through; its case requires a failure.
    const Case cases[] = {
        {200.5f, 1000.0f, ""},
        {199.0f, 1001.0f, ""},
        {201.5f, 1000.0f, "default max energy: expected 200, got 201.5"},
        {198.5f, 1000.0f, "default max energy: expected 200, got 198.5"},
        {std::numeric_limits<float>::quiet_NaN(), 1000.0f, "default max energy: expected 200, got nan"},
        {200.0f, std::numeric_limits<float>::infinity(), "default max shield: expected 1000, got inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        TearDown();
        SetUp();
        // Has to follow SetUp, which puts 200 and 1000 back, and has to precede the first step,
        // which undocks the ship.
        set_capacities(c.energy, c.shield);
        vx::EquipOnUndock scenario;
        run(scenario, {{.steps = 3, .expect = c.outcome.empty() ? e2etest::pending() : fail(c.outcome)}});
    }
}

TEST_F(EquipOnUndockTest, FireWithAnotherGunReleasesAndFails) {
    vx::EquipOnUndock flying_start;
    // Leaving the station before the first step breaks the scenario's precondition. The fixture is
    // then rebuilt so that the second scenario starts docked again.
    world->request_undock();
    run(flying_start, {{.expect = fail("expected to start docked")}});
    TearDown();
    SetUp();
    vx::EquipOnUndock scenario;
    run(scenario, {{.steps = 4},
                   {.before =
                        [this] {
                            add_projectile();
                            world->world.ship_by_id(kLocal)->guns.front().gun_id = "mass_driver";
                        },
                    .expect = fail("after fire, gun 0 is 'mass_driver' not 'laser'")}});
    EXPECT_FALSE(gun_pressed());
}

// The gate holds the phase while the ship is gone, but the phase timer has
// already grown at the start of each held step: once the ship is back, the
// wait for the projectile is over at once.
TEST_F(EquipOnUndockTest, GateHoldsWhileTheShipIsGoneAndThePhaseTimerRunsOn) {
    vx::EquipOnUndock scenario;
    // The 20 held steps add 10 s to the phase timer without ending the run. One step of 0.1 s
    // after the ship's return is then enough to fail, and the gun must be released on that path
    // too.
    run(scenario, {{.steps = 4},
                   {.before = [this] { remove(kLocal); }, .steps = 20, .dt = 0.5f},
                   {.before = [this] { fly_local(); }, .dt = 0.1f, .expect = fail("no projectile spawned from default gun")}});
    EXPECT_FALSE(gun_pressed());
}

TEST_F(EquipOnUndockTest, NoProjectileReleasesTheGunBeforeFailing) {
    vx::EquipOnUndock scenario;
    // 61 steps of 0.1 s make 6.1 s without a projectile, which takes the wait past its limit.
    run(scenario, {{.steps = 4}, {.steps = 61, .expect = fail("no projectile spawned from default gun")}});
    EXPECT_FALSE(gun_pressed());
}

// 0011 flying: the key "1" is held for more than 2.0 s before the count is compared.
class SpecialMineTest : public ScenarioTest {
  protected:
    // Starts in space, unlike the equip tests, so the scenario's undock step has nothing to do.
    // The station id is kept for undo_undock.
    void SetUp() override {
        ScenarioTest::SetUp();
        station = add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
    }
    // The empty key press held and released, redocked, the mine bought for
    // 500: phase 8.
    std::vector<Beat> through_mine_purchase() {
        return {
            {.steps = 3, .dt = 0.5f},  // no undock, no specials, key pressed
            {.steps = 5, .dt = 0.5f},  // held past 2.0 s, nothing launched
            {.steps = 3},              // dock, docked, mine bought
            {.before = [this] { set_inventory("special", {"mine1"}, 9500); }},
        };
    }
    // Fitted, undocked with the mine, key pressed: phase 13.
    std::vector<Beat> through_mine_press() {
        // The first two steps request the fitting and wait. The loadout edit answers it, and that
        // beat's single step moves on to phase 10. The last three undock, reach space and press
        // the key.
        return joined(through_mine_purchase(),
                      {{.steps = 2},
                       {.before = [this] { edit_slot_loadout(0, [](vx::ShipLoadout& l) { l.specials = {{"mine1", 1}}; }); }},
                       {.steps = 3}});
    }
    // The launched mine, with the slot's remaining cooldown.
    void launch(float remaining) {
        // The cooldown is what is left of the interval: launch(0.25f) sets the timer to 4.75 of
        // 5.0 and the slot is still cooling down, while launch(0.0f) sets it to 5.0 and the slot
        // is ready again. The assertions leave only this function, not the test that calls it.
        add_projectile();
        vx::Ship* ship = local_ship();
        ASSERT_NE(ship, nullptr);
        ASSERT_FALSE(ship->specials.empty());
        ship->specials[0].interval = 5.0f;
        ship->specials[0].timer = 5.0f - remaining;
    }
    std::int64_t station = -1;
};

TEST_F(SpecialMineTest, MineBoughtFittedAndLaunchedIntoCooldownPasses) {
    vx::SpecialMine scenario;
    run(scenario, through_mine_press());
    EXPECT_TRUE(key_one_pressed());
    // The projectile and the running cooldown must be there in the same step, since the slot is
    // examined as soon as the projectile is seen.
    run(scenario, {{.before = [this] { launch(0.25f); }, .expect = pass()}});
    EXPECT_FALSE(key_one_pressed());
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(special, mine1)",
                                                      "send_equip_module(0, special, 0, mine1)"}));
}

TEST_F(SpecialMineTest, StartedDockedUndocksFirst) {
    dock_local();
    vx::SpecialMine scenario;
    // Takes as many steps as a flying start, because the first step is used either way. Here it
    // really undocks the ship.
    run(scenario, {{.steps = 3}});  // undock, in space without specials, key pressed
    EXPECT_FALSE(world->is_docked());
    EXPECT_TRUE(key_one_pressed());
}

TEST_F(SpecialMineTest, EachLaterFailureWithItsText) {
    // The same beats as the start of through_mine_purchase, cut short: through_hold ends with the
    // key released, and through_request ends with the purchase sent but unanswered.
    const std::vector<Beat> through_hold = {{.steps = 3, .dt = 0.5f}, {.steps = 5, .dt = 0.5f}};
    const std::vector<Beat> through_request = joined(through_hold, {{.steps = 3}});
    // The undock case also hands over dock_local as its preparation, because SetUp leaves the ship
    // flying and there would be no undock to hold up. The launch(0.0f) case delivers a projectile
    // with the cooldown already over, so it fails on the slot and not on the wait.
    run_cases<vx::SpecialMine>(
        {
        {{},
         {{.before = [this] { local_ship()->specials.push_back(vx::SpecialSlot{.special_id = "mine1"}); }, .steps = 2,
           .expect = fail("expected 0 specials on new ship, got 1")}}},
        {{{.steps = 1}}, {slow(13, "undock did not complete", [this] { undo_undock(station); })}, [this] { dock_local(); }},
        {through_hold, {{.steps = 1}, slow(11, "redock did not settle", [this] { undo_dock(); })}},
        {through_request, {slow(13, "buy mine failed: err='NoStock'", [this] { server_error("NoStock"); })}},
        {through_request,
         {{.before = [this] { set_inventory("special", {"mine1"}); }, .expect = fail("buy mine did not deduct funds")}}},
        {through_mine_purchase(),
         {{.steps = 1}, slow(13, "equip mine failed: slot0='' err='SlotLocked'", [this] { server_error("SlotLocked"); })}},
        {joined(through_mine_purchase(),
                {{.steps = 2},
                 {.before = [this] { edit_slot_loadout(0, [](vx::ShipLoadout& l) { l.specials = {{"mine1", 1}}; }); }},
                 {.steps = 1}}),
         {slow(13, "undock with mine did not complete", [this] { undo_undock(station); })}},
        {through_mine_press(),
         {{.before = [this] { launch(0.0f); }, .expect = fail("mine activated but special slot not in cooldown")}}},
        {through_mine_press(), {slow(13, "mine did not deploy")}},
        // The limit is strict: 90.0 s still runs phase 0.
        {{}, {{.dt = 90.0f}, {.dt = 0.5f, .expect = fail("timeout at 90.5s (phase 1)")}}},
        },
        [] { EXPECT_FALSE(key_one_pressed()); });
}

TEST_F(SpecialMineTest, KeyIsHeldOverTwoSecondsAndNothingLaunches) {
    vx::SpecialMine scenario;
    // Each check looks at the state left by the beat before it. At a timer of exactly 2.0 s the
    // key is still down; the step to 2.5 s releases it, and the step after that docks.
    run(scenario, {
                      {.steps = 3, .dt = 0.5f},  // flying: no undock; no specials; key pressed
                      {.before = [] { EXPECT_TRUE(key_one_pressed()); }, .steps = 4, .dt = 0.5f},  // timer 2.0
                      {.before = [] { EXPECT_TRUE(key_one_pressed()); }, .dt = 0.5f},              // 2.5: to 4
                      {.before = [] { EXPECT_FALSE(key_one_pressed()); }, .dt = 0.5f},             // docks
                  });
    EXPECT_TRUE(world->is_docked());
}

TEST_F(SpecialMineTest, ProjectileFromTheEmptySlotFailsAfterTheHold) {
    vx::SpecialMine scenario;
    // The projectile is there from the first held step, but the failure is expected on the fifth,
    // at 2.5 s, when the hold ends and the projectiles are compared. The key must be up by then.
    run(scenario, {{.steps = 3, .dt = 0.5f},
                   {.before = [this] { add_projectile(); }, .steps = 5, .dt = 0.5f,
                    .expect = fail("projectile spawned from empty special slot")}});
    EXPECT_FALSE(key_one_pressed());
}

}  // namespace
