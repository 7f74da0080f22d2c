#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"

namespace vx {
namespace {

// The best default of every built-in hull: the chosen gun (in every gun and
// turret slot), shield, capacitor and generator, the hull's slot counts and
// the missiles per bank (capacity / banks, integer division). Every bank of a
// best default holds mirv3; the basic default has the same slots and counts
// with laser, shield1, capacitor1, generator1 and torp1.
struct HullDefaults {
    const char* hull;
    const char* gun;
    const char* shield;
    const char* capacitor;
    const char* generator;
    std::size_t gun_slots;
    std::size_t turret_slots;
    std::size_t missile_banks;
    std::uint32_t missiles_per_bank;
};

// clang-format off
const HullDefaults kDefaults[] = {
    //                 hull                  gun              shield     capacitor      generator   guns turrets banks per bank
    {"human_scout",        "mass_driver",   "shield3", "capacitor3",  "generator4",  2, 0, 1, 6},
    {"human_frigate",      "plasma_cannon", "shield4", "capacitor4",  "generator5",  3, 0, 2, 3},
    {"human_freighter",    "plasma_cannon", "shield5", "capacitor6",  "generator7",  2, 1, 1, 12},
    {"human_hornet",       "phasor",        "shield6", "capacitor6",  "generator7",  4, 0, 2, 3},
    {"tuskan_scout",       "mass_driver",   "shield3", "capacitor5",  "generator5",  2, 0, 1, 5},
    {"tuskan_freighter",   "plasma_cannon", "shield5", "capacitor6",  "generator7",  1, 2, 1, 10},
    {"tuskan_interceptor", "phasor",        "shield5", "capacitor6",  "generator6",  4, 0, 2, 4},
    {"tuskan_avenger",     "neutron_pulse", "shield6", "capacitor8",  "generator7",  2, 2, 2, 5},
    {"feral_raider",       "mass_driver",   "shield3", "capacitor5",  "generator5",  2, 0, 2, 1},
    {"feral_freighter",    "plasma_cannon", "shield5", "capacitor6",  "generator6",  2, 2, 1, 10},
    {"feral_marauder",     "phasor",        "shield5", "capacitor6",  "generator6",  2, 2, 2, 3},
    {"feral_assaulter",    "phasor",        "shield5", "capacitor6",  "generator7",  4, 0, 2, 5},
    {"alkari_runner",      "plasma_cannon", "shield3", "capacitor5",  "generator4",  1, 1, 2, 2},
    {"alkari_hauler",      "neutron_pulse", "shield6", "capacitor7",  "generator8",  1, 3, 2, 2},
    {"alkari_chaser",      "phasor",        "shield6", "capacitor7",  "generator7",  3, 1, 2, 4},
    {"alkari_death_wing",  "neutron_pulse", "shield5", "capacitor7",  "generator8",  3, 0, 4, 1},
    {"large_freighter",    "plasma_pulse",  "shield6", "capacitor8",  "generator9",  0, 3, 1, 30},
    {"super_freighter",    "plasma_pulse",  "shield9", "capacitor9",  "generator10", 0, 4, 2, 15},
    {"armed_freighter",    "plasma_pulse",  "shield6", "capacitor8",  "generator10", 2, 2, 2, 15},
    {"light_destroyer",    "mauler",        "shield6", "capacitor9",  "generator10", 2, 2, 2, 7},
    {"missile_destroyer",  "plasma_pulse",  "shield8", "capacitor9",  "generator10", 0, 2, 4, 12},
    {"bird_of_prey",       "plasma_pulse",  "shield8", "capacitor9",  "generator10", 4, 0, 4, 3},
    {"desolator",          "mauler",        "shield9", "capacitor10", "generator11", 2, 4, 4, 10},
    {"carrier",            "mauler",        "shield9", "capacitor10", "generator11", 2, 4, 4, 10},
    {"drone",              "phasor",        "shield1", "capacitor1",  "generator1",  2, 0, 1, 0},
    {"dev_ship",           "vulcan_laser",  "shield9", "capacitor10", "generator11", 4, 0, 2, 25},
};
// clang-format on

ShipLoadout expected(const HullDefaults& row, const char* gun, const char* shield, const char* capacitor,
                     const char* generator, const char* missile) {
    ShipLoadout loadout;
    loadout.ship_def_id = row.hull;
    loadout.shield_id = shield;
    loadout.capacitor_id = capacitor;
    loadout.generator_id = generator;
    loadout.guns.assign(row.gun_slots, gun);
    loadout.turrets.assign(row.turret_slots, gun);
    loadout.missiles.assign(row.missile_banks, SlotData{missile, row.missiles_per_bank});
    return loadout;
}

TEST(BuiltinDefaultLoadouts, TableCoversEveryHullOnce) {
    const DefRegistry registry = DefRegistry::builtin();
    std::vector<std::string> hulls;
    for (const HullDefaults& row : kDefaults) hulls.push_back(row.hull);
    EXPECT_EQ(hulls, std::vector<std::string>(registry.ship_ids().begin(), registry.ship_ids().end()));
}

TEST(BuiltinDefaultLoadouts, BestDefaultOfEveryHull) {
    const DefRegistry registry = DefRegistry::builtin();
    for (const HullDefaults& row : kDefaults) {
        EXPECT_EQ(ShipLoadout::best_for_ship(registry, row.hull),
                  expected(row, row.gun, row.shield, row.capacitor, row.generator, "mirv3"))
            << row.hull;
    }
}

TEST(BuiltinDefaultLoadouts, BasicDefaultOfEveryHull) {
    const DefRegistry registry = DefRegistry::builtin();
    for (const HullDefaults& row : kDefaults) {
        EXPECT_EQ(ShipLoadout::basic_for_ship(registry, row.hull),
                  expected(row, "laser", "shield1", "capacitor1", "generator1", "torp1"))
            << row.hull;
    }
}

}  // namespace
}  // namespace vx
