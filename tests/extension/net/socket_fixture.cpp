/*
 * Runs the socket tests' world: a scene tree on the test thread, real loopback servers and the
 * waits that join the two. SetUp prepares the clock, input actions and resource path; a test then
 * starts servers and builds a tree, in either order, and connects through the socket. Network work
 * goes on between frames, but its results reach the nodes only when a frame runs, so the waits
 * here keep running frames instead of just sleeping.
 */
#include "socket_fixture.hpp"

#include <cstdlib>
#include <filesystem>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "engine/input/input_map.hpp"
#include "engine/main/project_boot.hpp"
#include "engine/project/project_config.hpp"
#include "engine/project/project_settings.hpp"

namespace vx::test {

namespace {

// CTest names the source tree; run by hand, this file's place gives it.
std::string source_dir() {
    if (const char* from_env = std::getenv("VX_SOURCE_DIR")) return from_env;
    // Four steps up from the file: tests/extension/net, tests/extension, tests, then the source
    // root. Moving this file to another depth changes the count needed.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

}  // namespace

// Port 0 makes the system pick a free port, which is read back before the acceptor closes. Nothing
// reserves the number afterwards, so use it soon.
std::uint16_t closed_port() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    const std::uint16_t port = acceptor.local_endpoint().port();
    acceptor.close();
    return port;
}

void SocketTest::SetUp() {
    NetNodeTest::SetUp();
    // The tasks run on real time; so does the engine clock here.
    engine::Time::get_singleton()->use_system_clock();
    // The world reads the game's input actions every physics frame.
    if (auto config = engine::load_project_config(source_dir() + "/game")) engine::load_input_actions(*config);
    // The world's visuals load the game project's scenes.
    engine::ProjectSettings::get_singleton()->set_resource_path(source_dir() + "/game");
}

void SocketTest::TearDown() {
    // The tree first: freeing the socket stops its runtime, whose tasks may
    // still be talking to the servers.
    tree.reset();
    servers.reset();
    engine::InputMap::get_singleton()->clear();
    NetNodeTest::TearDown();
}

// The tree owns the nodes; the fixture's pointers only borrow them. A test that takes a node out
// with remove_child must free it itself, and a part left out keeps its null pointer.
void SocketTest::build_tree(TreeParts parts) {
    tree = std::make_unique<engine::SceneTree>();
    tree->initialize();
    engine::Window* root = tree->get_root();
    if (parts.world) {
        world = engine::make_object<VxWorld>();
        world->set_name("World");
        root->add_child(world);
    }
    socket = engine::make_object<VxNetworkSocket>();
    socket->set_name("NetworkSocket");
    root->add_child(socket);
    if (parts.auth_bridge) {
        auth_bridge = engine::make_object<VxAuthBridge>();
        auth_bridge->set_name("AuthBridge");
        root->add_child(auth_bridge);
    }
    if (parts.game_bridge) {
        game_bridge = engine::make_object<VxGameBridge>();
        game_bridge->set_name("GameBridge");
        root->add_child(game_bridge);
    }
}

servers::LoopbackServers& SocketTest::start_servers(servers::LoopbackOptions options) {
    servers = std::make_unique<servers::LoopbackServers>(std::move(options));
    return *servers;
}

void SocketTest::frame() { tree->iteration(1.0 / 60.0); }

// The frame comes before the check, so even a zero timeout gives one frame and one check.
bool SocketTest::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        frame();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SocketTest::pump_for(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    // The extra second keeps the timeout from ending the wait before the condition does.
    pump_until([&] { return std::chrono::steady_clock::now() >= end; }, time + std::chrono::seconds(1));
}

bool SocketTest::wait_ready_sessions(const servers::AccountServer& server, std::size_t count) {
    return pump_until([&] {
        const auto sessions = server.log().sessions();
        if (sessions.size() < count) return false;
        for (const auto& s : sessions) {
            // Ended sessions count towards `count` but need not be ready: after a reconnect, one
            // closed and one ready session satisfy a count of 2.
            if (s.open() && !s.ready) return false;
        }
        return true;
    });
}

bool SocketTest::wait_ready_zone_sessions(std::size_t count) {
    return pump_until([&] {
        const auto sessions = servers->zone().log().sessions();
        if (sessions.size() < count) return false;
        for (const auto& s : sessions) {
            if (s.open() && !s.ready) return false;
        }
        return true;
    });
}

}  // namespace vx::test
