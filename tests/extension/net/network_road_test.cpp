// The whole network road, headless: the game project's autoloads booted in
// a tree against the loopback servers, logging in the way the interface's
// test mode does, on the engine's real clock at 60 frames a second.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/main/project_boot.hpp"
#include "engine/project/project_config.hpp"
#include "extension/net/clock_sync.hpp"
#include "servers/server_clock.hpp"
#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// CTest names the source tree; run by hand, this file's place gives it.
std::string game_dir() {
    if (const char* from_env = std::getenv("VX_SOURCE_DIR")) return std::string(from_env) + "/game";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string() + "/game";
}

class NetworkRoadTest : public SocketTest {
protected:
    void boot() {
        auto config = engine::load_project_config(game_dir());
        ASSERT_TRUE(config);
        config->main_scene.clear();
        tree = std::make_unique<engine::SceneTree>();
        engine::boot_project(*tree, *config);
        engine::Window* root = tree->get_root();
        world = root->get_node_as<VxWorld>("World");
        socket = root->get_node_as<VxNetworkSocket>("NetworkSocket");
        auth_bridge = root->get_node_as<VxAuthBridge>("AuthBridge");
        game_bridge = root->get_node_as<VxGameBridge>("GameBridge");
        clock = root->get_node_as<VxClockSync>("ClockSync");
        ASSERT_TRUE(world && socket && auth_bridge && game_bridge && clock);
        last_ = Clock::now();
    }
    // Frames at 60 Hz on the real clock until `done` holds.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_until(last_ + 1s / 60.0);
            const auto now = Clock::now();
            tree->iteration(std::chrono::duration<double>(now - last_).count());
            last_ = now;
            if (done()) return true;
        }
        return false;
    }
    void run_for(std::chrono::milliseconds time) {
        const auto end = Clock::now() + time;
        run_until([&] { return Clock::now() >= end; }, time + 1s);
    }
    template <class T>
    std::size_t zone_count() const {
        return received<T>(servers->zone().log()).size();
    }
    bool local_ship() const {
        return world->get_local_player_id() > 0 && world->ship_exists(world->get_local_player_id());
    }

    VxClockSync* clock = nullptr;
    Clock::time_point last_;
};

TEST_F(NetworkRoadTest, LogInJoinPlayAndRejoin) {
    const auto started = Clock::now();
    servers::LoopbackOptions options;
    options.profile.clock_offset_ms = 1'000'000'000;
    start_servers(std::move(options));
    boot();
    world->set_auth_credentials("roadpilot", "secret", 200, "127.0.0.1", servers->zone_port());
    world->register_then_login = true;
    world->direct_zone_token = true;
    ASSERT_TRUE(call(*socket, "connect_auth", {engine::String("127.0.0.1"), std::int64_t{servers->account_port()}})
                    .error.ok());

    // Sign-up, log-in, token, zone log-in with the issued token, flying start.
    ASSERT_TRUE(run_until([&] { return local_ship(); })) << testing::PrintToString(out->errors());
    const auto& account_log = servers->account().log();
    EXPECT_EQ(received<AccountRequest::Signup>(account_log).size(), 1u);
    EXPECT_EQ(received<AccountRequest::Login>(account_log).size(), 1u);
    EXPECT_EQ(received<AccountRequest::RequestZoneToken>(account_log).size(), 1u);
    const auto logins = received<ClientMsg::ZoneLogin>(servers->zone().log());
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].second.token, world->zone_token);
    EXPECT_FALSE(world->zone_token.empty());

    // Position reports about every 50 ms: 20 in a second. A frame longer
    // than 50 ms carries one report only, so a loaded machine sends fewer.
    const std::size_t reports_before = zone_count<ClientMsg::Position>();
    run_for(1000ms);
    const std::size_t reports = zone_count<ClientMsg::Position>() - reports_before;
    EXPECT_GE(reports, 8u);
    EXPECT_LE(reports, 25u);

    // Time-sync requests every 2 s; the clock follows the server's.
    ASSERT_TRUE(run_until([&] { return clock->sample_count() >= 2; }, 6s));
    const std::int64_t ahead = static_cast<std::int64_t>(servers::server_ms()) + 1'000'000'000 -
                               static_cast<std::int64_t>(engine::Time::get_singleton()->get_ticks_msec());
    EXPECT_LE(std::abs(clock->median_offset() - ahead), static_cast<std::int64_t>(clock->mean_round_trip_ms()) + 20);

    // A chat line comes back from the server into the world's chat queue.
    game_bridge->send_chat_global("hello road");
    ASSERT_TRUE(run_until([&] {
        for (const ChatLine& line : world->chat_lines) {
            if (line.text == "hello road") return true;
        }
        return false;
    }));

    // Leaving the zone and asking for a new token brings the ship back.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        call(*socket, "disconnect_game", {});
        ASSERT_TRUE(run_until([&] { return !world->game_connected; }));
        EXPECT_FALSE(local_ship());
        call(*auth_bridge, "request_zone_token", {std::int64_t{200}});
        ASSERT_TRUE(run_until([&] { return local_ship(); }));
        EXPECT_EQ(zone_count<ClientMsg::ZoneLogin>(), static_cast<std::size_t>(cycle + 1));
    }
    EXPECT_THAT(out->errors(), testing::IsEmpty());
    EXPECT_LT(Clock::now() - started, 20s);
}

}  // namespace
}  // namespace vx::test
