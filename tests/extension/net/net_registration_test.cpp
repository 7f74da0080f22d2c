// What the three network nodes show the engine: their classes, methods in
// order with parameter names and documentation types, and the account
// bridge's documentation texts, exactly as registered.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "net_node_fixture.hpp"

namespace vx::test {
namespace {

// "name(a: i64, b: GString) -> ()"
std::string signature(const engine::MethodDoc& m) {
    // A method without parameters skips the loop, so squad_leave comes out as "squad_leave() ->
    // ()"; the "()" after the arrow is the return type text held in the documentation.
    std::string s = m.name + "(";
    for (std::size_t i = 0; i < m.parameters.size(); ++i) {
        // The separator goes in front of each parameter but the first, so two parameters give "a:
        // i64, b: GString" with no trailing comma.
        if (i) s += ", ";
        s += m.parameters[i].name + ": " + m.parameters[i].type;
    }
    return s + ") -> " + m.return_type;
}

// Keeps the order of doc.methods, so comparing the result with a list checks the number and order
// of methods as well as each text.
std::vector<std::string> signatures(const engine::ClassDoc& doc) {
    std::vector<std::string> out;
    for (const engine::MethodDoc& m : doc.methods) out.push_back(signature(m));
    return out;
}

// Adds nothing to the base fixture, whose SetUp has already registered the classes and cleared the
// captured output before a test body looks anything up.
class NetRegistrationTest : public NetNodeTest {};

TEST_F(NetRegistrationTest, AccountBridge) {
    auto doc = engine::DocRegistry::get_class_doc("VxAuthBridge");
    // Fatal on purpose: the checks below dereference doc, which must not happen when the class has
    // no documentation entry.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "Node");
    // The text is compared whole and in its stored form: the apostrophe is the entity &#39; and
    // line breaks are [br] tags. The adjacent literals join into one string, so the space ending a
    // piece is part of the expected text.
    EXPECT_EQ(doc->description,
              "Thin bridge node for account operations. Holds a cloned sender from VxNetworkSocket&#39;s auth "
              "channel.[br][br]GDScript calls typed methods here (login, save, squad ops, etc.) instead of "
              "manually constructing byte arrays.");
    // The member named signature hides the function of that name only inside Row; the loop below
    // still calls the function.
    struct Row {
        const char* signature;
        const char* description;
    };
    // Rows stand in registration order and are matched by index, so a method added in the middle
    // needs its row at the same place.
    const Row rows[] = {
        {"change_password(username: GString, old_password: GString, new_password: GString, email: GString) -> ()",
         "Request a password change (requires the old password)."},
        {"forgot_password(email: GString) -> ()", "Request a password reset email."},
        {"request_zone_list() -> ()", "Request the list of available game zones from the auth server."},
        {"request_leaderboard(category: GString) -> ()",
         "Request leaderboard data for the given [code]category[/code] (e.g. [code]&quot;kills&quot;[/code])."},
        {"transfer_funds(target_id: i64, amount: i64) -> ()", "Transfer [code]amount[/code] funds to another player."},
        {"add_bounty(target_id: i64, amount: i64) -> ()", "Place a bounty of [code]amount[/code] on another player."},
        {"request_zone_token(zone_id: i64) -> ()", "Request a zone token for connecting to a zone server."},
        {"squad_create(squad_name: GString, squad_password: GString) -> ()",
         "Create a new squad with the given name and password."},
        {"squad_join(squad_name: GString, squad_password: GString) -> ()",
         "Join an existing squad by name and password."},
        {"squad_leave() -> ()", "Leave the player&#39;s current squad."},
        {"squad_request_info(squad_name: GString) -> ()", "Request info about a squad (members, stats)."},
    };
    // Must stop the test on a mismatch, because the loop indexes doc->methods by the number of
    // rows and would read past the end if fewer methods were registered.
    ASSERT_EQ(doc->methods.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(signature(doc->methods[i]), rows[i].signature);
        // The expected signature is added to the failure message, since two differing descriptions
        // alone would not tell which method they belong to.
        EXPECT_EQ(doc->methods[i].description, rows[i].description) << rows[i].signature;
        EXPECT_FALSE(doc->methods[i].is_virtual);
    }
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_TRUE(doc->signals.empty());
}

TEST_F(NetRegistrationTest, GameBridge) {
    auto doc = engine::DocRegistry::get_class_doc("VxGameBridge");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "Node");
    // Only a phrase is required here, so the rest of this description can be reworded without
    // touching the test, unlike the account bridge's.
    EXPECT_THAT(doc->description, testing::HasSubstr("game channel"));
    // A comma ends each entry, and literals without one between them join: send_position spans two
    // lines but is one element. Dropping a comma would merge two methods into one entry. Reals are
    // f32 except in send_tracker_undocked, which takes f64.
    const std::vector<std::string> expected = {
        "send_position(player_id: i64, x: f32, y: f32, heading: f32, velocity: f32, keys: GString, cloak: GString, "
        "timestamp: i64, old_sector_x: f32, old_sector_y: f32, error_check: i64, drones: Array) -> ()",
        "send_position_inactive() -> ()",
        "send_jump_drive(x: f32, y: f32) -> ()",
        "send_gun_fired(player_id: i64, x: f32, y: f32, velocity: f32, rotation: f32, gun_type: GString, "
        "fire_id: i64, timestamp: i64, is_turret: bool) -> ()",
        "send_missile_fired(player_id: i64, x: f32, y: f32, velocity: f32, rotation: f32, missile_type: GString, "
        "fire_id: i64, timestamp: i64, target_id: i64) -> ()",
        "send_gun_hit(shooter_type: i64, shooter_id: i64, fire_id: i64, target_type: i64, target_id: i64, "
        "hit_shield: bool, shield_hp: f32, structure_hp: f32) -> ()",
        "send_missile_hit(shooter_type: i64, shooter_id: i64, fire_id: i64, target_type: i64, target_id: i64, "
        "hit_shield: bool, shield_hp: f32, structure_hp: f32) -> ()",
        "send_special_activation(shooter_type: i64, shooter_id: i64, special_type: GString, fire_id: i64, x: f32, "
        "y: f32, velocity: f32, rotation: f32) -> ()",
        "send_mine_hit(mine_id: i64) -> ()",
        "send_flare_retarget(flare_id: i64, missile_ids: PackedInt64Array) -> ()",
        "send_flare_expired(flare_id: i64) -> ()",
        "send_chat_global(message: GString) -> ()",
        "send_chat_team(message: GString) -> ()",
        "send_chat_squad(message: GString) -> ()",
        "send_chat_private(target_id: i64, message: GString) -> ()",
        "send_tracker_docked(player_id: i64) -> ()",
        "send_tracker_undocked(player_id: i64, x: f64, y: f64, heading: f64, velocity: f64) -> ()",
        "send_tracker_ship_change(player_id: i64, ship_def_id: GString, error_check: i64) -> ()",
        "send_tracker_team_change(player_id: i64, team_number: i64) -> ()",
        "send_tracker_score(player_id: i64, score_award: i64) -> ()",
        "send_tracker_ship_destroyed(player_id: i64, killer_id: i64, veteran_level: i64, total_bounty: i64, "
        "veteran_bounty: i64) -> ()",
        "send_buy_module(module_type: GString, def_id: GString) -> ()",
        "send_sell_module(module_type: GString, def_id: GString) -> ()",
        "send_equip_module(hangar_slot: i64, module_type: GString, module_slot: i64, def_id: GString) -> ()",
        "send_unequip_module(hangar_slot: i64, module_type: GString, module_slot: i64) -> ()",
        "send_trade_request_prices(station_id: i64) -> ()",
        "send_trade_buy(station_id: i64, trade_good_id: GString, quantity: i64) -> ()",
        "send_trade_sell(station_id: i64, trade_good_id: GString, quantity: i64) -> ()",
        "send_pickup_cargo(fire_id: i64) -> ()",
        "send_squad_base_request_info(base_id: i64) -> ()",
        "send_squad_base_damage(base_id: i64, damage: f32) -> ()",
        "send_meteor_damage(meteor_id: i64, player_id: i64, error_check: i64) -> ()",
    };
    EXPECT_EQ(signatures(*doc), expected);
    // The wording is left free, but each method must have some description; the name identifies
    // the one that lacks it.
    for (const engine::MethodDoc& m : doc->methods) EXPECT_FALSE(m.description.empty()) << m.name;
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_TRUE(doc->signals.empty());
}

TEST_F(NetRegistrationTest, ClockSyncShowsNothingButItsProcessCallback) {
    auto doc = engine::DocRegistry::get_class_doc("VxClockSync");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "Node");
    EXPECT_EQ(doc->description, "");
    // Fatal because methods[0] is read next. The exact count also means that exposing a second
    // method on this class fails here.
    ASSERT_EQ(doc->methods.size(), 1u);
    EXPECT_EQ(doc->methods[0].name, "_process");
    // The flag tells an engine callback from an ordinary method; the account bridge's methods are
    // all expected to have it false.
    EXPECT_TRUE(doc->methods[0].is_virtual);
    EXPECT_EQ(doc->methods[0].description, "");
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_TRUE(doc->signals.empty());
    // C++ code calls record_sample directly on the node, but it must stay unregistered. This asks
    // the class database itself, not the documentation checked above.
    EXPECT_FALSE(engine::ClassDB::has_method("VxClockSync", "record_sample"));
}

TEST_F(NetRegistrationTest, TheNodesAreCreatedByClassName) {
    for (const char* name : {"VxAuthBridge", "VxGameBridge", "VxClockSync"}) {
        SCOPED_TRACE(name);
        engine::Variant v = engine::ClassDB::instantiate(name);
        engine::Object* object = v.get_object();
        // Guards the two calls through the pointer below; a failure leaves the whole test, so
        // later class names are not tried.
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->is_extension_instance());
        // These nodes do not come from make(), so the fixture's TearDown does not know them and
        // each must be freed here.
        object->free();
    }
    // SetUp cleared what registration printed, so a record found here comes from creating,
    // querying or freeing the three nodes.
    EXPECT_TRUE(out->records().empty());
}

}  // namespace
}  // namespace vx::test
