#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vx {

// One row of the trade mock-up's built-in catalogue: the item key the panels
// carry in their signals and drag data, the name shown to the player, the
// icon's resource path and the vendor's two prices. The catalogue is fixed
// at compile time and has no link to the game's definition registry, so the
// mock-up runs without a world or a server.
struct MockItemDef {
    std::string_view id;
    std::string_view display_name;
    std::string_view icon_path;
    std::int64_t buy_price;
    std::int64_t sell_price;
};

// The ten items, in the order the vendor lists them; a row's index is what
// the vendor's Buy buttons carry. Sell prices are their own column, not a
// formula of the buy prices.
inline constexpr std::array<MockItemDef, 10> MOCK_ITEMS{{
    {"fuel", "Fuel Canister", "res://resources/art/ui_icons/fuel_canister.png", 100, 50},
    {"medkit", "Medical Kit", "res://resources/art/ui_icons/medical_kit.png", 250, 125},
    {"ammo", "Ammo Crate", "res://resources/art/ui_icons/ammo_crate.png", 150, 75},
    {"repair", "Repair Toolkit", "res://resources/art/ui_icons/repair_toolkit.png", 500, 250},
    {"circuit", "Circuit Board", "res://resources/art/ui_icons/circuit_board.png", 300, 150},
    {"energy", "Energy Cells", "res://resources/art/ui_icons/energy_cells.png", 200, 100},
    {"ore", "Raw Ore", "res://resources/art/ui_icons/raw_ore.png", 75, 35},
    {"missile", "Missile Rack", "res://resources/art/ui_icons/missile_rack.png", 400, 200},
    {"shield", "Shield Emitters", "res://resources/art/ui_icons/shield_emitters.png", 350, 175},
    {"capacitor", "Plasma Capacitor", "res://resources/art/ui_icons/plasma_capacitor.png", 275, 135},
}};

// The row whose id is exactly `key` (same bytes: no case folding, no
// trimming), or nullptr. The row lives for the whole program.
const MockItemDef* mock_item_def(std::string_view key);

}  // namespace vx
