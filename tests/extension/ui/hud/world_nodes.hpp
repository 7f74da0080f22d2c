#pragma once

#include <cstdint>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/receiver.hpp"
#include "extension/world/world.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {

// A HUD test with the root's "World" and a wired "GameBridge", for the
// widgets that read the world or send through the bridge.
class WorldHudTest : public HudTest {
  protected:
    void SetUp() override;

    // A station of the zone, by its sequence number (as the zone's
    // snapshot gives them), and a ship arriving in it.
    void add_station(std::uint64_t sequence, float x, float y, std::uint8_t team);
    void add_ship(std::int64_t id, const char* name, float x, float y, std::int64_t team);

    // Every message the bridge queued since the last call, decoded.
    std::vector<vx::ClientMsg> sent();

    vx::VxWorld* world = nullptr;
    vx::VxGameBridge* bridge = nullptr;
    vx::Receiver<vx::FrameBuffer> frames;
};

}  // namespace vxtest
