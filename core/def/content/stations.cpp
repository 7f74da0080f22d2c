/*
 * Supplies the built-in station table, built once on first use and shared by const reference. Each
 * row ties a station to other content by id, one shield and a list of missiles, and adds its own
 * factors, structure, reward and turret positions. The ids are plain strings, so renaming a
 * missile or shield elsewhere has to be repeated here.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// The number of turrets is simply the length of turret_mounts: four for the first two squad bases,
// five for the third and six for starbase and team_base. Those last two rows differ only in id,
// name and the third of the extra_bytes, 9 against 6, so a balance change to one usually has to be
// made in both. The extra_bytes are positional, and their order must be kept.
const std::vector<StationDef>& builtin_stations() {
    // Turret mounts are offsets from the station's centre. The squad bases name "shield0", which
    // no shield has; a live station carries its own shield id, so that name is never looked up.
    // clang-format off
    static const std::vector<StationDef> rows{
        {.id = "squad_base1", .name = "Squad Base Level 1", .shield_id = "shield0", .missile_ids = {"seek1", "seek2", "seek3"}, .turret_mounts = {{-36.0f, -34.0f}, {35.0f, -34.0f}, {-36.0f, 34.0f}, {35.0f, 34.0f}},
         .cost = 23000000, .shield_factor = 8.0f,  .shield_regen_factor = 5.0f,  .extra_factor_a = 2.0f, .max_structure = 125000.0f, .extra_factor_b = 2.0f, .reward = 15000, .radius = 60.0f, .extra_bytes = {0, 5, 7, 4, 90}},
        {.id = "squad_base2", .name = "Squad Base Level 2", .shield_id = "shield0", .missile_ids = {"seek1", "seek2", "seek3"}, .turret_mounts = {{-39.0f, -37.0f}, {39.0f, -37.0f}, {-39.0f, 37.0f}, {39.0f, 37.0f}},
         .cost = 59000000, .shield_factor = 7.0f,  .shield_regen_factor = 4.0f,  .extra_factor_a = 2.0f, .max_structure = 500000.0f, .extra_factor_b = 2.0f, .reward = 50000, .radius = 64.0f, .extra_bytes = {0, 6, 8, 4, 90}},
        {.id = "squad_base3", .name = "Squad Base Level 3", .shield_id = "shield0", .missile_ids = {"seek1", "seek2", "seek3"}, .turret_mounts = {{0.0f, -62.0f}, {-60.0f, -21.0f}, {59.0f, -21.0f}, {-39.0f, 50.0f}, {40.0f, 50.0f}},
         .cost = 0,        .shield_factor = 5.0f,  .shield_regen_factor = 3.0f,  .extra_factor_a = 3.0f, .max_structure = 900000.0f, .extra_factor_b = 3.0f, .reward = 90000, .radius = 78.0f, .extra_bytes = {0, 7, 9, 5, 90}},
        {.id = "starbase",    .name = "Starbase",           .shield_id = "shield1", .missile_ids = {"seek1", "seek2", "seek3"}, .turret_mounts = {{-39.0f, 1.0f}, {18.0f, -32.0f}, {17.0f, 35.0f}, {27.0f, 1.0f}, {-17.0f, -26.0f}, {-17.0f, 26.0f}},
         .cost = 0,        .shield_factor = 10.0f, .shield_regen_factor = 16.0f, .extra_factor_a = 1.0f, .max_structure = 300000.0f, .extra_factor_b = 2.0f, .reward = 20000, .radius = 50.0f, .extra_bytes = {1, 0, 9, 6, 90}},
        {.id = "team_base",   .name = "Team Base",          .shield_id = "shield1", .missile_ids = {"seek1", "seek2", "seek3"}, .turret_mounts = {{-39.0f, 1.0f}, {18.0f, -32.0f}, {17.0f, 35.0f}, {27.0f, 1.0f}, {-17.0f, -26.0f}, {-17.0f, 26.0f}},
         .cost = 0,        .shield_factor = 10.0f, .shield_regen_factor = 16.0f, .extra_factor_a = 1.0f, .max_structure = 300000.0f, .extra_factor_b = 2.0f, .reward = 20000, .radius = 50.0f, .extra_bytes = {1, 0, 6, 6, 90}},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
