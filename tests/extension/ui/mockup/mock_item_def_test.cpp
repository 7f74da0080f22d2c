// The trade mock-up's catalogue: exact lookups and the fixed table.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "extension/ui/mockup/mock_item_def.hpp"

namespace vx {
namespace {

// A row is found just for its complete key: no trimming, no change of case, and no match on a
// prefix or a longer word.
TEST(MockItemDefTest, LookupMatchesWholeKeysByteForByte) {
    struct Case {
        std::string_view key;
        int row;  // -1: no row
    };
    // The last key is built with an explicit length of 5, so its zero byte is part of the key. A
    // lookup that stopped at the zero byte would wrongly find fuel.
    const Case cases[] = {
        {"fuel", 0},
        {"capacitor", 9},
        {"ore", 6},
        {"Fuel", -1},
        {"FUEL", -1},
        {"fuel ", -1},
        {" fuel", -1},
        {"", -1},
        {"fue", -1},
        {"fuels", -1},
        {"capacito", -1},
        {"or", -1},
        {"\xC3\xB6re", -1},  // "öre"
        {std::string_view("fuel\0", 5), -1},
    };
    for (const Case& c : cases) {
        const MockItemDef* def = mock_item_def(c.key);
        if (c.row < 0) {
            EXPECT_EQ(def, nullptr) << "key \"" << c.key << "\"";
        } else {
            // Compares addresses and not content, so a copy of the right row would fail.
            EXPECT_EQ(def, &MOCK_ITEMS[static_cast<std::size_t>(c.row)]) << "key \"" << c.key << "\"";
        }
    }
}

// Callers may keep the pointer, since it refers to the table and not to the key or to a temporary.
TEST(MockItemDefTest, LookupHandsOutTheTableRowsThemselves) {
    // A key built at run time finds the same static row as a literal.
    const std::string key = std::string("cap") + "acitor";
    const MockItemDef* def = mock_item_def(key);
    ASSERT_NE(def, nullptr);
    // The capacitor is the last row, so the lookup has to reach the end of the table.
    EXPECT_EQ(def, &MOCK_ITEMS.back());
    EXPECT_EQ(def->buy_price, 275);
    EXPECT_EQ(def->sell_price, 135);
}

TEST(MockItemDefTest, TableHoldsTheTenRowsInOrderWithTheirOwnSellPrices) {
    struct Row {
        std::string_view id, display_name, icon_file;
        std::int64_t buy, sell;
    };
    // Sell prices are written out because they are not always half the buy price rounded down: ore
    // costs 75 and sells for 35, where halving would give 37.
    const Row rows[] = {
        {"fuel", "Fuel Canister", "fuel_canister", 100, 50},
        {"medkit", "Medical Kit", "medical_kit", 250, 125},
        {"ammo", "Ammo Crate", "ammo_crate", 150, 75},
        {"repair", "Repair Toolkit", "repair_toolkit", 500, 250},
        {"circuit", "Circuit Board", "circuit_board", 300, 150},
        {"energy", "Energy Cells", "energy_cells", 200, 100},
        {"ore", "Raw Ore", "raw_ore", 75, 35},
        {"missile", "Missile Rack", "missile_rack", 400, 200},
        {"shield", "Shield Emitters", "shield_emitters", 350, 175},
        {"capacitor", "Plasma Capacitor", "plasma_capacitor", 275, 135},
    };
    // Asserted before the loop, which uses one index for both tables and would otherwise read past
    // the shorter one.
    ASSERT_EQ(MOCK_ITEMS.size(), std::size(rows));
    for (std::size_t i = 0; i < MOCK_ITEMS.size(); ++i) {
        const MockItemDef& def = MOCK_ITEMS[i];
        EXPECT_EQ(def.id, rows[i].id) << i;
        EXPECT_EQ(def.display_name, rows[i].display_name) << i;
        EXPECT_EQ(def.icon_path,
                  "res://resources/art/ui_icons/" + std::string(rows[i].icon_file) + ".png")
            << i;
        EXPECT_EQ(def.buy_price, rows[i].buy) << i;
        EXPECT_EQ(def.sell_price, rows[i].sell) << i;
        // Every key finds its own row, so no two rows share a key.
        EXPECT_EQ(mock_item_def(def.id), &def) << i;
    }
}

}  // namespace
}  // namespace vx
