/*
 * Supplies the generator rows as one shared constant table, built inside the accessor so that it
 * exists before any caller can read it, whatever order other static objects are initialised in.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// Tiers count up from 0 with the row index, and cost and rate rise at every step. The last row has
// tier 10, one above the highest capacitor tier, so the two tables cannot be paired row by row.
const std::vector<GeneratorDef>& builtin_generators() {
    // clang-format off
    static const std::vector<GeneratorDef> rows{
        {.id = "generator1",  .name = "Generator I",    .cost = 1000,    .rate = 100.0f,  .tier = 0},
        {.id = "generator2",  .name = "Generator II",   .cost = 11000,   .rate = 150.0f,  .tier = 1},
        {.id = "generator3",  .name = "Generator III",  .cost = 22000,   .rate = 200.0f,  .tier = 2},
        {.id = "generator4",  .name = "Generator IV",   .cost = 35000,   .rate = 250.0f,  .tier = 3},
        {.id = "generator5",  .name = "Generator V",    .cost = 51000,   .rate = 300.0f,  .tier = 4},
        {.id = "generator6",  .name = "Generator VI",   .cost = 159000,  .rate = 425.0f,  .tier = 5},
        {.id = "generator7",  .name = "Generator VII",  .cost = 335500,  .rate = 540.0f,  .tier = 6},
        {.id = "generator8",  .name = "Generator VIII", .cost = 535500,  .rate = 690.0f,  .tier = 7},
        {.id = "generator9",  .name = "Generator IX",   .cost = 735500,  .rate = 810.0f,  .tier = 8},
        {.id = "generator10", .name = "Generator X",    .cost = 935500,  .rate = 970.0f,  .tier = 9},
        {.id = "generator11", .name = "Generator XI",   .cost = 1250000, .rate = 1155.0f, .tier = 10},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
