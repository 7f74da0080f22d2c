// The scenario runner inside the game project as the host boots it: the
// project's autoloads, the test scene as the main scene and the loopback
// servers in-process. These tests pin what the scenarios rely on from the
// frame loop: within one frame the socket dispatches first, the sector map
// refreshes, then the runner steps, then its controller child; and no frame
// waits on the network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/main/project_boot.hpp"
#include "engine/os/os.hpp"
#include "engine/project/project_config.hpp"
#include "engine/scene/camera_2d.hpp"
#include "extension/e2e/e2e_scenario.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/ui/sector_map.hpp"
#include "extension/world/world.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/named_profiles.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kEnv = "VX_E2E_CONFIG";

class RunnerFrameTest : public worldtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        dir = std::filesystem::temp_directory_path() /
              ("vx_runner_frames_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        tree.reset();
        servers.reset();
        engine::OS::get_singleton()->unset_environment(kEnv);
        WorldTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Servers with `profile`, the run's configuration pointing at them, and
    // the game project booted with the test scene as its main scene.
    void boot(vx::servers::ServerProfile profile, const std::string& test_id) {
        vx::servers::LoopbackOptions options;
        options.profile = std::move(profile);
        options.on_event = [this](const std::string& line) {
            const std::lock_guard lock(events_mutex);
            events.push_back(line);
        };
        servers = std::make_unique<vx::servers::LoopbackServers>(std::move(options));
        const std::string path = (dir / "config.json").string();
        std::ofstream(path, std::ios::binary)
            << "{\"test_id\": \"" << test_id << "\", \"scenario_id\": \"smoke\", \"username\": \"ORDER"
            << "\", \"password\": \"frame-secret\", \"auth_port\": " << servers->account_port()
            << ", \"game_port\": " << servers->zone_port() << "}";
        engine::OS::get_singleton()->set_environment(kEnv, path);

        auto config = engine::load_project_config(VX_GAME_DIR);
        ASSERT_TRUE(config);
        config->main_scene = "res://scenes/e2e/e2e_scenario.tscn";
        tree = std::make_unique<engine::SceneTree>();
        runner = engine::cast_to<vx::VxE2EScenario>(engine::boot_project(*tree, *config));
        ASSERT_NE(runner, nullptr) << testing::PrintToString(out->errors());
        world = root()->get_node_as<vx::VxWorld>("World");
        socket = root()->get_node_as<vx::VxNetworkSocket>("NetworkSocket");
        sector_map = root()->get_node_as<vx::VxSectorMap>("SectorMap");
        ASSERT_NE(world, nullptr);
        ASSERT_NE(socket, nullptr);
        ASSERT_NE(sector_map, nullptr);
    }

    // Real-time frames until `done` holds after one; false on the timeout.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(1s / 60.0);
            tree->iteration(1.0 / 60.0);
            if (done()) return true;
        }
        return false;
    }

    bool server_logged(const std::string& text) {
        const std::lock_guard lock(events_mutex);
        for (const std::string& line : events) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> prints_since(std::size_t first) const {
        std::vector<std::string> lines;
        const auto& records = out->records();
        for (std::size_t i = first; i < records.size(); ++i) {
            if (records[i].level == engine::OutputLevel::Print) lines.push_back(records[i].message);
        }
        return lines;
    }

    std::vector<std::string> result_lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : out->prints()) {
            if (line.starts_with("TEST_")) lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path dir;
    std::unique_ptr<vx::servers::LoopbackServers> servers;
    std::mutex events_mutex;
    std::vector<std::string> events;
    vx::VxE2EScenario* runner = nullptr;
    vx::VxWorld* world = nullptr;
    vx::VxNetworkSocket* socket = nullptr;
    vx::VxSectorMap* sector_map = nullptr;
};

