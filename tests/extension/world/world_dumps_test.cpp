/*
 * Checks the read-only views that the world gives of its definitions and state: text dumps, names,
 * ship cards, target summaries, weapon snapshots and trade prices. Expected values are mostly
 * computed from the same registry, so the tests hold when the game data changes. Where a view
 * needs ships or stations, the tests put them straight into the world's lists without spawning
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::VxWorld;
using worldtest::WorldTest;

// A line with n fields has n - 1 tabs, so a count of 3 stands for four fields.
std::size_t tabs(const std::string& line) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')); }

TEST_F(WorldTest, DumpsAreSortedByBytesWithTheirFieldCounts) {
    VxWorld* world = add_autoload<VxWorld>("World");
    struct Row {
        const char* name;
        engine::PackedStringArray lines;
        std::size_t definitions;
        std::size_t tab_count;
    };
    // The dump of specials leaves out those that cannot be bought, so they are counted separately.
    // The other kinds list their whole registry.
    std::size_t purchasable_specials = 0;
    for (const auto& id : world->registry.special_ids()) {
        purchasable_specials += world->registry.special(id).purchasable ? 1 : 0;
    }
    const Row rows[] = {
        {"gun", world->gun_defs_dump(), world->registry.gun_ids().size(), 3},
        {"shield", world->shield_defs_dump(), world->registry.shield_ids().size(), 3},
        {"capacitor", world->capacitor_defs_dump(), world->registry.capacitor_ids().size(), 3},
        {"generator", world->generator_defs_dump(), world->registry.generator_ids().size(), 3},
        {"missile", world->missile_defs_dump(), world->registry.missile_ids().size(), 3},
        {"special", world->special_defs_dump(), purchasable_specials, 3},
        {"trade good", world->trade_good_defs_dump(), world->registry.trade_good_ids().size(), 2},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.lines.size(), row.definitions) << row.name;
        // std::string compares byte by byte, so upper-case letters sort before lower-case ones.
        EXPECT_TRUE(std::is_sorted(row.lines.begin(), row.lines.end())) << row.name;
        for (const std::string& line : row.lines) EXPECT_EQ(tabs(line), row.tab_count) << line;
    }
    for (const std::string& line : world->missile_defs_dump()) {
        // This is the position of the second tab, the one that opens the third field. In
        // "ab\tcd\t0\t9" it is 5, and the three characters from there are a tab, 0 and a tab, so
        // the third field must be exactly 0.
        const auto third = line.find('\t', line.find('\t') + 1);
        EXPECT_EQ(line.substr(third, 3), "\t0\t") << line;
    }
    const vx::GunDef& laser = world->registry.gun("laser");
    // Fixes the order of the fields as id, name, tier and cost.
    const std::string laser_line =
        "laser\t" + laser.name + "\t" + std::to_string(laser.tier) + "\t" + std::to_string(laser.cost);
    const auto guns = world->gun_defs_dump();
    EXPECT_NE(std::find(guns.begin(), guns.end(), laser_line), guns.end());
}

// Parts such as guns and shields give their display name. An id found in none of the searched
// kinds comes back unchanged, and that includes ship hulls.
TEST_F(WorldTest, DefNameSearchesThePartKindsOnly) {
    VxWorld* world = add_autoload<VxWorld>("World");
    EXPECT_EQ(world->def_name(""), "");
    EXPECT_EQ(world->def_name("laser"), world->registry.gun("laser").name);
    const std::string shield = *world->registry.shield_ids().begin();
    EXPECT_EQ(world->def_name(shield), world->registry.shield(shield).name);
    EXPECT_EQ(world->def_name("human_hornet"), "human_hornet");
    EXPECT_EQ(world->def_name("no_such_thing"), "no_such_thing");
}

// The card mixes two loadouts: shield and top weapon come from the best one, the price from the
// basic one. A maintainer must not compute both from the same loadout.
TEST_F(WorldTest, ShipCardsPairBestPartsWithTheBasicPrice) {
    VxWorld* world = add_autoload<VxWorld>("World");
    const vx::ShipDef& scout = world->registry.ship("human_scout");
    const vx::ShipCard card = world->ship_card("human_scout", scout);
    const auto best = vx::ShipLoadout::best_for_ship(world->registry, "human_scout");
    EXPECT_EQ(card.name, scout.name);
    EXPECT_EQ(card.max_shield, world->registry.shield(best.shield_id).capacity);
    EXPECT_EQ(card.price, vx::ShipLoadout::basic_for_ship(world->registry, "human_scout").price(world->registry));
    // A hull without guns has an empty top weapon, and guns[0] must not be read then.
    EXPECT_EQ(card.top_weapon, best.guns.empty() ? "" : world->registry.gun(best.guns[0]).name);
    const auto cards = world->purchasable_ship_cards();
    for (const auto& c : cards) EXPECT_EQ(c.purchasable, 1) << c.ship_def_id;
    std::size_t purchasable = 0;
    // Adds 1 for each ship whose flag equals exactly 1. Together with the check of each card
    // above, the equal count shows that no purchasable ship is left out.
    for (const auto& id : world->registry.ship_ids()) purchasable += world->registry.ship(id).purchasable == 1;
    EXPECT_EQ(cards.size(), purchasable);
}

TEST_F(WorldTest, TargetSummaryOfShipsAndStations) {
    VxWorld* world = add_autoload<VxWorld>("World");
    // The id is set but no ship with id 1 is added, which is how the world looks while the player
    // is docked.
    world->local_player.local_id = 1;  // docked: no local ship
    const auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    world->world.ships.emplace_back(9, vx::ShipKind::Remote, "enemy", 3, loadout, 5.0f, 6.0f, world->registry);
    vx::Station station;
    // The id is packed, with 4 as its sequence number. The summary below is asked for plain 4, so
    // stations are matched by sequence and not by the packed value.
    station.id = vx::BaseId::from_packed(4u << 20);
    station.def_id = "starbase";
    station.team = 1;
    // The list names the local player's id, which makes the station hostile although there is no
    // local ship to compare teams with.
    station.kos_ids = {1};
    world->world.stations.push_back(station);

    const auto ship = world->target_summary(9);
    ASSERT_TRUE(ship.has_value());
    EXPECT_EQ(ship->name, "enemy");
    EXPECT_FALSE(ship->hostile);  // no local ship in space
    const auto base = world->target_summary(4);
    ASSERT_TRUE(base.has_value());
    // No name was set on the station, so the summary falls back to its definition id.
    EXPECT_EQ(base->name, "starbase");
    EXPECT_TRUE(base->hostile);  // hostile while docked through the list
    EXPECT_FALSE(world->target_summary(77).has_value());
}

TEST_F(WorldTest, LocalWeaponsSnapshotWarnsOncePerMissingDefinition) {
    VxWorld* world = add_autoload<VxWorld>("World");
    EXPECT_FALSE(world->local_weapons_snapshot().has_value());
    world->local_player.local_id = 1;
    const auto loadout = vx::ShipLoadout::best_for_ship(world->registry, "human_scout");
    world->world.ships.emplace_back(1, vx::ShipKind::Local, "me", 1, loadout, 0.0f, 0.0f, world->registry);
    vx::Ship& ship = world->world.ships.back();
    // Holds two missiles and has waited 0 of 1 second, so the snapshot must give 1 second left and
    // not ready, even though its definition is unknown.
    ship.racks.push_back(vx::MissileRack{"no_such_missile", 2, 0.0f, 1.0f});
    // It has waited 999 seconds where 0 are needed. The difference would be negative, so the
    // snapshot has to report 0 left and ready.
    ship.specials.push_back(vx::SpecialSlot{"no_such_special", vx::SpecialKind::Flare, 3, 3, 999.0f, 0.0f});
    const auto snapshot = world->local_weapons_snapshot();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->guns.size(), ship.guns.size());
    const auto& bank = snapshot->missile_banks.back();
    EXPECT_EQ(bank.name, "");
    EXPECT_EQ(bank.quantity, 2u);
    EXPECT_EQ(bank.cooldown_remaining, 1.0f);
    EXPECT_FALSE(bank.ready);
    const auto& special = snapshot->specials.back();
    EXPECT_EQ(special.name, "");
    EXPECT_EQ(special.cooldown, 0.0f);
    EXPECT_TRUE(special.ready);
    // The full list is compared: the unknown missile warns once, while the unknown special only
    // gets an empty name.
    EXPECT_EQ(out->warnings(), std::vector<std::string>{"Missile def 'no_such_missile' not found in registry"});
}

TEST_F(WorldTest, TradePriceEntries) {
    VxWorld* world = add_autoload<VxWorld>("World");
    vx::TradeGoodDef food;
    food.id = "food";
    vx::TradeGoodDef iron;
    iron.id = "iron";
    world->apply_trade_prices(5, {{"iron", 30}});
    // Station 5 has a price for iron alone, so food is still listed, with 0.
    EXPECT_EQ(world->trade_price_entries(5, {food, iron}), (std::vector<std::string>{"food:0", "iron:30"}));
}

}  // namespace
