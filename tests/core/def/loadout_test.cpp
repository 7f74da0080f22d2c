#include "core/def/loadout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/def/registry.hpp"
#include "def_test_support.hpp"

namespace vx {
namespace {

using test::AbortInfo;
using test::capture_abort;

// One part of each kind plus the given missiles (by default one damage
// missile): enough for any build to succeed, so a test can vary one kind at
// a time.
DefRegistry registry_with_parts(const std::vector<MissileDef>& missiles = {
                                    test::make_damage_missile("missile0", 1.0f)}) {
    DefRegistry registry;
    registry.register_gun(test::make_gun("gun0", 0, 10));
    registry.register_shield(test::make_shield("shield0", 0, 10));
    registry.register_capacitor(test::make_capacitor("capacitor0", 0, 10));
    registry.register_generator(test::make_generator("generator0", 0, 10));
    for (const MissileDef& missile : missiles) registry.register_missile(missile);
    return registry;
}

TEST(DefaultLoadout, ChoosesByTierThenCost) {
    DefRegistry registry = registry_with_parts();
    registry.register_gun(test::make_gun("cheap_t1", 1, 50));
    registry.register_gun(test::make_gun("dear_t1", 1, 60));
    registry.register_gun(test::make_gun("free_t2", 2, 0));
    registry.register_gun(test::make_gun("t0_dearest", 0, 1000000));
    registry.register_ship(test::make_ship("limit1", 1, 1, 0, 0, 0));
    registry.register_ship(test::make_ship("limit2", 2, 1, 0, 0, 0));
    registry.register_ship(test::make_ship("limit0", 0, 1, 0, 0, 0));

    // An equal tier fits, the tier above does not; tier outranks cost.
    EXPECT_EQ(ShipLoadout::best_for_ship(registry, "limit1").guns,
              std::vector<std::string>{"dear_t1"});
    EXPECT_EQ(ShipLoadout::best_for_ship(registry, "limit2").guns,
              std::vector<std::string>{"free_t2"});
    EXPECT_EQ(ShipLoadout::best_for_ship(registry, "limit0").guns,
              std::vector<std::string>{"t0_dearest"});
    // Basic mode ignores the limits and takes the smallest key.
    EXPECT_EQ(ShipLoadout::basic_for_ship(registry, "limit2").guns,
              std::vector<std::string>{"gun0"});
}

TEST(DefaultLoadout, EqualKeysFollowIterationOrder) {
    DefRegistry registry = registry_with_parts();
    registry.register_shield(test::make_shield("first", 3, 77));
    registry.register_shield(test::make_shield("second", 3, 77));
    registry.register_capacitor(test::make_capacitor("low_a", 0, 1));
    registry.register_capacitor(test::make_capacitor("low_b", 0, 1));
    registry.register_ship(test::make_ship("hull", 3, 0, 0, 0, 0));

    // Best: the last met of the greatest keys; basic: the first met of the
    // smallest keys.
    EXPECT_EQ(ShipLoadout::best_for_ship(registry, "hull").shield_id, "second");
    EXPECT_EQ(ShipLoadout::basic_for_ship(registry, "hull").capacitor_id, "low_a");
    EXPECT_EQ(ShipLoadout::basic_for_ship(registry, "hull").shield_id, "shield0");
}

TEST(DefaultLoadout, EachKindUsesItsOwnLimit) {
    DefRegistry registry;
    for (std::uint8_t tier = 0; tier < 6; ++tier) {
        const std::string n = std::to_string(tier);
        registry.register_gun(test::make_gun("gun" + n, tier, 1));
        registry.register_shield(test::make_shield("shield" + n, tier, 1));
        registry.register_capacitor(test::make_capacitor("capacitor" + n, tier, 1));
        registry.register_generator(test::make_generator("generator" + n, tier, 1));
    }
    registry.register_missile(test::make_damage_missile("m", 1.0f));
    ShipDef hull = test::make_ship("hull", 0, 1, 0, 0, 0);
    hull.max_gun_tier = 1;
    hull.max_shield_tier = 2;
    hull.max_capacitor_tier = 3;
    hull.max_generator_tier = 4;
    registry.register_ship(hull);

    const ShipLoadout best = ShipLoadout::best_for_ship(registry, "hull");
    EXPECT_EQ(best.guns, std::vector<std::string>{"gun1"});
    EXPECT_EQ(best.shield_id, "shield2");
    EXPECT_EQ(best.capacitor_id, "capacitor3");
    EXPECT_EQ(best.generator_id, "generator4");
}

TEST(DefaultLoadout, FillsSlotsAndBanksFromTheHull) {
    struct Case {
        const char* what;
        std::uint8_t gun_slots, turret_slots, banks, capacity;
        std::size_t guns, turrets;
        std::vector<std::uint32_t> bank_rounds;
    };
    const std::vector<Case> cases = {
        {"no slots at all", 0, 0, 0, 30, 0, 0, {}},
        {"turrets without gun slots", 0, 2, 0, 0, 0, 2, {}},
        {"guns and turrets", 3, 1, 1, 8, 3, 1, {8}},
        {"remainder dropped", 1, 0, 3, 10, 1, 0, {3, 3, 3}},
        {"banks without missiles", 1, 0, 2, 0, 1, 0, {0, 0}},
        {"largest counts", 255, 255, 255, 255, 255, 255, std::vector<std::uint32_t>(255, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefRegistry registry = registry_with_parts();
        registry.register_ship(
            test::make_ship("hull", 0, c.gun_slots, c.turret_slots, c.banks, c.capacity));
        for (LoadoutMode mode : {LoadoutMode::Best, LoadoutMode::Basic}) {
            const ShipLoadout loadout = ShipLoadout::build_default(registry, "hull", mode);
            EXPECT_EQ(loadout.ship_def_id, "hull");
            EXPECT_EQ(loadout.shield_id, "shield0");
            EXPECT_EQ(loadout.capacitor_id, "capacitor0");
            EXPECT_EQ(loadout.generator_id, "generator0");
            EXPECT_EQ(loadout.guns, std::vector<std::string>(c.guns, "gun0"));
            EXPECT_EQ(loadout.turrets, std::vector<std::string>(c.turrets, "gun0"));
            std::vector<SlotData> banks;
            for (std::uint32_t rounds : c.bank_rounds) banks.push_back({"missile0", rounds});
            EXPECT_EQ(loadout.missiles, banks);
            EXPECT_TRUE(loadout.specials.empty());
            EXPECT_TRUE(loadout.cargo.empty());
        }
    }
}

TEST(DefaultLoadout, MissileKeyIsTruncatedOverflowDamageOfDamageMissiles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<MissileDef> missiles;  // in registration order
        const char* best;
        const char* basic;
    };
    const std::vector<Case> cases = {
        {"same truncated key: last met for best, first for basic",
         {test::make_damage_missile("m45_2", 45.2f), test::make_damage_missile("m45_9", 45.9f)},
         "m45_9",
         "m45_2"},
        {"other effects are no candidates, whatever their payload",
         {test::make_missile("emp", {WeaponEffect::Emp{1e9f}}),
          test::make_missile("disrupter", {WeaponEffect::Disrupter{1e9f}}),
          test::make_missile("none", {}), test::make_damage_missile("weak", 5.0f),
          test::make_damage_missile("strong", 50.0f)},
         "strong",
         "weak"},
        {"truncation is toward zero",
         {test::make_damage_missile("minus_1_5", -1.5f),
          test::make_damage_missile("minus_0_9", -0.9f)},
         "minus_0_9",
         "minus_1_5"},
        {"NaN counts as 0",
         {test::make_damage_missile("nan", nan), test::make_damage_missile("half", 0.5f)},
         "half",
         "nan"},
        {"infinities saturate",
         {test::make_damage_missile("plus_inf", inf), test::make_damage_missile("big", 1e30f),
          test::make_damage_missile("minus_inf", -inf)},
         "big",
         "minus_inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefRegistry registry = registry_with_parts(c.missiles);
        registry.register_ship(test::make_ship("hull", 0, 0, 0, 1, 4));
        EXPECT_EQ(ShipLoadout::best_for_ship(registry, "hull").missiles,
                  (std::vector<SlotData>{{c.best, 4}}));
        EXPECT_EQ(ShipLoadout::basic_for_ship(registry, "hull").missiles,
                  (std::vector<SlotData>{{c.basic, 4}}));
    }
}

// Adds the parts one kind at a time, in the order the builder checks them,
// and expects each build before that to abort with the next kind's message.
TEST(DefaultLoadout, AbortsInCheckOrderWithTheKindsMessage) {
    DefRegistry registry;
    // Every limit differs so each message shows its own field's value.
    ShipDef hull = test::make_ship("ranger", 0, 1, 1, 0,
                                   0);  // no missile banks: the missile is still required
    hull.max_gun_tier = 1;
    hull.max_shield_tier = 2;
    hull.max_capacitor_tier = 3;
    hull.max_generator_tier = 4;

    auto best = [&] { (void)ShipLoadout::best_for_ship(registry, "ranger"); };
    auto basic = [&] { (void)ShipLoadout::basic_for_ship(registry, "ranger"); };
    const AbortInfo unknown_hull{"Invalid definition ID.", "def/registry", 123};

    // Parts of every kind that exist but sit above the limits: basic mode
    // accepts them, best mode does not, and the checks stop at the first kind.
    registry.register_gun(test::make_gun("gun_t9", 9, 1));
    registry.register_shield(test::make_shield("shield_t9", 9, 1));
    EXPECT_EQ(capture_abort(best), unknown_hull);
    EXPECT_EQ(capture_abort(basic), unknown_hull);

    registry.register_ship(hull);
    EXPECT_EQ(capture_abort(best),
              (AbortInfo{"no gun fits ship 'ranger' (max_gun_tier=1)", "def/loadout", 57}));
    EXPECT_EQ(capture_abort(basic),
              (AbortInfo{"no capacitor exists in registry", "def/loadout", 118}));

    registry.register_gun(test::make_gun("gun_t1", 1, 1));
    EXPECT_EQ(capture_abort(best),
              (AbortInfo{"no shield fits ship 'ranger' (max_shield_tier=2)", "def/loadout", 85}));

    registry.register_shield(test::make_shield("shield_t2", 2, 1));
    registry.register_capacitor(test::make_capacitor("capacitor_t9", 9, 1));
    EXPECT_EQ(
        capture_abort(best),
        (AbortInfo{"no capacitor fits ship 'ranger' (max_capacitor_tier=3)", "def/loadout", 113}));
    EXPECT_EQ(capture_abort(basic),
              (AbortInfo{"no generator exists in registry", "def/loadout", 146}));

    registry.register_capacitor(test::make_capacitor("capacitor_t3", 3, 1));
    registry.register_generator(test::make_generator("generator_t9", 9, 1));
    EXPECT_EQ(
        capture_abort(best),
        (AbortInfo{"no generator fits ship 'ranger' (max_generator_tier=4)", "def/loadout", 141}));

    registry.register_generator(test::make_generator("generator_t4", 4, 1));
    registry.register_missile(test::make_missile("emp", {WeaponEffect::Emp{3.0f}}));
    const AbortInfo no_missile{"no damage missile exists in registry", "def/loadout", 164};
    EXPECT_EQ(capture_abort(best), no_missile);
    EXPECT_EQ(capture_abort(basic), no_missile);

    registry.register_missile(test::make_damage_missile("torpedo", 10.0f));
    EXPECT_EQ(capture_abort(best), std::nullopt);
    EXPECT_EQ(capture_abort(basic), std::nullopt);
}

TEST(DefaultLoadout, BasicModeAbortsPerKindInOrder) {
    DefRegistry registry;
    registry.register_ship(test::make_ship("hull", 0, 1, 0, 1, 1));
    auto basic = [&] { (void)ShipLoadout::basic_for_ship(registry, "hull"); };

    // With nothing registered the gun is reported, though every kind is missing.
    EXPECT_EQ(capture_abort(basic), (AbortInfo{"no gun exists in registry", "def/loadout", 62}));
    registry.register_gun(test::make_gun("g", 0, 1));
    EXPECT_EQ(capture_abort(basic), (AbortInfo{"no shield exists in registry", "def/loadout", 90}));
    registry.register_shield(test::make_shield("s", 0, 1));
    EXPECT_EQ(capture_abort(basic),
              (AbortInfo{"no capacitor exists in registry", "def/loadout", 118}));
}

TEST(DefaultLoadout, UnknownHullAbortsBeforeAnyPart) {
    const DefRegistry empty;
    const AbortInfo expected{"Invalid definition ID.", "def/registry", 123};
    EXPECT_EQ(capture_abort([&] { (void)ShipLoadout::basic_for_ship(empty, "nope"); }), expected);
    EXPECT_EQ(
        capture_abort([&] { (void)ShipLoadout::best_for_ship(registry_with_parts(), "Hull"); }),
        expected);
}

}  // namespace
}  // namespace vx
