/*
 * Supplies the gun rows as one shared constant table. Each row combines what a shot does on a hit,
 * as a damage block wrapped in a weapon effect, with what firing costs in energy and cooldown and
 * how the shot flies. The ids are the strings by which other code names a gun, as a caller does
 * when it adds a "laser" projectile, so renaming one means changing its users too.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

const std::vector<GunDef>& builtin_guns() {
    using Damage = WeaponEffect::Damage;
    // The damage block is shield, breach, hull, overflow.
    // clang-format off
    static const std::vector<GunDef> rows{
        {.id = "laser",         .name = "Laser",            .cost = 750,     .effect = {Damage{300.0f, 180.0f, 0.0f, 0.0f}},     .energy_cost = 20.0f,  .lifetime = 2.0f, .cooldown = 0.25f, .speed = 120.0f, .radius = 2.4f, .tier = 0},
        {.id = "double_laser",  .name = "Double Laser",     .cost = 8000,    .effect = {Damage{500.0f, 270.0f, 0.0f, 0.0f}},     .energy_cost = 53.0f,  .lifetime = 2.0f, .cooldown = 0.3f,  .speed = 120.0f, .radius = 3.0f, .tier = 1},
        {.id = "mass_driver",   .name = "Mass Driver",      .cost = 23500,   .effect = {Damage{550.0f, 375.0f, 50.0f, 0.0f}},    .energy_cost = 46.0f,  .lifetime = 3.0f, .cooldown = 0.4f,  .speed = 100.0f, .radius = 2.0f, .tier = 2},
        {.id = "neutron_blast", .name = "Neutron Blast",    .cost = 48000,   .effect = {Damage{1900.0f, 250.0f, 0.0f, 0.0f}},    .energy_cost = 66.0f,  .lifetime = 3.0f, .cooldown = 0.45f, .speed = 95.0f,  .radius = 2.4f, .tier = 3},
        {.id = "ion_blast",     .name = "Ion Blast",        .cost = 58000,   .effect = {Damage{600.0f, 650.0f, 0.0f, 0.0f}},     .energy_cost = 66.0f,  .lifetime = 3.0f, .cooldown = 0.4f,  .speed = 95.0f,  .radius = 2.4f, .tier = 4},
        {.id = "plasma_cannon", .name = "Plasma Cannon",    .cost = 195000,  .effect = {Damage{1300.0f, 650.0f, 50.0f, 0.0f}},   .energy_cost = 92.0f,  .lifetime = 4.0f, .cooldown = 0.8f,  .speed = 75.0f,  .radius = 3.2f, .tier = 5},
        {.id = "phasor",        .name = "Phasor",           .cost = 295000,  .effect = {Damage{1300.0f, 250.0f, 350.0f, 0.0f}},  .energy_cost = 90.0f,  .lifetime = 3.5f, .cooldown = 0.6f,  .speed = 100.0f, .radius = 3.2f, .tier = 6},
        {.id = "neutron_pulse", .name = "Neutron Pulse",    .cost = 510000,  .effect = {Damage{5300.0f, 1250.0f, 50.0f, 0.0f}},  .energy_cost = 224.0f, .lifetime = 4.5f, .cooldown = 0.85f, .speed = 85.0f,  .radius = 4.0f, .tier = 7},
        {.id = "ion_pulse",     .name = "Ion Pulse",        .cost = 610000,  .effect = {Damage{2500.0f, 2550.0f, 1450.0f, 0.0f}}, .energy_cost = 224.0f, .lifetime = 4.5f, .cooldown = 1.1f,  .speed = 80.0f,  .radius = 4.0f, .tier = 8},
        {.id = "plasma_pulse",  .name = "Plasma Pulse",     .cost = 1215000, .effect = {Damage{3600.0f, 3600.0f, 450.0f, 0.0f}},  .energy_cost = 251.0f, .lifetime = 4.0f, .cooldown = 1.35f, .speed = 75.0f,  .radius = 4.0f, .tier = 9},
        {.id = "mauler",        .name = "Mauler",           .cost = 2217000, .effect = {Damage{7900.0f, 3950.0f, 1250.0f, 0.0f}}, .energy_cost = 363.0f, .lifetime = 4.0f, .cooldown = 1.7f,  .speed = 63.0f,  .radius = 4.0f, .tier = 10},
        // The developer gun: free, and above every hull's gun tier but the developer hull's.
        {.id = "vulcan_laser",  .name = "DEV Vulcan Laser", .cost = 0,       .effect = {Damage{550.0f, 375.0f, 50.0f, 0.0f}},    .energy_cost = 1.0f,   .lifetime = 3.0f, .cooldown = 0.05f, .speed = 100.0f, .radius = 2.0f, .tier = 11},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
