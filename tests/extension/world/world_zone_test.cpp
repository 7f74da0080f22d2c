/*
 * Fills a World with visuals, simulation state and session values, clears it and checks which of
 * them survive, then feeds it zone sizes. Registered visuals go away through queued frees, so a
 * frame has to run before their handles are checked. A projectile visual that can detonate is told
 * to do so instead, and a node that sits in the zone container without being registered stays. The
 * second test reuses one World for several zone descriptions, so each size must replace the one
 * before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/def/loadout.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/class_db.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/entities/station_visual.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using vx::VxWorld;
using worldtest::WorldTest;

// A projectile visual that counts its detonations instead of being freed.
class DetonatingProbe : public engine::Node2D {
    VX_CLASS(DetonatingProbe, engine::Node2D)

  public:
    // The probe counts and stays alive, so the test can still read it after clear() and has to
    // free it itself.
    void detonate() { ++detonations; }
    int detonations = 0;

    static void _bind_methods(engine::ClassBuilder<DetonatingProbe>& c) {
        // Binding the method by name lets code that holds the probe as a plain node find and call
        // it.
        c.method("detonate", &DetonatingProbe::detonate);
    }
};

TEST_F(WorldTest, ClearFreesEveryRegisteredVisualAndKeepsTheSession) {
    // The function-level static registers the class once per process, even if the test is run
    // repeatedly.
    static const bool registered = [] {
        engine::ClassDB::register_class<DetonatingProbe>();
        return true;
    }();
    (void)registered;
    VxWorld* world = add_autoload<VxWorld>("World");
    // Takes the visual's type from what the registry's find() returns, so one helper serves
    // registries with different node and key types. A null container puts the node directly under
    // World. The node must be both in the tree and in the registry, as a real visual would be.
    auto add = [&](engine::Node* container, auto& registry, auto key) {
        using Visual = std::remove_pointer_t<decltype(registry.find(key))>;
        auto* node = engine::make_object<Visual>();
        (container ? container : world)->add_child(node);
        registry.put(key, node);
        // A handle, unlike a raw pointer, can still be asked whether the node is alive after it
        // was freed.
        return engine::Handle<engine::Node2D>(node);
    };
    const auto ship = add(world->ship_nodes.container_node(), world->ship_nodes, std::int64_t{5});
    const auto shot = add(world->projectile_nodes.container_node(), world->projectile_nodes, std::uint64_t{9});
    const auto station = add(world->station_spawner.visuals.container_node(), world->station_spawner.visuals, std::int64_t{1 << 20});
    const auto meteor = add(world->meteor_nodes.container_node(), world->meteor_nodes, std::string("m1"));
    const auto wreck = add(nullptr, world->debris_nodes, std::int64_t{3});
    // Added by hand because the helper would create the registry's own visual type. Key 10 keeps
    // it apart from the ordinary shot under key 9.
    auto* mine = engine::make_object<DetonatingProbe>();
    world->projectile_nodes.container_node()->add_child(mine);
    world->projectile_nodes.put(10, mine);
    // Goes into the container but into no registry, which is why clear() has to leave it alone.
    auto* zone_object = engine::make_object<engine::Node2D>();
    world->zone_object_container->get()->add_child(zone_object);
    const engine::Handle<engine::Node2D> zone_object_handle(zone_object);

    const auto loadout = vx::ShipLoadout::basic_for_ship(world->registry, "human_scout");
    world->world.ships.emplace_back(5, vx::ShipKind::Remote, "a", 1, loadout, 0.0f, 0.0f, world->registry);
    // The player's id, map size, funds and queued command belong to the session and must survive
    // clear(). The ship above and the own shot below belong to the zone and must not.
    world->local_player.local_id = 5;
    world->local_player.own_shots.insert(9);
    world->set_map_size(7000.0f);
    world->funds = 77;
    world->queue_command({vx::WorldCommand::SellShip{1}});

    world->clear();
    frame();  // queued frees run at the end of the frame
    for (const auto& handle : {ship, shot, station, meteor, wreck}) EXPECT_FALSE(handle.is_alive());
    EXPECT_EQ(mine->detonations, 1);  // asked to detonate, not freed
    EXPECT_TRUE(zone_object_handle.is_alive());
    EXPECT_TRUE(world->ship_nodes.nodes.empty());
    EXPECT_TRUE(world->projectile_nodes.nodes.empty());
    EXPECT_TRUE(world->world.ships.empty());
    EXPECT_TRUE(world->local_player.own_shots.empty());
    EXPECT_EQ(world->local_player.local_id, std::optional<std::uint64_t>(5));
    EXPECT_EQ(world->map_size(), 7000.0f);
    EXPECT_EQ(world->funds, 77);
    EXPECT_EQ(world->outbox.size(), 1u);
    mine->free();
}

TEST_F(WorldTest, ZoneInfoTakesTheLargerExtent) {
    VxWorld* world = add_autoload<VxWorld>("World");
    struct Row {
        float width;
        float height;
        float size;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN appears on either side because comparisons with it are false: a plain std::max(nan,
    // 7000) returns NaN, while std::max(7000, nan) returns 7000. Both orders have to give 7000.
    const Row rows[] = {{6000.0f, 8000.0f, 8000.0f}, {nan, 7000.0f, 7000.0f}, {7000.0f, nan, 7000.0f}};
    for (const Row& row : rows) {
        vx::ServerMsg::ZoneInfo info;
        info.width = row.width;
        info.height = row.height;
        world->apply_zone_info(info);
        EXPECT_EQ(world->map_size(), row.size);
    }
    // Zero is kept as given when set directly, not replaced by a default or by the previous size.
    world->set_map_size(0.0f);
    EXPECT_EQ(world->map_size(), 0.0f);
}

}  // namespace
