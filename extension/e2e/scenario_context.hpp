#pragma once

#include <cstdint>
#include <string>

#include "engine/object/handle.hpp"

namespace vx {

class VxWorld;
class VxGameBridge;
class VxAuthBridge;
class VxNetworkSocket;
struct ServerErrorLatch;

// Everything one scenario step may use, built anew by the runner for each
// step and lent to the scenario for that step only. The nodes are weak
// handles: a scenario never keeps one across steps. The error latch is the
// runner's, shared by every step of one run; without it the helpers read the
// world's own server error.
struct ScenarioContext {
    std::string role;
    std::string actor_username;
    engine::Handle<VxWorld> world;
    engine::Handle<VxGameBridge> game_bridge;
    engine::Handle<VxAuthBridge> auth_bridge;
    engine::Handle<VxNetworkSocket> network_socket;
    std::int64_t zone_id = 0;
    float elapsed = 0.0f;  // seconds since the runner's first step, this step's dt included
    float dt = 0.0f;
    ServerErrorLatch* server_errors = nullptr;
};

}  // namespace vx
