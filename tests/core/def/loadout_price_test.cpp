#include "core/def/loadout_price.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "def_test_support.hpp"

namespace vx {
namespace {

using test::AbortInfo;
using test::capture_abort;

constexpr std::int64_t kHull = 100000;
constexpr std::int64_t kShield = 20000;
constexpr std::int64_t kCapacitor = 3000;
constexpr std::int64_t kGenerator = 400;
constexpr std::int64_t kBase = kHull + kShield + kCapacitor + kGenerator;

// Distinct powers of ten per part, so every sum shows which parts it counted.
DefRegistry pricing_registry() {
    DefRegistry registry;
    registry.register_ship(test::make_ship("hull", 0, 2, 2, 3, 10, kHull));
    registry.register_shield(test::make_shield("shield", 0, kShield));
    registry.register_capacitor(test::make_capacitor("capacitor", 0, kCapacitor));
    registry.register_generator(test::make_generator("generator", 0, kGenerator));
    registry.register_gun(test::make_gun("gun", 0, 50));
    registry.register_gun(test::make_gun("turret_gun", 0, 7));
    registry.register_missile(test::make_damage_missile("missile", 1.0f, 2000000));
    registry.register_special(test::make_special("flare", 10000000));
    return registry;
}

ShipLoadout bare_loadout() {
    return ShipLoadout{"hull", "shield", "capacitor", "generator", {}, {}, {}, {}, {}};
}

TEST(LoadoutPrice, SumsEveryPartOncePerEntry) {
    const DefRegistry registry = pricing_registry();
    struct Case {
        const char* what;
        ShipLoadout loadout;
        std::int64_t price;
    };
    auto with = [](auto change) {
        ShipLoadout loadout = bare_loadout();
        change(loadout);
        return loadout;
    };
    const std::vector<Case> cases = {
        {"hull and systems only", bare_loadout(), kBase},
        {"guns and turrets, empty slots free", with([](ShipLoadout& l) {
             l.guns = {"gun", "", "gun"};
             l.turrets = {"", "turret_gun"};
         }),
         kBase + 100 + 7},
        {"each bank pays once, whatever its rounds", with([](ShipLoadout& l) {
             l.missiles = {{"missile", 4}, {"missile", 4}, {"missile", 2}};
         }),
         kBase + 6000000},
        {"rounds do not matter", with([](ShipLoadout& l) {
             l.missiles = {{"missile", 0}, {"missile", 99}, {"missile", 1}};
         }),
         kBase + 6000000},
        {"a special pays once for its whole stack", with([](ShipLoadout& l) {
             l.specials = {{"flare", 5}};
         }),
         kBase + 10000000},
        {"unknown and empty missiles and specials are free", with([](ShipLoadout& l) {
             l.missiles = {{"no_such_missile", 3}, {"", 1}};
             l.specials = {{"no_such_special", 1}, {"", 0}};
         }),
         kBase},
        {"empty shield, capacitor and generator mounts are free", with([](ShipLoadout& l) {
             l.shield_id.clear();
             l.capacitor_id.clear();
             l.generator_id.clear();
         }),
         kHull},
        {"one empty system mount leaves the others priced", with([](ShipLoadout& l) {
             l.capacitor_id.clear();
         }),
         kBase - kCapacitor},
        {"cargo is not priced", with([](ShipLoadout& l) {
             l.cargo = {{"missile", 100}, {"flare", 3}};
         }),
         kBase},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.loadout.price(registry), c.price) << c.what;
    }
}

TEST(LoadoutPrice, EmptyIdsOfMissilesAndSpecialsStayFreeEvenIfRegistered) {
    DefRegistry registry = pricing_registry();
    registry.register_missile(test::make_damage_missile("", 1.0f, 5));
    registry.register_special(test::make_special("", 5));
    ShipLoadout loadout = bare_loadout();
    loadout.missiles = {{"", 1}};
    loadout.specials = {{"", 1}};
    EXPECT_EQ(loadout.price(registry), kBase);
}

TEST(LoadoutPrice, MissingRequiredPartsAbortInStepOrder) {
    const DefRegistry registry = pricing_registry();
    struct Case {
        const char* what;
        void (*change)(ShipLoadout&);
        int line;
    };
    const std::vector<Case> cases = {
        {"unknown hull", [](ShipLoadout& l) { l.ship_def_id = "nope"; }, 123},
        {"unknown shield", [](ShipLoadout& l) { l.shield_id = "Shield"; }, 115},
        {"unknown capacitor", [](ShipLoadout& l) { l.capacitor_id = "Capacitor"; }, 90},
        {"unknown generator", [](ShipLoadout& l) { l.generator_id = "Generator"; }, 98},
        {"unknown gun",
         [](ShipLoadout& l) {
             l.guns = {"gun", "laser"};
         },
         106},
        {"unknown turret",
         [](ShipLoadout& l) {
             l.turrets = {"", "laser"};
         },
         106},
        {"hull is checked before shield",
         [](ShipLoadout& l) {
             l.ship_def_id.clear();
             l.shield_id = "Shield";
         },
         123},
        {"generator is checked before guns",
         [](ShipLoadout& l) {
             l.guns = {"laser"};
             l.generator_id = "Generator";
         },
         98},
    };
    for (const Case& c : cases) {
        ShipLoadout loadout = bare_loadout();
        c.change(loadout);
        EXPECT_EQ(capture_abort([&] { (void)loadout.price(registry); }),
                  (AbortInfo{"Invalid definition ID.", "def/registry", c.line}))
            << c.what;
    }
}

TEST(LoadoutPrice, PartsPriceTakesPlainIdLists) {
    const DefRegistry registry = pricing_registry();
    const std::vector<std::string_view> guns = {"gun", ""};
    const std::vector<std::string_view> turrets = {"turret_gun"};
    const std::vector<std::string_view> missiles = {"missile", "unknown"};
    const std::vector<std::string_view> specials = {"flare", "flare"};
    EXPECT_EQ(loadout_parts_price("hull", "shield", "capacitor", "generator", guns, turrets,
                                  missiles, specials, registry),
              kBase + 50 + 7 + 2000000 + 20000000);
}

TEST(LoadoutPrice, SumIsExactAndClampedToTheRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    DefRegistry registry = pricing_registry();
    registry.register_ship(test::make_ship("huge", 0, 0, 0, 0, 0, kMax - 1000));
    registry.register_ship(test::make_ship("negative", 0, 0, 0, 0, 0, kMin + 10));
    registry.register_shield(test::make_shield("refund", 0, -100));
    registry.register_capacitor(test::make_capacitor("refund", 0, -1));
    registry.register_generator(test::make_generator("refund", 0, -1));

    EXPECT_EQ(
        loadout_parts_price("huge", "shield", "capacitor", "generator", {}, {}, {}, {}, registry),
        kMax);
    EXPECT_EQ(
        loadout_parts_price("negative", "refund", "refund", "refund", {}, {}, {}, {}, registry),
        kMin);
    // The sum is exact: a passing excess that later costs take back is no
    // overflow.
    registry.register_capacitor(test::make_capacitor("rebate", 0, -30000));
    EXPECT_EQ(loadout_parts_price("huge", "shield", "rebate", "refund", {}, {}, {}, {}, registry),
              kMax - 1000 - 30000 + 20000 - 1);
}

TEST(LoadoutPrice, BuiltinDefaultLoadoutsPriceWithoutAbort) {
    const DefRegistry registry = DefRegistry::builtin();
    for (const std::string& id : registry.ship_ids()) {
        for (LoadoutMode mode : {LoadoutMode::Best, LoadoutMode::Basic}) {
            const ShipLoadout loadout = ShipLoadout::build_default(registry, id, mode);
            EXPECT_EQ(capture_abort([&] { (void)loadout.price(registry); }), std::nullopt) << id;
            EXPECT_GE(loadout.price(registry), registry.ship(id).cost) << id;
        }
    }
}

}  // namespace
}  // namespace vx