// The frame that dispatches the zone's join is the frame in which the
// sector map shows the zone, the smoke scenario passes and only after that
// the controller leaves its connecting phase: a runner stepped before the
// socket would pass a frame late, one stepped after its controller would
// see the controller's phase change before its own step.
TEST_F(RunnerFrameTest, SocketThenSectorMapThenRunnerThenControllerInOneFrame) {
    boot(vx::servers::ServerProfile{}, "order");
    if (HasFatalFailure()) return;

    // The tree order the frame follows: the autoloads as the project lists
    // them, then the test scene, whose controller is its only child.
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < root()->get_child_count(); ++i) names.push_back(root()->get_child(i)->get_name().str());
    EXPECT_THAT(names, ElementsAre("World", "NetworkSocket", "AuthBridge", "GameBridge", "ClockSync", "SectorMap",
                                   "E2EScenario"));
    ASSERT_EQ(runner->get_child_count(), 1);
    EXPECT_EQ(runner->get_child(0)->get_instance_id(), runner->ui_controller_id());

    // Frames until one dispatches the zone's join; the checks below look at
    // that frame's prints. Once the join is seen waiting in the socket, the
    // whole batch gets time to arrive, so that one frame dispatches all of
    // it. The join may also land while a frame is under way, between the
    // look at the socket and its drain: that frame is then the one.
    const auto deadline = Clock::now() + 10s;
    std::vector<std::string> frame;
    while (world->get_local_player_id() < 0 && Clock::now() < deadline) {
        if (socket->queued_game_frames() > 0) std::this_thread::sleep_for(300ms);
        EXPECT_THAT(result_lines(), IsEmpty());
        const std::size_t first = out->records().size();
        tree->iteration(1.0 / 60.0);
        frame = prints_since(first);
        if (world->get_local_player_id() < 0) std::this_thread::sleep_for(1s / 60.0);
    }

    ASSERT_GT(world->get_local_player_id(), 0) << testing::PrintToString(out->errors());
    ASSERT_TRUE(world->ship_exists(world->get_local_player_id()));
    EXPECT_EQ(sector_map->displayed_station_count(), world->station_count());
    EXPECT_GE(sector_map->displayed_station_count(), 1);
    EXPECT_EQ(sector_map->displayed_ship_count(), static_cast<std::int64_t>(world->flying_ship_ids().size()));
    EXPECT_GE(sector_map->displayed_ship_count(), 1);

    const auto pass = std::find(frame.begin(), frame.end(), "TEST_PASS:order");
    const auto leaving = std::find(frame.begin(), frame.end(), "[UI] Leaving connecting phase");
    ASSERT_NE(pass, frame.end()) << testing::PrintToString(frame);
    ASSERT_NE(leaving, frame.end()) << testing::PrintToString(frame);
    EXPECT_LT(pass - frame.begin(), leaving - frame.begin()) << testing::PrintToString(frame);
    EXPECT_THAT(result_lines(), ElementsAre("TEST_PASS:order"));
    EXPECT_EQ(runner->exit_code(), 0);

    // The controller has the main scene's camera, current and on the local
    // ship, so a captured frame shows the ship rather than the zone's origin.
    auto* camera = runner->get_child(0)->get_node_as<engine::Camera2D>(engine::NodePath("Camera2D"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(root()->get_camera_2d(), camera);
    tree->iteration(1.0 / 60.0);
    const engine::Node2D* ship = world->local_ship_visual();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(camera->get_position(), ship->get_position());
}

// An account server that takes the log-in and never answers: the frames go
// on without waiting for it, so the run's own limit ends it with its one
// failure line. The frames here do not sleep at all; a frame that waited on
// the held request would never return.
TEST_F(RunnerFrameTest, SilentAccountServerNeverHoldsAFrame) {
    boot(*vx::servers::profile_named("silent-account"), "stall");
    if (HasFatalFailure()) return;

    ASSERT_TRUE(run_until([&] { return server_logged("held unanswered"); }))
        << testing::PrintToString(out->errors());
    const float held_at = runner->elapsed();

    // Past the smoke scenario's 45 s limit in 1/60 s frames.
    int frames = 0;
    while (!runner->settled() && frames < 60 * 50) {
        tree->iteration(1.0 / 60.0);
        ++frames;
    }
    EXPECT_TRUE(runner->settled());
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:stall:login did not complete within 45.0s"));
    EXPECT_EQ(runner->exit_code(), 1);
    // Every frame reached the runner: its clock counts each one.
    EXPECT_NEAR(runner->elapsed() - held_at, frames / 60.0f, 0.05f);
    EXPECT_LT(world->get_local_player_id(), 0);
    for (const auto& record : out->records()) {
        EXPECT_EQ(record.message.find("frame-secret"), std::string::npos) << record.message;
    }
}

// Servers that refuse, stall, drop the connection or send what does not
// decode: the client reports what it could not read and goes on, and the
// run ends with its one result line at the latest at the scenario's limit.
// In test mode the connecting phase reads no log-in outcome, so a refused
// log-in or zone token ends as the timeout; a frame that does not decode is
// skipped and the log-in completes.
TEST_F(RunnerFrameTest, HostileServersEndTheRunWithOneLine) {
    using namespace vx::servers;
    const std::vector<std::uint8_t> garbage = {0xff, 0xfe, 0x00, 0x13, 0x37};
    const std::string timeout = "TEST_FAIL:hostile:login did not complete within 45.0s";
    const std::string pass = "TEST_PASS:hostile";
    struct Case {
        const char* name;
        std::function<void(ServerProfile&)> setup;
        std::string expected;
        // The start of the warning the client must give for what it could
        // not read; empty for none.
        std::string reported;
    };
    const std::vector<Case> cases = {
        {"log-in refused", [](ServerProfile& p) { p.login_failure = "invalid user name or password"; }, timeout,
         ""},
        {"zone token denied", [](ServerProfile& p) { p.deny_zone_token_on = 1; }, timeout, ""},
        {"account version never answered",
         [](ServerProfile& p) { p.next_account_versions.push_back(version_reply::Silent{}); }, timeout, ""},
        {"account version of another protocol",
         [](ServerProfile& p) { p.next_account_versions.push_back(version_reply::Bytes{0, 2}); }, timeout, ""},
        {"zone connection dropped after one byte",
         [](ServerProfile& p) { p.next_zone_versions.push_back(version_reply::OneByte{}); }, timeout, ""},
        {"account frame that does not decode",
         [&](ServerProfile& p) { p.next_account_versions.push_back(version_reply::WithFrame{garbage}); }, pass,
         "failed to deserialize AccountResponse"},
        {"zone frame that does not decode",
         [&](ServerProfile& p) { p.next_zone_versions.push_back(version_reply::WithFrame{garbage}); }, pass,
         "failed to deserialize ServerMsg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProfile profile;
        c.setup(profile);
        boot(std::move(profile), "hostile");
        if (HasFatalFailure()) return;
        // A second of real-time frames lets the connections meet the
        // servers' behaviour; then frames without waiting run past the limit.
        run_until([] { return false; }, 1s);
        for (int frame = 0; !runner->settled() && frame < 60 * 50; ++frame) tree->iteration(1.0 / 60.0);
        EXPECT_THAT(result_lines(), ElementsAre(c.expected));
        EXPECT_EQ(runner->exit_code(), c.expected == pass ? 0 : 1);
        EXPECT_EQ(world->ship_exists(world->get_local_player_id()), c.expected == pass);
        if (!c.reported.empty()) {
            const auto warnings = out->warnings();
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                    [&](const std::string& w) { return w.starts_with(c.reported); }))
                << testing::PrintToString(warnings);
        }

        tree.reset();
        servers.reset();
        out->clear();
        {
            const std::lock_guard lock(events_mutex);
            events.clear();
        }
    }
}

}  // namespace
