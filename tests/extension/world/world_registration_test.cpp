/*
 * Pins the engine-visible surface of the world class by comparing a hand-written table with what
 * ClassDB reports for VxWorld. The first test goes through the table twice: by position against
 * the registered list, then by name to check parameter names and constness. The second compares
 * selected description texts. No world method is called, so a changed body goes unnoticed, while a
 * renamed, moved or dropped method fails. Whoever adds a public method must register it, insert
 * its row at the same position and raise the expected total.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/method_bind.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using worldtest::WorldTest;

// One expected method. The rows are aggregates filled by position, so the fields must keep this
// order, and a row without parameters needs an explicit empty list before the flag.
struct Registered {
    // Appears in the failure trace and groups the rows, but is not compared with the registration.
    // What the test enforces is the row's position in the whole table.
    const char* family;
    // Serves both as the entry compared by position and as the key for the ClassDB lookup, so it
    // must match the registered spelling exactly.
    const char* name;
    // Parameter names in declaration order, compared as text. Similar methods can differ:
    // hangar_cargo_qty takes slot where hangar_special_at takes hangar_slot, so copying a
    // neighboring row may fail.
    std::vector<std::string> params;
    // True for methods bound as const. A name that sounds like a getter is no guide:
    // take_last_server_error is false, since taking the error also clears it, while get_auth_token
    // is true.
    bool is_const;
};

// Every engine-visible method of the world node, family by family in the
// family order, each family in its own registration order (the zone family
// has none of its own and keeps the family table's order).
const std::vector<Registered> kMethods = {
    {"ships", "set_local_player", {"id"}, false},
    {"ships", "add_ship", {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer"}, false},
    {"ships", "add_ai_ship", {"id", "name", "x", "y", "team", "ship_def_id", "invuln_timer", "owner_id"}, false},
    {"ships", "remove_ship", {"id"}, false},
    {"ships", "player_left", {"id"}, false},
    {"ships", "mark_ship_destroyed", {"id", "killer_id", "bounty"}, false},
    {"ships", "mark_ship_docked", {"id"}, false},
    {"ships", "mark_ship_undocked", {"id", "x", "y", "heading", "velocity"}, false},
    {"ships", "update_ship_def", {"id", "ship_def_id"}, false},
    {"ships", "update_ship_team", {"id", "team"}, false},
    {"ships", "update_ship_stats", {"id", "shield_hp", "shield_max", "structure_hp"}, false},
    {"ships", "update_position", {"id", "x", "y", "heading", "velocity", "cloak_status", "timestamp", "keys"}, false},
    {"ships", "equip_ship", {"id", "ship_def_id", "shield_id", "capacitor_id", "generator_id", "gun_id", "missile_id", "specials"}, false},
    {"ships", "apply_server_loadout", {}, false},
    {"ships", "update_tracker_stats", {"player_id", "score_delta", "bounty", "killed", "died"}, false},
    {"ships", "clear_tracker_stats", {}, false},
    {"ships", "player_name", {"player_id"}, true},
    {"ships", "player_id_by_name", {"name"}, true},
    {"ships", "ships_dump", {}, true},
    {"projectiles", "add_projectile", {"fire_id", "shooter_type", "shooter_id", "x", "y", "velocity", "heading", "def_id", "target_id", "is_missile", "is_turret"}, false},
    {"projectiles", "add_special_projectile", {"fire_id", "shooter_type", "shooter_id", "special_type", "x", "y", "velocity", "heading"}, false},
    {"projectiles", "remove_projectile", {"fire_id"}, false},
    {"projectiles", "apply_hit", {"target_type", "target_id", "fire_id", "hit_shield", "shield_hp", "structure_hp"}, false},
    {"projectiles", "update_missile_position", {"fire_id", "x", "y", "velocity", "heading"}, false},
    {"objects", "spawn_cargo", {"fire_id", "def_id", "quantity", "x", "y"}, false},
    {"objects", "remove_cargo", {"fire_id"}, false},
    {"objects", "spawn_meteor", {"meteor_id", "heading", "target_name", "meteor_type", "life", "time_elapsed"}, false},
    {"objects", "update_meteor_life", {"meteor_id", "life"}, false},
    {"objects", "destroy_meteor", {"meteor_id", "killer"}, false},
    {"objects", "spawn_squad_base", {"base_id", "x", "y"}, false},
    {"objects", "update_squad_base_info", {"base_id", "x", "y", "level", "structure_hp", "guns", "shield_level", "missile_ammo"}, false},
    {"objects", "squad_base_action_ok", {"base_id", "action", "new_value"}, false},
    {"objects", "destroy_squad_base", {"base_id"}, false},
    {"objects", "spawn_debris", {"id", "owner_id", "visual_id", "ship_def_id", "x", "y", "heading"}, false},
    {"objects", "debris_count", {}, true},
    {"objects", "debris_x_at", {"idx"}, true},
    {"objects", "debris_y_at", {"idx"}, true},
    {"zone", "set_map_size", {"size"}, false},
    {"zone", "map_size", {}, true},
    {"zone", "clear", {}, false},
    {"zone", "apply_snapshot", {"world_data"}, false},
    {"zone", "spawn_zone_object", {"id", "name", "obj_type", "x", "y", "level", "destination", "team"}, false},
    {"stations", "update_station_aggro", {"station_packed_id", "kos_ids"}, false},
    {"stations", "request_respawn", {}, false},
    {"stations", "tick_respawn", {"dt"}, false},
    {"stations", "is_respawning", {}, true},
    {"stations", "is_docked", {}, true},
    {"stations", "docked_at", {}, true},
    {"stations", "dock_at", {"station_id"}, false},
    {"stations", "undock", {}, false},
    {"stations", "station_count", {}, true},
    {"stations", "station_id_at", {"idx"}, true},
    {"stations", "docked_station_id", {}, true},
    {"stations", "station_x", {"station_id"}, true},
    {"stations", "station_y", {"station_id"}, true},
    {"stations", "station_team", {"station_id"}, true},
    {"stations", "flying_ship_ids", {}, true},
    {"session", "get_local_player_id", {}, true},
    {"session", "get_auth_token", {}, true},
    {"session", "set_auth_credentials", {"username", "password", "zone_id", "game_host", "game_port"}, false},
    {"session", "take_last_server_error", {}, false},
    {"outbox", "install_module", {"hangar_slot", "module_type", "module_slot", "def_id"}, false},
    {"outbox", "uninstall_module", {"hangar_slot", "module_type", "module_slot"}, false},
    {"outbox", "request_trade_prices", {"station_id"}, false},
    {"outbox", "request_trade_buy", {"station_id", "trade_good_id", "quantity"}, false},
    {"outbox", "request_trade_sell", {"station_id", "trade_good_id", "quantity"}, false},
    {"outbox", "buy_ship_into", {"ship_def_id", "slot"}, false},
    {"outbox", "sell_hangar_ship", {"slot"}, false},
    {"outbox", "swap_to_hangar_slot", {"slot"}, false},
    {"outbox", "set_local_ship_position", {"x", "y", "heading"}, false},
    {"outbox", "set_local_ship_team", {"team"}, false},
    {"hangar", "account_funds", {}, true},
    {"hangar", "account_selected_slot", {}, true},
    {"hangar", "hangar_ship_def_at", {"slot"}, true},
    {"hangar", "hangar_special_count", {"hangar_slot"}, true},
    {"hangar", "hangar_ship_max_shield_tier", {"hangar_slot"}, true},
    {"hangar", "hangar_ship_max_capacitor_tier", {"hangar_slot"}, true},
    {"hangar", "hangar_ship_max_generator_tier", {"hangar_slot"}, true},
    {"hangar", "gun_inventory_dump_detailed", {}, true},
    {"hangar", "hangar_ship_max_gun_tier", {"hangar_slot"}, true},
    {"hangar", "hangar_ship_cargo_slots", {"hangar_slot"}, true},
    {"hangar", "hangar_shield_at", {"hangar_slot"}, true},
    {"hangar", "hangar_capacitor_at", {"hangar_slot"}, true},
    {"hangar", "hangar_generator_at", {"hangar_slot"}, true},
    {"hangar", "hangar_turret_at", {"hangar_slot", "turret_slot"}, true},
    {"hangar", "hangar_turret_slot_count", {"hangar_slot"}, true},
    {"hangar", "hangar_missile_bank_count", {"hangar_slot"}, true},
    {"hangar", "hangar_missile_bank_at", {"hangar_slot", "bank_slot"}, true},
    {"hangar", "missile_inventory_count_of", {"def_id"}, true},
    {"hangar", "special_inventory_count_of", {"def_id"}, true},
    {"hangar", "hangar_special_at", {"hangar_slot", "special_slot"}, true},
    {"hangar", "hangar_ship_name_at", {"hangar_slot"}, true},
    {"hangar", "hangar_cargo_dump", {"hangar_slot"}, true},
    {"hangar", "hangar_cargo_qty", {"slot", "def_id"}, true},
    {"hangar", "hangar_cargo_stack_count", {"slot"}, true},
    {"hangar", "hangar_cargo_total", {"slot"}, true},
    {"hangar", "gun_inventory_count", {}, true},
    {"hangar", "gun_inventory_dump", {}, true},
    {"hangar", "module_inventory_count", {"module_type"}, true},
    {"hangar", "gun_inventory_count_of", {"def_id"}, true},
    {"hangar", "hangar_gun_at", {"hangar_slot", "gun_slot"}, true},
    {"hangar", "hangar_gun_slot_count", {"hangar_slot"}, true},
    {"trade", "trade_price", {"station_id", "trade_good_id"}, true},
    {"queries", "local_ship_energy", {}, true},
    {"queries", "ship_exists", {"id"}, true},
    {"queries", "ship_node_count", {}, true},
    {"queries", "projectile_node_count", {}, true},
    {"queries", "get_local_ship_node", {}, true},
    {"queries", "set_pending_target", {"target_id"}, false},
    {"queries", "is_hostile_target", {"target_id"}, true},
    {"queries", "distance_to_target", {"target_x", "target_y"}, true},
    {"queries", "local_ship_def_id", {}, true},
    {"queries", "local_ship_x", {}, true},
    {"queries", "local_ship_y", {}, true},
    {"queries", "local_ship_team", {}, true},
    {"queries", "ship_team_id", {"id"}, true},
    {"queries", "ship_count", {}, true},
    {"queries", "ship_missile_def_at", {"player_id", "bank_slot"}, true},
    {"queries", "ship_special_count", {"player_id"}, true},
    {"queries", "ship_special_cooldown_remaining", {"player_id", "slot"}, true},
    {"queries", "ship_x", {"id"}, true},
    {"queries", "ship_y", {"id"}, true},
    {"queries", "ship_name", {"id"}, true},
    {"queries", "ship_shield_hp", {"id"}, true},
    {"queries", "ship_structure_hp", {"id"}, true},
    {"queries", "ship_gun_def_at", {"id", "gun_slot"}, true},
    {"queries", "ship_gun_count", {"id"}, true},
    {"queries", "ship_shield_id", {"id"}, true},
    {"queries", "ship_capacitor_id", {"id"}, true},
    {"queries", "ship_generator_id", {"id"}, true},
    {"queries", "ship_max_energy", {"id"}, true},
    {"queries", "ship_max_shield", {"id"}, true},
    {"queries", "projectile_count", {}, true},
    {"dumps", "gun_defs_dump", {}, true},
    {"dumps", "shield_defs_dump", {}, true},
    {"dumps", "capacitor_defs_dump", {}, true},
    {"dumps", "generator_defs_dump", {}, true},
    {"dumps", "missile_defs_dump", {}, true},
    {"dumps", "special_defs_dump", {}, true},
    {"dumps", "trade_good_defs_dump", {}, true},
    {"dumps", "def_name", {"def_id"}, true},
};

// Adds nothing to the shared fixture, and no test below creates a world node: the checks read
// class metadata, which needs no instance.
class WorldRegistrationTest : public WorldTest {};

// Differences are reported with EXPECT, so one run can list many of them. The ASSERTs stop the
// test where going on makes no sense: a wrong table size or a null bind.
TEST_F(WorldRegistrationTest, EveryMethodInFamilyOrderWithItsParametersAndConstness) {
    // Guards the table itself. If a method were dropped from both the registration and the table,
    // the two lists would still agree, and this total would be the check that fails.
    ASSERT_EQ(kMethods.size(), 141u);
    std::vector<std::string> registered;
    for (const engine::MethodInfo& info : engine::ClassDB::get_method_list("VxWorld", true)) {
        // Virtuals and names with a leading underscore take no position in the comparison, so
        // adding one needs no row in the table.
        if (info.is_virtual || std::string(info.name).starts_with("_")) continue;
        registered.emplace_back(std::string(info.name));
    }
    std::vector<std::string> expected;
    for (const Registered& method : kMethods) expected.emplace_back(method.name);
    // One line per position that differs, so a misplaced method is named.
    EXPECT_EQ(registered.size(), expected.size());
    // The smaller size bounds the loop, so a missing method cannot cause a read past the end.
    // Swapping add_ship and add_ai_ship gives two lines, at positions 1 and 2. Leaving add_ai_ship
    // unregistered shifts all that follows, and positions 2 to 139 differ; the first one reported
    // is then the one to look at.
    for (std::size_t i = 0; i < std::min(registered.size(), expected.size()); ++i) {
        EXPECT_EQ(registered[i], expected[i]) << "at position " << i;
    }

    for (const Registered& method : kMethods) {
        // The comparisons below print lists and booleans without saying whose they are, so the
        // trace adds the method, for example trade::trade_price. It ends with each pass of the
        // loop.
        SCOPED_TRACE(std::string(method.family) + "::" + method.name);
        const engine::MethodBind* bind = engine::ClassDB::get_method("VxWorld", method.name);
        // Fatal, because bind is dereferenced next. One unregistered name therefore ends the test,
        // and the rows after it are not examined in that run.
        ASSERT_NE(bind, nullptr);
        std::vector<std::string> params;
        // Just the names are collected. Argument types and the return type take no part in the
        // comparison, so a change to those does not show here.
        for (const auto& argument : bind->info().arguments) params.emplace_back(std::string(argument.name));
        EXPECT_EQ(params, method.params);
        EXPECT_EQ(bind->is_const(), method.is_const);
    }
}

// Descriptions are compared byte for byte, so a reworded sentence or a different dash has to be
// edited here too. Methods not named in this test can change their text freely.
TEST_F(WorldRegistrationTest, QuotedDescriptionsAreRegisteredAsWritten) {
    const std::vector<std::pair<const char*, const char*>> quoted = {
        {"uninstall_module",
         "Uninstall the module currently in [code](hangar_slot, module_slot)[/code] of the given type, "
         "refunding its sell value."},
        {"request_trade_prices", "Request current trade prices from a station."},
        {"request_trade_buy", "Buy [code]quantity[/code] units of [code]trade_good_id[/code] from a station."},
        {"request_trade_sell", "Sell [code]quantity[/code] units of [code]trade_good_id[/code] to a station."},
        {"buy_ship_into", "Request to buy [code]ship_def_id[/code] into hangar [code]slot[/code] (0\u20133)."},
        {"sell_hangar_ship", "Request to sell the ship at hangar [code]slot[/code] (0\u20133)."},
        {"swap_to_hangar_slot", "Activate the ship at hangar [code]slot[/code] (0\u20133)."},
        {"trade_price", "Cached trade price for [code](station_id, trade_good_id)[/code] \u2014 0 if unknown."},
    };
    for (const auto& [name, doc] : quoted) {
        const engine::MethodBind* bind = engine::ClassDB::get_method("VxWorld", name);
        ASSERT_NE(bind, nullptr) << name;
        EXPECT_EQ(std::string(bind->doc()), doc) << name;
    }
    const engine::MethodBind* install = engine::ClassDB::get_method("VxWorld", "install_module");
    ASSERT_NE(install, nullptr);
    // With start position 0, rfind can match at the very front and nowhere else, so it returns 0
    // for a text that begins with this passage and npos otherwise. What follows the passage is
    // left open, which full equality would not allow.
    EXPECT_EQ(std::string(install->doc()).rfind(
                  "Install module [code]def_id[/code] into [code](hangar_slot, module_slot)[/code] of the given "
                  "[code]module_type[/code]. If the slot is occupied, the displaced module is sold. "
                  "[code]module_slot[/code] is ignored for shield/capacitor/generator (single-slot) \u2014 pass 0.",
                  0),
              0u);
}

}  // namespace
