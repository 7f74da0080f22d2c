#pragma once

// The small helpers through which scenarios press input as a player would,
// ask the world node for facts and queue world commands. Each takes the step's
// context and uses the world only for the duration of the call; an absent
// world, ship, slot or index gives the neutral result (empty text, 0, -1,
// false), never an error of its own.

#include <cstdint>
#include <string>

#include "extension/e2e/scenario_context.hpp"

namespace vx {

// ---- Input ----
void press_fire_gun();
void release_fire_gun();
void press_fire_missile();
void release_fire_missile();
// Slots 0 to 8 are the digit keys "1" to "9"; a higher slot does nothing.
void press_special_key(std::uint32_t slot);
void release_special_key(std::uint32_t slot);

// ---- World queries ----
// The local player id, -1 while unknown.
std::int64_t world_local_player_id(const ScenarioContext& ctx);
// The world's player lookup by name (case-insensitive), -1 when unknown.
std::int64_t world_player_id_by_name(const ScenarioContext& ctx, const std::string& name);
bool world_ship_exists(const ScenarioContext& ctx, std::int64_t ship_id);
std::int64_t world_account_funds(const ScenarioContext& ctx);
std::uint8_t world_account_selected_slot(const ScenarioContext& ctx);
std::int64_t world_docked_station_id(const ScenarioContext& ctx);
bool world_is_docked(const ScenarioContext& ctx);
std::int64_t world_projectile_count(const ScenarioContext& ctx);
std::string world_local_ship_def_id(const ScenarioContext& ctx);
std::int64_t world_nearest_station_id(const ScenarioContext& ctx);
std::int64_t world_ship_gun_count(const ScenarioContext& ctx, std::int64_t ship_id);
std::string world_ship_gun_def_at(const ScenarioContext& ctx, std::int64_t ship_id, std::int64_t gun_slot);
std::string world_ship_missile_def_at(const ScenarioContext& ctx, std::int64_t ship_id, std::int64_t bank_slot);
std::string world_ship_shield_id(const ScenarioContext& ctx, std::int64_t ship_id);
std::string world_ship_capacitor_id(const ScenarioContext& ctx, std::int64_t ship_id);
std::string world_ship_generator_id(const ScenarioContext& ctx, std::int64_t ship_id);
float world_ship_max_energy(const ScenarioContext& ctx, std::int64_t ship_id);
float world_ship_max_shield(const ScenarioContext& ctx, std::int64_t ship_id);
std::int64_t world_ship_special_count(const ScenarioContext& ctx, std::int64_t ship_id);
float world_ship_special_cooldown_remaining(const ScenarioContext& ctx, std::int64_t ship_id,
                                            std::int64_t special_slot);
std::string world_hangar_ship_def_at(const ScenarioContext& ctx, std::int64_t hangar_slot);
std::int64_t world_hangar_gun_slot_count(const ScenarioContext& ctx, std::int64_t hangar_slot);
std::string world_hangar_gun_at(const ScenarioContext& ctx, std::int64_t hangar_slot, std::int64_t gun_slot);
std::string world_hangar_special_at(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                    std::int64_t special_slot);
// Kinds "shield", "capacitor" and "generator", exact case; any other kind: empty.
std::string world_hangar_module_at(const ScenarioContext& ctx, std::int64_t hangar_slot, const std::string& kind);
// "{missile id}\t{ammunition}"; empty out of range.
std::string world_hangar_missile_bank_at(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                         std::int64_t bank_slot);
std::int64_t world_hangar_cargo_qty(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                    const std::string& trade_good_id);
std::int64_t world_gun_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id);
std::int64_t world_missile_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id);
std::int64_t world_special_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id);
// The latest server error, cleared by this call (from the run's latch when
// the context has one).
std::string world_take_last_server_error(const ScenarioContext& ctx);

// ---- World commands ----
void world_buy_ship_into(const ScenarioContext& ctx, const std::string& ship_def_id, std::int64_t hangar_slot);
void world_sell_hangar_ship(const ScenarioContext& ctx, std::uint8_t hangar_slot);
void world_swap_to_hangar_slot(const ScenarioContext& ctx, std::uint8_t hangar_slot);
void world_request_undock(const ScenarioContext& ctx);
void world_dock_at(const ScenarioContext& ctx, std::int64_t station_id);

}  // namespace vx
