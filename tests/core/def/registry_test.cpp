#include "core/def/registry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/def/content/builtin_content.hpp"
#include "core/def/loadout.hpp"
#include "def_test_support.hpp"

namespace vx {
namespace {

using test::AbortInfo;
using test::capture_abort;

std::vector<std::string> collect(const auto& range) {
    return {range.begin(), range.end()};
}

TEST(DefRegistry, RegisterFindGetAndIterate) {
    DefRegistry registry;
    registry.register_gun(test::make_gun("laser", 0, 750));
    registry.register_gun(test::make_gun("mauler", 10, 2217000));

    ASSERT_NE(registry.find_gun("laser"), nullptr);
    EXPECT_EQ(registry.find_gun("laser")->cost, 750);
    EXPECT_EQ(&registry.gun("mauler"), registry.find_gun("mauler"));
    EXPECT_EQ(registry.find_gun("plasma"), nullptr);
    EXPECT_EQ(collect(registry.gun_ids()), (std::vector<std::string>{"laser", "mauler"}));
    // Other kinds stay untouched.
    EXPECT_TRUE(registry.shield_ids().empty());
    EXPECT_EQ(registry.find_shield("laser"), nullptr);
}

TEST(DefRegistry, DuplicateIdReplacesTheRecordInPlace) {
    DefRegistry registry;
    registry.register_capacitor(test::make_capacitor("capacitor1", 0, 100));
    registry.register_capacitor(test::make_capacitor("capacitor2", 1, 200));
    registry.register_capacitor(test::make_capacitor("capacitor1", 5, 999));

    EXPECT_EQ(registry.capacitors().size(), 2u);
    EXPECT_EQ(registry.capacitor("capacitor1").cost, 999);
    EXPECT_EQ(registry.capacitor("capacitor1").tier, 5);
    // The id keeps the position of its first registration.
    EXPECT_EQ(collect(registry.capacitor_ids()),
              (std::vector<std::string>{"capacitor1", "capacitor2"}));
}

// Enough ids for the index to grow several times, some of them replaced
// while it grows: every id still finds its own record, in first
// registration order, and ids never registered (a prefix, one byte more)
// find nothing.
TEST(DefRegistry, ManyIdsKeepTheirRecordsAcrossIndexGrowth) {
    DefRegistry registry;
    std::vector<std::string> ids;
    for (int i = 0; i < 2000; ++i) {
        ids.push_back("gun_" + std::to_string(i * 7919 % 2000));
        registry.register_gun(test::make_gun(ids.back(), 0, i));
        if (i % 100 == 99) registry.register_gun(test::make_gun(ids[i / 2], 1, -i));  // a replacement
    }
    ASSERT_EQ(registry.guns().size(), ids.size());
    EXPECT_EQ(collect(registry.gun_ids()), ids);
    for (int i = 0; i < 2000; ++i) {
        const GunDef* gun = registry.find_gun(ids[i]);
        ASSERT_NE(gun, nullptr) << ids[i];
        EXPECT_EQ(gun->id, ids[i]);
        // ids[50k + 49] were replaced at registration 100k + 99.
        const bool replaced = i < 1000 && i % 50 == 49;
        EXPECT_EQ(gun->cost, replaced ? -(2 * i + 1) : i) << ids[i];
    }
    EXPECT_EQ(registry.find_gun("gun_"), nullptr);
    EXPECT_EQ(registry.find_gun("gun_19990"), nullptr);
    EXPECT_EQ(registry.find_gun("gun_1999 "), nullptr);
}

TEST(DefRegistry, IdsAreExactByteStrings) {
    DefRegistry registry;
    registry.register_trade_good({"ore", "Ore", 10});
    EXPECT_NE(registry.find_trade_good("ore"), nullptr);
    EXPECT_EQ(registry.find_trade_good("Ore"), nullptr);
    EXPECT_EQ(registry.find_trade_good("ore "), nullptr);
    EXPECT_EQ(registry.find_trade_good(""), nullptr);
    // The empty string is an ordinary key.
    registry.register_trade_good({"", "Nothing", 1});
    ASSERT_NE(registry.find_trade_good(""), nullptr);
    EXPECT_EQ(registry.trade_good("").name, "Nothing");
}

TEST(DefRegistry, GettersAbortWithTheirOwnPlace) {
    const DefRegistry empty;
    struct Case {
        const char* kind;
        std::function<void()> lookup;
        int line;
    };
    const std::vector<Case> cases = {
        {"capacitor", [&] { (void)empty.capacitor("x"); }, 90},
        {"generator", [&] { (void)empty.generator("x"); }, 98},
        {"gun", [&] { (void)empty.gun("x"); }, 106},
        {"missile", [&] { (void)empty.missile("x"); }, 107},
        {"shield", [&] { (void)empty.shield("x"); }, 115},
        {"ship", [&] { (void)empty.ship("x"); }, 123},
        {"special", [&] { (void)empty.special("x"); }, 124},
        {"station", [&] { (void)empty.station("x"); }, 132},
        {"trade good", [&] { (void)empty.trade_good("x"); }, 140},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture_abort(c.lookup),
                  (AbortInfo{"Invalid definition ID.", "def/registry", c.line}))
            << c.kind;
    }
}

TEST(DefRegistry, FindersOfAnEmptyRegistryGiveNone) {
    const DefRegistry empty;
    EXPECT_EQ(empty.find_capacitor("x"), nullptr);
    EXPECT_EQ(empty.find_generator("x"), nullptr);
    EXPECT_EQ(empty.find_gun("x"), nullptr);
    EXPECT_EQ(empty.find_missile("x"), nullptr);
    EXPECT_EQ(empty.find_shield("x"), nullptr);
    EXPECT_EQ(empty.find_ship("x"), nullptr);
    EXPECT_EQ(empty.find_special("x"), nullptr);
    EXPECT_EQ(empty.find_station("x"), nullptr);
    EXPECT_EQ(empty.find_trade_good("x"), nullptr);
    EXPECT_TRUE(empty.gun_ids().empty());
    EXPECT_EQ(empty.gun_ids().begin(), empty.gun_ids().end());
}

TEST(DefRegistry, CopiesAreIndependent) {
    DefRegistry original;
    original.register_ship(test::make_ship("hull", 0, 1, 0, 0, 0, 500));
    DefRegistry copy = original;
    copy.register_ship(test::make_ship("hull", 0, 1, 0, 0, 0, 900));
    copy.register_ship(test::make_ship("other", 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(original.ship("hull").cost, 500);
    EXPECT_EQ(original.find_ship("other"), nullptr);
    EXPECT_EQ(copy.ship("hull").cost, 900);
    EXPECT_EQ(copy.ship("other").cost, 1);
}

// The built-in registry: the properties of the registry itself, not of the
// table contents (those are checked with the tables).
TEST(BuiltinRegistry, IsCaseSensitiveAndHasNoEmptyId) {
    const DefRegistry registry = DefRegistry::builtin();
    EXPECT_NE(registry.find_capacitor("capacitor1"), nullptr);
    EXPECT_EQ(registry.find_capacitor("Capacitor1"), nullptr);
    EXPECT_EQ(registry.find_capacitor(""), nullptr);
    EXPECT_EQ(registry.find_generator(""), nullptr);
    EXPECT_EQ(registry.find_gun(""), nullptr);
    EXPECT_EQ(registry.find_missile(""), nullptr);
    EXPECT_EQ(registry.find_shield(""), nullptr);
    EXPECT_EQ(registry.find_ship(""), nullptr);
    EXPECT_EQ(registry.find_special(""), nullptr);
    EXPECT_EQ(registry.find_station(""), nullptr);
    EXPECT_EQ(registry.find_trade_good(""), nullptr);
}

TEST(BuiltinRegistry, IdIteratorsYieldTheIdsOfTheirOwnTable) {
    const DefRegistry registry = DefRegistry::builtin();
    // Every table goes to its own kind, row by row; with insertion order the
    // ids come out as the table lists them.
    auto table_ids = [](const auto& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row.id);
        return ids;
    };
    EXPECT_EQ(collect(registry.capacitor_ids()), table_ids(builtin_capacitors()));
    EXPECT_EQ(collect(registry.generator_ids()), table_ids(builtin_generators()));
    EXPECT_EQ(collect(registry.gun_ids()), table_ids(builtin_guns()));
    EXPECT_EQ(collect(registry.missile_ids()), table_ids(builtin_missiles()));
    EXPECT_EQ(collect(registry.shield_ids()), table_ids(builtin_shields()));
    EXPECT_EQ(collect(registry.ship_ids()), table_ids(builtin_ships()));
    EXPECT_EQ(collect(registry.special_ids()), table_ids(builtin_specials()));
    EXPECT_EQ(collect(registry.trade_good_ids()), table_ids(builtin_trade_goods()));
    std::vector<std::string> station_ids;
    for (const StationDef& def : registry.stations()) station_ids.push_back(def.id);
    EXPECT_EQ(station_ids, table_ids(builtin_stations()));
}

TEST(BuiltinRegistry, TwoBuildsHoldEqualContents) {
    const DefRegistry a = DefRegistry::builtin();
    const DefRegistry b = DefRegistry::builtin();
    auto same = [](const auto& left, const auto& right, auto find_in_right) {
        ASSERT_EQ(left.size(), right.size());
        for (const auto& def : left) {
            const auto* other = find_in_right(def.id);
            ASSERT_NE(other, nullptr) << def.id;
            EXPECT_EQ(*other, def) << def.id;
        }
    };
    same(a.capacitors(), b.capacitors(),
         [&](const std::string& id) { return b.find_capacitor(id); });
    same(a.generators(), b.generators(),
         [&](const std::string& id) { return b.find_generator(id); });
    same(a.guns(), b.guns(), [&](const std::string& id) { return b.find_gun(id); });
    same(a.missiles(), b.missiles(), [&](const std::string& id) { return b.find_missile(id); });
    same(a.shields(), b.shields(), [&](const std::string& id) { return b.find_shield(id); });
    same(a.ships(), b.ships(), [&](const std::string& id) { return b.find_ship(id); });
    same(a.specials(), b.specials(), [&](const std::string& id) { return b.find_special(id); });
    same(a.stations(), b.stations(), [&](const std::string& id) { return b.find_station(id); });
    same(a.trade_goods(), b.trade_goods(),
         [&](const std::string& id) { return b.find_trade_good(id); });
}

// The tick reads the registry from several workers at once; lookups, id
// iteration and the builders must not mutate it (the tsan run checks this).
TEST(BuiltinRegistry, ConcurrentReadersSeeTheSameResults) {
    const DefRegistry registry = DefRegistry::builtin();
    auto read_all = [&registry] {
        std::vector<ShipLoadout> loadouts;
        for (const std::string& id : registry.ship_ids()) {
            loadouts.push_back(ShipLoadout::best_for_ship(registry, id));
            (void)registry.find_special(id);
            (void)registry.ship(id).max_structure;
        }
        return loadouts;
    };
    const std::vector<ShipLoadout> expected = read_all();
    std::vector<std::vector<ShipLoadout>> seen(4);
    std::vector<std::thread> readers;
    for (auto& out : seen) readers.emplace_back([&out, &read_all] { out = read_all(); });
    for (std::thread& reader : readers) reader.join();
    for (const auto& out : seen) EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace vx
