/*
 * Pins down the world node's own state: the values it holds before it joins a tree, the containers
 * it builds on becoming ready, and the small holders other code uses to pass results and messages
 * along. Tests that need containers add the node as an autoload, while the others create it bare
 * and free it themselves. The holders share one contract: taking returns everything stored and
 * leaves the holder empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node_2d.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using worldtest::WorldTest;
using vx::HangarResult;
using vx::VxWorld;

TEST_F(WorldTest, ConstructionDefaults) {
    VxWorld* world = engine::make_object<VxWorld>();
    // Here -1 means not docked, so zero stays free as an ordinary id.
    EXPECT_EQ(world->docked_station_id, -1);
    EXPECT_EQ(world->game_host, "127.0.0.1");
    EXPECT_EQ(world->game_port, 2200);
    EXPECT_EQ(world->zone_id, 200);
    EXPECT_EQ(world->respawn_timer, -1.0f);
    EXPECT_FALSE(world->respawning);
    EXPECT_EQ(world->local_team, 1);
    EXPECT_EQ(world->funds, 0);
    EXPECT_EQ(world->selected_slot, 0);
    // Each hangar slot must start without a hull and without fittings, so a slot nobody has filled
    // cannot be mistaken for a ship.
    for (int slot = 0; slot < VxWorld::kHangarSlots; ++slot) {
        EXPECT_FALSE(world->hangar_ship_defs[slot].has_value());
        EXPECT_TRUE(world->hangar_guns[slot].empty());
        EXPECT_TRUE(world->hangar_shields[slot].empty());
        EXPECT_TRUE(world->hangar_missile_banks[slot].empty());
    }
    EXPECT_EQ(world->sim_config.world_size, 5000.0f);
    EXPECT_EQ(world->sim_config.interp_delay_ms, 200u);
    EXPECT_EQ(world->sim_config.respawn_delay, 5.0f);
    EXPECT_FALSE(world->sim_config.local_player.has_value());
    EXPECT_FALSE(world->local_player.local_id.has_value());
    EXPECT_EQ(world->local_control.pending_target, -1);
    EXPECT_FALSE(world->local_control.mouse_heading.has_value());
    EXPECT_TRUE(world->pending_hangar_result.is_empty());
    EXPECT_TRUE(world->outbox.empty());
    // The definitions are loaded by construction alone, so loadouts can be looked up before the
    // node is in a tree.
    EXPECT_NE(world->registry.find_ship("human_scout"), nullptr);
    // The constructor touches no tree: the containers come with the ready step.
    EXPECT_EQ(world->get_child_count(), 0);
    EXPECT_EQ(world->ship_nodes.container_node(), nullptr);
    // The node never got a parent that would free it, so the test has to.
    world->free();
}

TEST_F(WorldTest, ReadyCreatesTheThreeContainersAndSharesObjects) {
    VxWorld* world = add_autoload<VxWorld>("World");
    ASSERT_EQ(world->get_child_count(), 3);
    struct Row {
        const char* name;
        std::int64_t z;
    };
    // Rows follow child order, which is not drawing order: Objects is the last child but has the
    // lowest z index, so it lies beneath Ships, and Projectiles lie on top.
    const Row rows[] = {{"Ships", 10}, {"Projectiles", 20}, {"Objects", -10}};
    for (int i = 0; i < 3; ++i) {
        auto* container = engine::cast_to<engine::Node2D>(world->get_child(i));
        ASSERT_NE(container, nullptr) << rows[i].name;
        EXPECT_EQ(std::string(container->get_name()), rows[i].name);
        EXPECT_EQ(container->get_z_index(), rows[i].z) << rows[i].name;
    }
    EXPECT_EQ(world->ship_nodes.container_node(), world->get_child(0));
    EXPECT_EQ(world->projectile_nodes.container_node(), world->get_child(1));
    engine::Node* objects = world->get_child(2);
    // Stations, cargo, meteors, squad bases and zone objects all share this one node. Its child
    // count therefore says nothing about a single registry.
    EXPECT_EQ(world->station_spawner.visuals.container_node(), objects);
    EXPECT_EQ(world->cargo_nodes.container_node(), objects);
    EXPECT_EQ(world->meteor_nodes.container_node(), objects);
    EXPECT_EQ(world->squad_base_nodes.container_node(), objects);
    ASSERT_TRUE(world->zone_object_container.has_value());
    EXPECT_EQ(world->zone_object_container->get(), objects);
    // Debris gets no container in the ready step, so code using that registry must cope with a
    // null container here.
    EXPECT_EQ(world->debris_nodes.container_node(), nullptr);
    // Without the bridge and clock autoloads both handles stay empty, silently.
    EXPECT_TRUE(world->game_bridge.is_null());
    EXPECT_TRUE(world->local_control.clock.is_null());
    EXPECT_TRUE(out->errors().empty());
    EXPECT_FALSE(frame());  // a frame runs and asks for no quit
}

TEST_F(WorldTest, RegistryHandlesReadFreedNodesAsAbsent) {
    VxWorld* world = add_autoload<VxWorld>("World");
    auto* node = engine::make_object<vx::VxShipVisual>();
    // Parenting and registering are separate steps: the tree owns the node, and the registry only
    // keeps a handle under id 7.
    world->ship_nodes.container_node()->add_child(node);
    world->ship_nodes.put(7, node);
    EXPECT_EQ(world->ship_nodes.find(7), node);
    // Freed behind the registry's back, the node leaves a stale entry. Lookup has to report it as
    // absent, and take has to remove the entry even though it has no node to return.
    node->free();
    EXPECT_EQ(world->ship_nodes.find(7), nullptr);
    EXPECT_EQ(world->ship_nodes.take(7), nullptr);
    EXPECT_TRUE(world->ship_nodes.nodes.empty());
}

TEST(HangarResultTest, NumbersTakeAndPutBack) {
    struct Row {
        HangarResult result;
        int number;
    };
    // The number depends on the kind alone, not on the payload. An empty result is 14 and not 0,
    // so testing the number for zero does not detect emptiness.
    const Row rows[] = {
        {HangarResult{}, 14},
        {HangarResult::ZoneJoinDenied{"full"}, 2},
        {HangarResult::Banned{"x"}, 3},
        {HangarResult::PasswordChanged{}, 4},
        {HangarResult::PasswordChangeFailed{}, 5},
        {HangarResult::HangarAck{9}, 6},
        {HangarResult::ServerError{"e"}, 7},
        {HangarResult::LoginFailed{"bad"}, 8},
        {HangarResult::ZoneWelcome{100001, 0}, 9},
        {HangarResult::HangarDone{}, 10},
        {HangarResult::SlotSet{"human_scout", 1, 500}, 11},
        {HangarResult::SlotCleared{1, 2, 3}, 12},
        {HangarResult::SlotSelected{2, 0, 7}, 13},
    };
    for (const Row& row : rows) EXPECT_EQ(row.result.number(), row.number);

    HangarResult pending = HangarResult::LoginFailed{"first"};
    // There is room for one result only, so a second one arriving before the first is taken
    // overwrites it.
    pending = HangarResult::SlotSet{"human_scout", 2, 10};  // replaces, the first is dropped
    // Taking moves the value out and empties the source, so two screens cannot both act on the
    // same result.
    HangarResult taken = pending.take();
    EXPECT_TRUE(pending.is_empty());
    ASSERT_NE(taken.get_if<HangarResult::SlotSet>(), nullptr);
    EXPECT_EQ(taken.get_if<HangarResult::SlotSet>()->slot, 2);
    // A screen that does not handle the kind puts it back unchanged.
    pending = taken;
    EXPECT_EQ(pending, (HangarResult{HangarResult::SlotSet{"human_scout", 2, 10}}));
}

TEST_F(WorldTest, QueuesKeepTheirOrderAndDrainWhole) {
    VxWorld* world = engine::make_object<VxWorld>();
    // Two lines with different targets, 42 and -1, make a swapped order visible after the drain.
    world->push_chat_line({"Private", 5, 42, "hi"});
    world->push_chat_line({"Team", 6, -1, "yo"});
    world->push_server_notice("one");
    world->push_server_notice("two");
    world->push_host_line("A has entered");
    const auto lines = world->take_chat_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].target, 42);
    EXPECT_EQ(lines[1].target, -1);
    EXPECT_TRUE(world->chat_lines.empty());
    EXPECT_EQ(world->take_server_notices(), (std::vector<std::string>{"one", "two"}));
    const auto host = world->take_host_lines();
    ASSERT_EQ(host.size(), 1u);
    // The caller passes only the text; the push itself fills in the sender.
    EXPECT_EQ(host[0].sender, "HOST");
    // The first command has kind 14 and the second kind 3, so an outbox sorted by kind would fail
    // the checks below. Commands must leave in the order they were queued.
    world->queue_command({vx::WorldCommand::TradePrices{77}});
    world->queue_command({vx::WorldCommand::SellShip{3}});
    const auto outbox = world->take_outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].kind(), 14u);
    EXPECT_EQ(outbox[1].kind(), 3u);
    EXPECT_TRUE(world->outbox.empty());
    world->free();
}

}  // namespace
