#include <gtest/gtest.h>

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
using e2etest::kLocal;
using e2etest::pass;
using e2etest::ScenarioTest;

bool gun_pressed() { return engine::Input::get_singleton()->is_action_pressed("fire_gun"); }
bool key_one_pressed() { return engine::Input::get_singleton()->is_key_pressed(engine::KEY_1); }

// Flying next to station 1 with a scout in slot 0 and a hornet in slot 1.
class ModuleTradeTest : public ScenarioTest {
  protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        add_station(1, 10.0f, 0.0f);
        fly_local();
        set_hangar(0, "human_scout", 10000);
        set_hangar(1, "human_hornet");
    }
};

TEST_F(ModuleTradeTest, ServerErrorTakenByTheBannerStillReachesTheTimeoutText) {
    vx::ModuleTrade scenario;
    run(scenario, {
                      {.steps = 7},  // dock, docked, buy A, A there, buy B, B there, buy the gun
                      {.before = [this] { server_error("NotEnoughFunds"); }, .steps = 10, .dt = 0.5f},
                      // The docked banner takes the world's error every frame; the
                      // run's latch already holds it.
                      {.before = [this] { EXPECT_EQ(world->take_last_server_error(), ""); }, .steps = 3, .dt = 0.5f,
                       .expect = fail("buy module failed: err='NotEnoughFunds'")},
                  });
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"send_buy_module(gun, mass_driver)"}));
}

TEST_F(ModuleTradeTest, PurchaseWithoutAFundsChangeFailsAtOnce) {
    vx::ModuleTrade scenario;
    run(scenario, {{.steps = 7},
                   {.before = [this] { set_guns_inventory({"mass_driver"}); },
                    .expect = fail("buy module did not deduct funds")}});
}

TEST_F(ModuleTradeTest, StartedDockedFindsNoStation) {
    dock_local();
    vx::ModuleTrade scenario;
    run(scenario, {{.expect = fail("no station")}});
}

// Docked at station 1 with a default scout whose capacitor and shield
// capacities are the expected 200 and 1000.
class EquipOnUndockTest : public ScenarioTest {
  protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        set_capacities(200.0f, 1000.0f);
        dock_local();
        vx::ShipLoadout loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
        loadout.guns = {"laser", "laser"};
        loadout.shield_id = "shield1";
        loadout.capacitor_id = "capacitor1";
        loadout.generator_id = "generator1";
        set_hangar(0, "human_scout", 10000);
        world->apply_hangar_slot_loadout(0, loadout);
    }
    void set_capacities(float energy, float shield) {
        vx::CapacitorDef capacitor = world->registry.capacitor("capacitor1");
        capacitor.capacity = energy;
        world->registry.register_capacitor(capacitor);
        vx::ShieldDef shield_def = world->registry.shield("shield1");
        shield_def.capacity = shield;
        world->registry.register_shield(shield_def);
    }
};

TEST_F(EquipOnUndockTest, FiresTheDefaultGunThenSendsTwoPurchasesAndTwoFittings) {
    vx::EquipOnUndock scenario;
    run(scenario, {
                      {.steps = 3},  // undock, in space, default loadout checked
                      {.steps = 1},  // gun pressed
                      {.before = [this] { EXPECT_TRUE(gun_pressed()); add_projectile(); }},  // released: to 5
                      {.before = [this] { EXPECT_FALSE(gun_pressed()); }, .steps = 2},      // redock, docked
                      {.steps = 3},  // two purchases in two steps, then waiting
                      {.before =
                           [this] {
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
    vx::ShipLoadout fitted = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    fitted.guns = {"mass_driver", "mass_driver"};
    run(scenario, {
                      {.steps = 4},
                      {.before = [this] { add_projectile(); }, .steps = 3},
                      {.steps = 2},
                      {.before = [this, fitted] {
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

TEST_F(EquipOnUndockTest, MaximaWithinOneInclusivePass) {
    struct Case {
        float energy;
        float shield;
        std::string outcome;  // empty: the check passes
    };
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
        set_capacities(c.energy, c.shield);
        vx::EquipOnUndock scenario;
        run(scenario, {{.steps = 3, .expect = c.outcome.empty() ? e2etest::pending() : fail(c.outcome)}});
    }
}

TEST_F(EquipOnUndockTest, FireWithAnotherGunReleasesAndFails) {
    vx::EquipOnUndock flying_start;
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

TEST_F(EquipOnUndockTest, NoProjectileReleasesTheGunBeforeFailing) {
    vx::EquipOnUndock scenario;
    run(scenario, {{.steps = 4}, {.steps = 61, .expect = fail("no projectile spawned from default gun")}});
    EXPECT_FALSE(gun_pressed());
}

// 0011 flying: the key "1" is held for more than 2.0 s before the count is compared.
class SpecialMineTest : public ScenarioTest {
  protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        add_station(1, 10.0f, 0.0f);
        fly_local();
    }
};

TEST_F(SpecialMineTest, KeyIsHeldOverTwoSecondsAndNothingLaunches) {
    vx::SpecialMine scenario;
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
    run(scenario, {{.steps = 3, .dt = 0.5f},
                   {.before = [this] { add_projectile(); }, .steps = 5, .dt = 0.5f,
                    .expect = fail("projectile spawned from empty special slot")}});
    EXPECT_FALSE(key_one_pressed());
}

}  // namespace
