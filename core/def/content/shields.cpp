/*
 * Holds the built-in shield levels as a constant table, built on the first call and handed out by
 * const reference. The rows run from weakest to strongest: price, capacity, regeneration, energy
 * use and upkeep all rise from one row to the next.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// The tier counts from 0 while the id counts from 1, so shield7 has tier 6; a ship's
// max_shield_tier has to be read on the tier scale. Callers share one static vector, so references
// into it stay valid until static destruction.
const std::vector<ShieldDef>& builtin_shields() {
    // clang-format off
    static const std::vector<ShieldDef> rows{
        {.id = "shield1", .name = "Shield I",    .cost = 750,     .capacity = 1000.0f,  .regen_rate = 50.0f,  .regen_energy = 10.0f,  .upkeep = 10.0f,  .tier = 0},
        {.id = "shield2", .name = "Shield II",   .cost = 8000,    .capacity = 1500.0f,  .regen_rate = 75.0f,  .regen_energy = 20.0f,  .upkeep = 50.0f,  .tier = 1},
        {.id = "shield3", .name = "Shield III",  .cost = 25500,   .capacity = 2000.0f,  .regen_rate = 100.0f, .regen_energy = 30.0f,  .upkeep = 100.0f, .tier = 2},
        {.id = "shield4", .name = "Shield IV",   .cost = 68500,   .capacity = 2600.0f,  .regen_rate = 125.0f, .regen_energy = 35.0f,  .upkeep = 125.0f, .tier = 3},
        {.id = "shield5", .name = "Shield V",    .cost = 140995,  .capacity = 6700.0f,  .regen_rate = 195.0f, .regen_energy = 50.0f,  .upkeep = 200.0f, .tier = 4},
        {.id = "shield6", .name = "Shield VI",   .cost = 310000,  .capacity = 11000.0f, .regen_rate = 275.0f, .regen_energy = 75.0f,  .upkeep = 300.0f, .tier = 5},
        {.id = "shield7", .name = "Shield VII",  .cost = 620465,  .capacity = 17000.0f, .regen_rate = 345.0f, .regen_energy = 150.0f, .upkeep = 400.0f, .tier = 6},
        {.id = "shield8", .name = "Shield VIII", .cost = 1511548, .capacity = 28000.0f, .regen_rate = 425.0f, .regen_energy = 230.0f, .upkeep = 500.0f, .tier = 7},
        {.id = "shield9", .name = "Shield IX",   .cost = 2811548, .capacity = 41000.0f, .regen_rate = 520.0f, .regen_energy = 305.0f, .upkeep = 600.0f, .tier = 8},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
