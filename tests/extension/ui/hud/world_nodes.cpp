/*
 * Gives HUD tests a world to fill and a bridge whose output they can read back. SetUp joins the
 * bridge to a channel, handing it the sending end and keeping the receiving end, from which sent()
 * takes the queued frames and decodes them. The other helpers need SetUp to have run, because the
 * world and bridge pointers are null before it.
 */
#include "tests/extension/ui/hud/world_nodes.hpp"

#include <utility>

#include "engine/input/input_map.hpp"
#include "extension/net/transport/channel.hpp"

namespace vxtest {

void WorldHudTest::SetUp() {
    HudTest::SetUp();
    // The actions the world reads every frame, as the game project has them.
    for (const char* action :
         {"steer_left", "steer_right", "accelerate", "deaccelerate", "afterburners", "fire_gun",
          "fire_missile", "next_target", "previous_target", "dock", "open_map", "ui_chat_focus",
          "debug_server_pos"}) {
        engine::InputMap::get_singleton()->add_action(action);
    }
    world = add<vx::VxWorld>("World");
    bridge = add<vx::VxGameBridge>("GameBridge");
    auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
    bridge->set_sender(std::move(tx));
    frames = std::move(rx);
    // Drops whatever the set-up logged, so that tests count only their own messages.
    out->clear();
}

void WorldHudTest::add_station(std::uint64_t sequence, float x, float y, std::uint8_t team) {
    vx::Station station;
    // The sequence sits above the low 20 bits, which stay zero: sequence 1 packs to 1048576.
    station.id = vx::BaseId::from_packed(sequence << 20);
    station.x = x;
    station.y = y;
    station.team = team;
    station.def_id = "starbase";
    station.shield_id = world->registry.station("starbase").shield_id;
    world->world.stations.push_back(station);
}

void WorldHudTest::add_ship(std::int64_t id, const char* name, float x, float y,
                            std::int64_t team) {
    world->add_ship(id, name, x, y, team, "human_scout", 0.0f);
}

std::vector<vx::ClientMsg> WorldHudTest::sent() {
    std::vector<vx::ClientMsg> messages;
    for (const auto& frame : frames.drain()) {
        auto decoded = vx::ClientMsg::deserialize(frame.bytes());
        EXPECT_TRUE(decoded.ok());
        // A frame that fails to decode fails the test but is left out of the result, so value() is
        // read only on success.
        if (decoded.ok()) messages.push_back(std::move(decoded.value()));
    }
    return messages;
}

}  // namespace vxtest
