#pragma once

// The socket node's tests: a scene tree holding the autoloads the socket
// works with ("World", "NetworkSocket", "AuthBridge", "GameBridge") against
// the loopback servers in-process, pumped frame by frame while the
// connection tasks run on the socket's runtime.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/world/world.hpp"
#include "net_node_fixture.hpp"
#include "servers/loopback_servers.hpp"
#include "support/net/debug_recorder.hpp"
#include "support/net/task_harness.hpp"

namespace vx::test {

// Which autoloads a test's tree holds.
struct TreeParts {
    bool world = true;
    bool auth_bridge = true;
    bool game_bridge = true;
};

// The messages of one kind the server received, in arrival order, with the
// session each came on.
template <class T, class Message>
std::vector<std::pair<servers::SessionId, T>> received(const servers::ArrivalLog<Message>& log) {
    std::vector<std::pair<servers::SessionId, T>> out;
    for (const auto& arrival : log.arrivals()) {
        if (!arrival.message) continue;
        if (const auto* m = std::get_if<T>(&arrival.message->value)) out.emplace_back(arrival.session, *m);
    }
    return out;
}

// A port nothing listens on (taken from the system, then let go).
std::uint16_t closed_port();

class SocketTest : public NetNodeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the tree with the chosen autoloads, all ready.
    void build_tree(TreeParts parts = {});
    // Starts the loopback servers (once).
    servers::LoopbackServers& start_servers(servers::LoopbackOptions options = {});

    // One engine frame of 1/60 s.
    void frame();
    // Frames until `done` holds (checked after each), sleeping a little
    // between them so the tasks get on; false on timeout.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait);
    // Frames for about `time`.
    void pump_for(std::chrono::milliseconds time);

    // The server's sessions once `count` exist, each ready.
    bool wait_ready_sessions(const servers::AccountServer& server, std::size_t count);
    bool wait_ready_zone_sessions(std::size_t count);

    bool error_contains(const std::string& text) const { return out->contains(engine::OutputLevel::Error, text); }
    bool warning_contains(const std::string& text) const {
        return out->contains(engine::OutputLevel::Warning, text);
    }

    std::unique_ptr<engine::SceneTree> tree;
    VxWorld* world = nullptr;
    VxNetworkSocket* socket = nullptr;
    VxAuthBridge* auth_bridge = nullptr;
    VxGameBridge* game_bridge = nullptr;
    std::unique_ptr<servers::LoopbackServers> servers;
};

}  // namespace vx::test
