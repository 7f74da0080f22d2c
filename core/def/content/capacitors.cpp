/*
 * Supplies the capacitor rows as one constant table, held in a function-local static and handed
 * out by reference, so callers share the rows instead of copying them. The language makes the
 * first call's initialisation thread-safe.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// Each tier equals the row's index: capacitor5 sits at index 4 and has tier 4 with capacity 700.
// Cost and capacity both rise with every row, so a row inserted midway shifts the tiers after it.
const std::vector<CapacitorDef>& builtin_capacitors() {
    // clang-format off
    static const std::vector<CapacitorDef> rows{
        {.id = "capacitor1",  .name = "Capacitor I",    .cost = 1500,    .capacity = 200.0f,  .tier = 0},
        {.id = "capacitor2",  .name = "Capacitor II",   .cost = 6000,    .capacity = 300.0f,  .tier = 1},
        {.id = "capacitor3",  .name = "Capacitor III",  .cost = 13000,   .capacity = 400.0f,  .tier = 2},
        {.id = "capacitor4",  .name = "Capacitor IV",   .cost = 21000,   .capacity = 500.0f,  .tier = 3},
        {.id = "capacitor5",  .name = "Capacitor V",    .cost = 83000,   .capacity = 700.0f,  .tier = 4},
        {.id = "capacitor6",  .name = "Capacitor VI",   .cost = 235000,  .capacity = 900.0f,  .tier = 5},
        {.id = "capacitor7",  .name = "Capacitor VII",  .cost = 385000,  .capacity = 1150.0f, .tier = 6},
        {.id = "capacitor8",  .name = "Capacitor VIII", .cost = 535000,  .capacity = 1425.0f, .tier = 7},
        {.id = "capacitor9",  .name = "Capacitor IX",   .cost = 755000,  .capacity = 1750.0f, .tier = 8},
        {.id = "capacitor10", .name = "Capacitor X",    .cost = 1435000, .capacity = 2150.0f, .tier = 9},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
