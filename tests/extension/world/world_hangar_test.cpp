/*
 * Exercises the hangar, module inventory and trade price state that VxWorld keeps for the player's
 * account. Each test starts from a new world, fills slots either by writing the hangar fields
 * directly or through the apply methods, and reads them back through the query methods. Queries
 * answer a missing slot, index or id with an empty or zero value. The appliers overwrite what was
 * there, and several of them also set the one shared funds figure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::HangarResult;
using vx::SlotData;
using vx::VxWorld;
using worldtest::WorldTest;

TEST_F(WorldTest, NewWorldHangarIsEmpty) {
    VxWorld* world = add_autoload<VxWorld>("World");
    EXPECT_EQ(world->account_funds(), 0);
    EXPECT_EQ(world->account_selected_slot(), 0);
    // An unfilled slot and a negative index must give the same answers, so callers can query
    // without a range check.
    for (std::int64_t slot : {-1, 0, 1, 2, 3, 4}) {
        EXPECT_EQ(world->hangar_ship_def_at(slot), "");
        // A slot without a ship has no loadout at all, which differs from a loadout whose fields
        // are empty.
        EXPECT_FALSE(world->hangar_loadout(slot).has_value());
        EXPECT_EQ(world->hangar_gun_slot_count(slot), 0);
        EXPECT_EQ(world->hangar_special_count(slot), 0);
        EXPECT_TRUE(world->hangar_cargo_dump(slot).empty());
    }
    EXPECT_EQ(world->gun_inventory_count(), 0);
    EXPECT_EQ(world->gun_inventory_dump(), "");
    EXPECT_TRUE(world->gun_inventory_dump_detailed().empty());
}

TEST_F(WorldTest, HangarQueriesAndTheirEmptyAnswers) {
    VxWorld* world = add_autoload<VxWorld>("World");
    // The fields are written directly, so no applier touches the funds. Slot 1 gets an id that the
    // registry lacks, and the cargo holds food twice plus an unknown id.
    world->hangar_ship_defs[0] = "human_scout";
    world->hangar_ship_defs[1] = "no_such_ship";
    world->hangar_guns[0] = {"laser", "mass_driver"};
    world->hangar_missile_banks[0] = {{"missile1", 7}};
    world->hangar_cargo[0] = {{"food", 3}, {"nothing_known", 4}, {"food", 9}};

    EXPECT_EQ(world->hangar_gun_at(0, 1), "mass_driver");
    EXPECT_EQ(world->hangar_gun_at(0, 2), "");  // index equal to the length
    EXPECT_EQ(world->hangar_gun_at(0, -1), "");
    EXPECT_EQ(world->hangar_gun_at(4, 0), "");
    // A bank is reported as its missile id, a tab and its count.
    EXPECT_EQ(world->hangar_missile_bank_at(0, 0), "missile1\t7");
    EXPECT_EQ(world->hangar_cargo_qty(0, "food"), 3);  // the first stack
    // The total covers every stack, known or not: 3 + 4 + 9 = 16. The quantity query above stops
    // at the first food stack and gives 3, not 12.
    EXPECT_EQ(world->hangar_cargo_total(0), 16);
    EXPECT_EQ(world->hangar_cargo_stack_count(0), 3);
    const auto dump = world->hangar_cargo_dump(0);
    ASSERT_EQ(dump.size(), 3u);
    // An entry is id, name and quantity, split by tabs. An unknown id is repeated as its own name.
    EXPECT_EQ(dump[1], "nothing_known\tnothing_known\t4");
    EXPECT_EQ(dump[0].substr(0, 5), "food\t");

    const vx::ShipDef* scout = world->registry.find_ship("human_scout");
    ASSERT_NE(scout, nullptr);
    // The expected values are read from the registry's definition, so changes to the ship data
    // don't break these checks.
    EXPECT_EQ(world->hangar_ship_max_gun_tier(0), scout->max_gun_tier);
    EXPECT_EQ(world->hangar_ship_cargo_slots(0), scout->cargo_slots);
    EXPECT_EQ(world->hangar_ship_name_at(0), scout->name);
    // An id the registry lacks: its own id as the name, 0 for the definition's numbers.
    EXPECT_EQ(world->hangar_ship_name_at(1), "no_such_ship");
    EXPECT_EQ(world->hangar_ship_max_gun_tier(1), 0);
    EXPECT_EQ(world->hangar_special_count(1), 0);
}

TEST_F(WorldTest, HangarLoadoutAndInstalledModules) {
    VxWorld* world = add_autoload<VxWorld>("World");
    world->hangar_ship_defs[2] = "human_scout";
    world->hangar_shields[2] = "shield1";
    world->hangar_specials[2] = {"flare", "mines"};
    world->hangar_missile_banks[2] = {{"missile1", 5}, {"missile1", 3}};
    const auto loadout = world->hangar_loadout(2);
    ASSERT_TRUE(loadout.has_value());
    EXPECT_EQ(loadout->ship_def_id, "human_scout");
    // The hangar holds a special as a bare id, and the loadout gives it the largest 32-bit count,
    // 4294967295.
    EXPECT_EQ(loadout->specials, (std::vector<SlotData>{{"flare", 4294967295u}, {"mines", 4294967295u}}));
    // Banks with the same missile stay apart with their own counts, 5 and 3, instead of merging
    // into 8.
    EXPECT_EQ(loadout->missiles, (std::vector<SlotData>{{"missile1", 5}, {"missile1", 3}}));

    // A slot has a single shield, so the index is ignored and even 99 finds it.
    EXPECT_EQ(world->installed_module_at(2, "shield", 99), "shield1");
    EXPECT_EQ(world->installed_module_at(2, "missile", 1), "missile1");
    EXPECT_EQ(world->installed_module_at(2, "special", 1), "mines");
    EXPECT_EQ(world->installed_module_at(2, "engine", 0), "");
    EXPECT_EQ(world->installed_module_at(-1, "shield", 0), "");

    // An empty special mount, as the server lists it, fits nothing.
    world->hangar_specials[2] = {"", "flare", ""};
    // Empty mounts are dropped, so positions shift: flare sits in mount 1 but becomes entry 0 of
    // the loadout.
    EXPECT_EQ(world->hangar_loadout(2)->specials, (std::vector<SlotData>{{"flare", 4294967295u}}));
}

TEST_F(WorldTest, HangarAppliers) {
    VxWorld* world = add_autoload<VxWorld>("World");
    vx::ShipLoadout loadout;
    loadout.shield_id = "shield1";
    loadout.guns = {"laser"};
    loadout.specials = {{"flare", 2}};
    world->apply_hangar_slot_loadout(1, loadout);
    // SlotSet writes the ship id and the funds but keeps the loadout applied just before, which is
    // why the shield still reads back.
    world->apply_hangar_update(HangarResult::SlotSet{"human_scout", 1, 500});
    EXPECT_EQ(world->hangar_shield_at(1), "shield1");
    EXPECT_EQ(world->hangar_ship_def_at(1), "human_scout");
    // The count 2 passed with flare doesn't show here, because a special reads back as its id
    // alone.
    EXPECT_EQ(world->hangar_special_at(1, 0), "flare");
    EXPECT_EQ(world->account_funds(), 500);

    world->hangar_cargo[1] = {{"food", 2}};
    world->apply_hangar_update(HangarResult::SlotCleared{1, 0, 400});
    EXPECT_EQ(world->hangar_ship_def_at(1), "");
    EXPECT_EQ(world->hangar_shield_at(1), "");
    EXPECT_EQ(world->hangar_gun_slot_count(1), 0);
    EXPECT_EQ(world->hangar_special_at(1, 0), "flare");  // specials and cargo stay
    EXPECT_EQ(world->hangar_cargo_qty(1, "food"), 2);
    EXPECT_EQ(world->account_funds(), 400);

    world->apply_hangar_update(HangarResult::SlotSelected{3, 0, 300});
    EXPECT_EQ(world->account_selected_slot(), 3);
    world->apply_hangar_update(HangarResult::SlotSet{"human_scout", 9, 200});  // out of range: funds only
    EXPECT_EQ(world->account_funds(), 200);
    // HangarDone carries no funds, so the balance must stay at 200 and not fall to 0.
    world->apply_hangar_update(HangarResult::HangarDone{});
    EXPECT_EQ(world->account_funds(), 200);

    world->hangar_missile_banks[0] = {{"torp1", 5}, {"torp1", 3}};
    world->apply_hangar_module_list(0, "missile", {"torp2", "torp2", "missile1"});
    // The list brings ids without counts, so each bank keeps the count at its position even though
    // its id changes: 5 and 3 stay, and the new third bank starts at 0.
    EXPECT_EQ(world->hangar_missile_banks[0],
              (std::vector<SlotData>{{"torp2", 5}, {"torp2", 3}, {"missile1", 0}}));
    world->hangar_shields[0] = "shield1";
    // An empty list removes the shield.
    world->apply_hangar_module_list(0, "shield", {});
    EXPECT_EQ(world->hangar_shield_at(0), "");
    // Only the first id of a shield list is used, since the slot holds one.
    world->apply_hangar_module_list(0, "shield", {"shield2", "shield1"});
    EXPECT_EQ(world->hangar_shield_at(0), "shield2");
    world->apply_hangar_module_list(7, "gun", {"laser"});  // discarded
    // An unknown module type must not fall through to the guns, so slot 0 still has none.
    world->apply_hangar_module_list(0, "engine", {"laser"});
    EXPECT_EQ(world->hangar_gun_slot_count(0), 0);

    world->apply_module_inventory("gun", {"gun", "gun", "mass_driver"}, 150);
    EXPECT_EQ(world->gun_inventory_count(), 3);
    // Copies are counted one by one: two of the three entries are "gun".
    EXPECT_EQ(world->gun_inventory_count_of("gun"), 2);
    EXPECT_EQ(world->gun_inventory_dump(), "gun,gun,mass_driver");
    EXPECT_EQ(world->module_inventory_count("gun"), 3);
    EXPECT_EQ(world->account_funds(), 150);
    const auto detailed = world->gun_inventory_dump_detailed();
    ASSERT_EQ(detailed.size(), 3u);
    const vx::GunDef* mass_driver = world->registry.find_gun("mass_driver");
    // With a plain condition, a registry without this gun skips one check and the rest of the test
    // still runs.
    if (mass_driver) {
        EXPECT_EQ(detailed[2], "mass_driver\t" + mass_driver->name + "\t" +
                                   std::to_string(mass_driver->tier));
    }
    world->apply_module_inventory("gun", {"unknown_gun"}, 150);
    // One entry remains because the new list replaces the three earlier guns. An unknown gun shows
    // "?" for name and tier, whereas unknown cargo repeats its id.
    EXPECT_EQ(world->gun_inventory_dump_detailed(), std::vector<std::string>{"unknown_gun\t?\t?"});
}

TEST_F(WorldTest, TradePricesReplacePerStation) {
    VxWorld* world = add_autoload<VxWorld>("World");
    const std::int64_t a = 1 << 20;
    const std::int64_t b = 2 << 20;
    EXPECT_EQ(world->trade_price(a, "food"), 0);
    world->apply_trade_prices(a, {{"food", 12}, {"iron", 30}});
    world->apply_trade_prices(b, {{"food", 99}});
    world->apply_trade_prices(a, {{"food", 14}});
    EXPECT_EQ(world->trade_price(a, "food"), 14);
    // The second list for this station replaces the first one whole, so iron drops from 30 to 0
    // because it is no longer listed.
    EXPECT_EQ(world->trade_price(a, "iron"), 0);
    EXPECT_EQ(world->trade_price(b, "food"), 99);
    world->apply_trade_prices(a, {{"wood", 5}, {"wood", 7}});
    // For a good listed twice the last price wins, the opposite of the cargo quantity query, which
    // takes the first stack.
    EXPECT_EQ(world->trade_price(a, "wood"), 7);
    // An empty list is applied too and wipes the station's prices.
    world->apply_trade_prices(b, {});
    EXPECT_EQ(world->trade_price(b, "food"), 0);
}

}  // namespace
